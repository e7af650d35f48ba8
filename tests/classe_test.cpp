/*
 * Checks how two submissions are scored block against block, how C sources are cut into blocks,
 * and how a whole class is compared. The ScoreBlocs tests skip parsing: they hand scorerBlocs a
 * made-up similarity matrix and two block lists. The later tests go through preparer on small C
 * texts, and the last one chains comparerClasse and classer to check that the thread count leaves
 * the result alone.
 */
#include "classe/classe.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "detection.hpp"

using namespace plagiat;

namespace {

// Des blocs de ces longueurs, dont certains ne comptent pas.
std::vector<Bloc> blocs(std::vector<std::size_t> longueurs, std::vector<bool> comptent = {}) {
  std::vector<Bloc> b(longueurs.size());
  for (std::size_t k = 0; k < b.size(); ++k) {
    b[k].longueur = longueurs[k];
    // An empty list means that every block counts. Otherwise comptent needs one entry per length,
    // since the index is not checked.
    b[k].compte = comptent.empty() || comptent[k];
  }
  return b;
}

// Values are given row by row: one row per block of A, one column per block of B.
Matrice matrice(std::size_t lignes, std::size_t colonnes, std::vector<float> valeurs) {
  return {lignes, colonnes, std::move(valeurs)};
}

const std::string trier =
    "void trier(int *t, int n) {\n  int e = 1;\n  while (e) {\n    e = 0;\n"
    "    for (int i = 0; i + 1 < n; i++) {\n      if (t[i] > t[i + 1]) {\n"
    "        int x = t[i]; t[i] = t[i + 1]; t[i + 1] = x; e = 1;\n      }\n    }\n  }\n}\n";
const std::string principal = "int main(void) {\n  return 0;\n}\n";

}  // namespace

TEST(ScoreBlocs, CouvertureDansLesDeuxSens) {
  // A : un bloc de 10 que B reproduit, un bloc de 30 que B ne reproduit qu'à moitié.
  // B : un seul bloc, que A reproduit tout entier.
  const std::vector<Bloc> a = blocs({10, 30});
  const std::vector<Bloc> b = blocs({10});
  const ScoreBlocs s = scorerBlocs(matrice(2, 1, {1.0f, 0.5f}), a, b);
  // Each block weighs its length: (10 + 15) / 40 = 0.625 one way, 1.0 the other. The score keeps
  // the lower.
  EXPECT_DOUBLE_EQ(s.couvertureAB, (10 * 1.0 + 30 * 0.5) / 40);
  EXPECT_DOUBLE_EQ(s.couvertureBA, 1.0);
  EXPECT_DOUBLE_EQ(s.score, s.couvertureAB);
  // Les termes de la couverture retenue, du plus lourd au plus léger.
  ASSERT_EQ(s.appariements.size(), 2u);
  EXPECT_EQ(s.appariements[0].blocA, 1u);
  EXPECT_DOUBLE_EQ(s.appariements[0].poids, 15.0 / 40);
  EXPECT_EQ(s.appariements[1].blocA, 0u);
  EXPECT_EQ(s.appariements[1].blocB, 0u);
}

TEST(ScoreBlocs, LeMeilleurBlocDeLAutre) {
  const std::vector<Bloc> a = blocs({4});
  const std::vector<Bloc> b = blocs({4, 4, 4});
  const ScoreBlocs s = scorerBlocs(matrice(1, 3, {0.25f, 0.75f, 0.5f}), a, b);
  EXPECT_DOUBLE_EQ(s.couvertureAB, 0.75);
  // Each block of B has only A's block to match: (0.25 + 0.75 + 0.5) * 4 / 12 = 0.5.
  EXPECT_DOUBLE_EQ(s.couvertureBA, 0.5);
  ASSERT_FALSE(s.appariements.empty());
  EXPECT_EQ(s.appariements[0].blocB, 1u);  // le terme de B → A le plus lourd
}

TEST(ScoreBlocs, BlocsQuiNeComptentPas) {
  // Le bloc repris du modèle ne compte ni comme bloc à couvrir, ni comme bloc qui couvre.
  const std::vector<Bloc> a = blocs({10, 10}, {false, true});
  const std::vector<Bloc> b = blocs({10, 10}, {true, false});
  const ScoreBlocs s = scorerBlocs(matrice(2, 2, {1.0f, 0.0f, 0.5f, 1.0f}), a, b);
  // Only row 1, column 0 is left, worth 0.5. If excluded blocks could still cover, both directions
  // would give 1.0.
  EXPECT_DOUBLE_EQ(s.couvertureAB, 0.5);
  EXPECT_DOUBLE_EQ(s.couvertureBA, 0.5);
}

TEST(ScoreBlocs, SoumissionSansBloc) {
  const std::vector<Bloc> a;
  const std::vector<Bloc> b = blocs({6});
  const ScoreBlocs s = scorerBlocs(matrice(0, 1, {}), a, b);
  EXPECT_EQ(s.couvertureAB, 0);
  EXPECT_EQ(s.couvertureBA, 0);
  EXPECT_EQ(s.score, 0);
  EXPECT_TRUE(s.appariements.empty());
  // Here the block exists but is excluded, so the total weight is again zero and the score must
  // still be 0, not a division by zero.
  const ScoreBlocs tousExclus = scorerBlocs(matrice(1, 1, {1.0f}), blocs({6}, {false}), b);
  EXPECT_EQ(tousExclus.score, 0);
}

TEST(Preparer, BlocsDeTousLesFichiersEtLeursLignes) {
  const Soumission s =
      preparer("alice", {{"tri.c", "int g = 1;\n" + trier}, {"main.c", principal}});
  ASSERT_EQ(s.fichiers.size(), 2u);
  ASSERT_EQ(s.blocs.size(), 2u);
  EXPECT_EQ(s.blocs[0].fichier, 0u);
  EXPECT_EQ(s.blocs[0].premiere, 2u);  // l'aff de la variable globale précède l'accolade
  EXPECT_EQ(s.blocs[0].derniere, 12u);
  EXPECT_EQ(s.blocs[1].fichier, 1u);
  EXPECT_EQ(s.blocs[1].premiere, 1u);
  EXPECT_EQ(s.blocs[1].derniere, 3u);
  EXPECT_EQ(s.blocs[0].longueur, longueurBloc(s.blocs[0].ligne));
}

TEST(Preparer, ModeleExclu) {
  Soumission s = preparer("bob", {{"a.c", trier + principal}});
  const Soumission modele = preparer("modèle", {{"m.c", principal}});
  exclureModele(s, modele.blocs);
  // Exclusion clears compte and leaves the block in the list, so block indices stay valid.
  ASSERT_EQ(s.blocs.size(), 2u);
  EXPECT_TRUE(s.blocs[0].compte);
  EXPECT_FALSE(s.blocs[1].compte);
}

TEST(Classe, ResultatIndependantDesFils) {
  std::vector<Soumission> classe;
  for (int k = 0; k < 6; ++k) {
    // Alternating base texts plus k extra functions make six different submissions.
    std::string texte = k % 2 ? trier : principal;
    for (int r = 0; r < k; ++r) {
      texte += "void f";
      texte += std::to_string(r) + "() { if (x) { y = 1; } }\n";
    }
    classe.push_back(preparer(std::string(1, static_cast<char>('a' + k)), {{"a.c", texte}}));
  }
  const auto resume = [&](unsigned fils) {
    std::vector<Paire> paires = comparerClasse(classe, fils, [](std::size_t, std::size_t) {});
    classer(paires, classe);
    std::vector<std::tuple<std::size_t, std::size_t, double, double, float>> r;
    for (const Paire& p : paires)
      r.emplace_back(p.a, p.b, p.flux.score, p.blocs.score, p.detection);
    return r;
  };
  const auto seul = resume(1);
  // Six submissions give 6 * 5 / 2 = 15 unordered pairs.
  EXPECT_EQ(seul.size(), 15u);
  // Scores are compared exactly, and so is the order of the pairs after sorting.
  EXPECT_EQ(resume(4), seul);
  for (std::size_t k = 1; k < seul.size(); ++k) {
    // Field 2 is the flux score: it never rises down the ranking, and ties are allowed.
    EXPECT_GE(std::get<2>(seul[k - 1]), std::get<2>(seul[k]));
  }
}
