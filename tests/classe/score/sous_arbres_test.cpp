// Le sac des sous-arbres : ce qui le laisse tel quel, ce qui le change.
#include "classe/score/sous_arbres.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

using namespace plagiat;

namespace {

// With no second argument to sousArbresDe, nothing is taken out of the bag; the model test below
// passes one to compare against this full bag.
Sac sousArbres(const std::string& texte) {
  return sousArbresDe(arbresDesFonctions({texte}));
}

// Each source ends with a newline, so the two can be joined in either order and still read as two
// separate functions.
const std::string moyenne =
    "double moyenne(const int *t, int n) {\n"
    "  int s = 0;\n"
    "  for (int i = 0; i < n; i++) s += t[i];\n"
    "  return n > 0 ? (double)s / n : 0.0;\n"
    "}\n";
const std::string maximum =
    "int maximum(const int *t, int n) {\n"
    "  int m = t[0];\n"
    "  for (int i = 1; i < n; i++)\n"
    "    if (t[i] > m) m = t[i];\n"
    "  return m;\n"
    "}\n";

// Chaque variante de moyenne puis maximum, et si son sac doit rester celui de l'original.
TEST(SousArbres, CeQuiLeChange) {
  const Sac original = sousArbres(moyenne + maximum);
  // Two empty bags are equal, so without this stop the cases that expect the same bag could pass
  // with nothing extracted.
  ASSERT_FALSE(original.comptes.empty());
  const struct {
    const char* nom;
    std::string texte;
    // True for changes of order, names, layout or literal values (0 becomes 7, 0.0 becomes 1.5);
    // false as soon as one operator or type differs.
    bool memeSac;
  } cas[] = {
      {"fonctions dans l'autre ordre", maximum + moyenne, true},
      {"tout renommé",
       "double moy(const int *tab, int taille) {\n  int total = 0;\n"
       "  for (int k = 0; k < taille; k++) total += tab[k];\n"
       "  return taille > 0 ? (double)total / taille : 0.0;\n}\n"
       "int plus_grand(const int *v, int nb) {\n  int r = v[0];\n"
       "  for (int j = 1; j < nb; j++)\n    if (v[j] > r) r = v[j];\n  return r;\n}\n",
       true},
      {"autres littéraux et mise en page",
       "double moyenne(const int *t, int n)\n{\n    int s = 7;\n"
       "    for (int i = 3; i < n; i++)\n        s += t[i];\n"
       "    return n > 0 ? (double)s / n : 1.5;\n}\n" +
           maximum,
       true},
      {"un opérateur changé (> devient >=)",
       moyenne + "int maximum(const int *t, int n) {\n  int m = t[0];\n"
                 "  for (int i = 1; i < n; i++)\n    if (t[i] >= m) m = t[i];\n  return m;\n}\n",
       false},
      {"une affectation composée changée (+= devient -=)",
       "double moyenne(const int *t, int n) {\n  int s = 0;\n"
       "  for (int i = 0; i < n; i++) s -= t[i];\n"
       "  return n > 0 ? (double)s / n : 0.0;\n}\n" +
           maximum,
       false},
      {"un type changé (int devient long)",
       "double moyenne(const int *t, int n) {\n  long s = 0;\n"
       "  for (int i = 0; i < n; i++) s += t[i];\n"
       "  return n > 0 ? (double)s / n : 0.0;\n}\n" +
           maximum,
       false},
  };
  for (const auto& c : cas) {
    const Sac s = sousArbres(c.texte);
    // Equality covers the counts as well as the traits. Comparing it to memeSac lets one line
    // check both outcomes, and a failing case does not stop the next ones.
    EXPECT_EQ(s.comptes == original.comptes, c.memeSac) << c.nom;
  }
}

// Les formes du modèle ne sont pas dans le sac ; une fonction en plus n'ôte rien de celles des
// autres.
TEST(SousArbres, ModeleEtFonctionEnPlus) {
  const Sac deux = sousArbres(moyenne + maximum);
  const Sac seule = sousArbres(maximum);
  // The bag of maximum alone plays the model, so what remains must come from moyenne.
  const Sac sansModele = sousArbresDe(arbresDesFonctions({moyenne + maximum}), seule);
  for (const auto& [h, n] : seule.comptes) {
    // The comparator looks only at the trait, the key the counts are sorted by; the 0u merely
    // completes the pair, so a trait is found whatever its count.
    EXPECT_TRUE(std::binary_search(deux.comptes.begin(), deux.comptes.end(), std::make_pair(h, 0u),
                                   [](const auto& a, const auto& b) { return a.first < b.first; }));
    EXPECT_FALSE(std::binary_search(
        sansModele.comptes.begin(), sansModele.comptes.end(), std::make_pair(h, 0u),
        [](const auto& a, const auto& b) { return a.first < b.first; }));
  }
  // Guards against a removal that empties the whole bag, which the loop above would accept.
  EXPECT_FALSE(sansModele.comptes.empty());
  // Also fails if seule is empty, a case where the loop would check nothing.
  EXPECT_LT(sansModele.comptes.size(), deux.comptes.size());
}

}  // namespace
