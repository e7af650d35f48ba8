// Les sacs d'une soumission sur du code qui ne compile pas, et les signaux d'une paire.
#include "classe/score/signaux.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

using namespace plagiat;

namespace {

// Une fonction entière, qui se lit de la même façon à côté de n'importe quoi.
const std::string entiere =
    "int compter(const int *t, int n, int seuil) {\n  int c = 0;\n"
    "  for (int i = 0; i < n; i++)\n    if (t[i] >= seuil) c++;\n  return c;\n}\n";

bool contient(const Sac& grand, const Sac& petit) {
  return std::includes(grand.comptes.begin(), grand.comptes.end(), petit.comptes.begin(),
                       petit.comptes.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
}

// Du code qui ne compile pas : chaque sac se remplit sans erreur, et ce qui est lisible y est
// (les traits de la fonction entière voisine ne se perdent pas).
TEST(Signaux, CodeQuiNeCompilePas) {
  const struct {
    const char* nom;
    std::string texte;
  } cas[] = {
      {"l'en-tête du cours absent",
       "int main(void) {\n  string nom = get_string(\"Nom : \");\n  int n = get_int(\"n : \");\n"
       "  for (int i = 0; i < n; i++) printf(\"%s\\n\", nom);\n}\n"},
      {"des macros inconnues",
       "#include \"outils.h\"\nPOUR(i, 0, n) {\n  AFFICHE(t[i]);\n}\n"
       "int main(void) {\n  DEBUT_TEST;\n  int n = LIRE_ENTIER(\"n\") + TAILLE;\n"
       "  REPETER(n) { total += n; }\n  FIN_TEST\n  return n;\n}\n"},
      {"une fonction à moitié écrite",
       "int moitie(int a, int b) {\n  int r = a * b;\n  if (r > 10) {\n    printf(\"grand %d\", "
       "r);\n    r = r -"},
      {"des accolades en trop et un point-virgule manquant",
       "int f(int x) {\n  int y = x + 1\n  return y * 2;\n}\n}\n}\nint g(void) { return f(3); "
       "}\n"},
      {"des octets qui ne sont pas de l'UTF-8",
       "int main(void) {\n  char c = '\xe9';\n  puts(\"\xff\xfe caf\xe9\");\n  return c;\n}\n"},
  };
  const Sacs seule = sacsDe({entiere});
  for (std::size_t sorte = 0; sorte < nombreDeSacs; ++sorte) {
    ASSERT_FALSE(seule[sorte].comptes.empty()) << sorte;
  }
  for (const auto& c : cas) {
    Sacs s;
    ASSERT_NO_THROW(s = sacsDe({c.texte})) << c.nom;
    EXPECT_FALSE(s[SacDesMarques].comptes.empty()) << c.nom;
    EXPECT_FALSE(s[SacDesSousArbres].comptes.empty()) << c.nom;
    // La même chose après la fonction entière, ou dans un autre fichier de la soumission.
    const std::string unSeul = entiere + "\n" + c.texte;
    for (const std::vector<std::string_view>& textes :
         {std::vector<std::string_view>{unSeul}, std::vector<std::string_view>{c.texte, entiere}}) {
      Sacs avec;
      ASSERT_NO_THROW(avec = sacsDe(textes)) << c.nom;
      EXPECT_TRUE(contient(avec[SacDesSousArbres], seule[SacDesSousArbres])) << c.nom;
      EXPECT_TRUE(contient(avec[SacDesDependances], seule[SacDesDependances])) << c.nom;
    }
  }
}

// Les signaux d'une paire : un sac qui ne pèse rien ne vote pas (son bit est nul, sa valeur 0) ;
// les autres ont leur cosinus, le même dans les deux sens.
TEST(Signaux, CeQuiPese) {
  std::vector<Soumission> classe(4);
  // La même fonction, et un message que les deux seules ont.
  const std::string avecMessage = entiere + "const char *message = \"compté\";\n";
  classe[0].fichiers.push_back({"a.c", avecMessage, {}});
  classe[1].fichiers.push_back({"b.c", avecMessage, {}});
  classe[2].fichiers.push_back({"c.c", "int main(void) { return 0; }\n", {}});
  classe[3].fichiers.push_back({"d.c", "int k;\n", {}});
  for (Soumission& s : classe) remplirSacs(s, {});
  peserSacs(classe, 2, classe.size(), 1);
  for (const Soumission& s : classe) {
    for (const Sac& sac : s.sacs) EXPECT_TRUE(sac.comptes.empty());  // vidés une fois pesés
  }
  const Signaux copie = signaux(classe[0], classe[1]);
  EXPECT_EQ(copie.pesent, 0b111);
  for (const float v : copie.valeurs) {
    EXPECT_GT(v, 0.5f);
    EXPECT_LE(v, 1.0f);
  }
  const Signaux inverse = signaux(classe[1], classe[0]);
  EXPECT_EQ(inverse.valeurs, copie.valeurs);
  // d n'a aucune fonction ni marque : rien ne pèse de son côté.
  const Signaux vide = signaux(classe[0], classe[3]);
  EXPECT_EQ(vide.pesent, 0);
  EXPECT_EQ(vide.valeurs, (std::array<float, nombreDeSacs>{}));
}

}  // namespace
