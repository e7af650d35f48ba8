// Le sac des dépendances : les couples qu'on peut compter à la main, ce qui le laisse tel quel
// et ce qui le change.
#include "classe/score/dependances.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace plagiat;

namespace {

Sac dependances(const std::string& texte) {
  return dependancesDe(arbresDesFonctions({texte}));
}

std::uint32_t total(const Sac& s) {
  std::uint32_t n = 0;
  for (const auto& [h, k] : s.comptes) n += k;
  return n;
}

// Des fonctions dont on compte les lectures qui suivent une écriture : le nombre de couples, et
// combien de couples distincts (deux couples des mêmes formes n'en font qu'un, compté deux fois).
TEST(Dependances, LesCouplesComptes) {
  const struct {
    const char* nom;
    const char* texte;
    std::uint32_t couples;
    std::size_t distincts;
  } cas[] = {
      // s lit a et b (deux paramètres de même forme), s += a lit s et a, return lit s.
      {"déclaration, += et return",
       "int f(int a, int b) {\n  int s = a + b;\n  s += a;\n  return s;\n}\n", 5, 4},
      // x = y n'écrit que x : seul y est lu, puis x par return.
      {"= n'est pas une lecture", "int g(int x, int y) {\n  x = y;\n  return x;\n}\n", 2, 2},
      // x += y lit x et y, tous deux des paramètres de même forme.
      {"+= lit sa cible", "int g(int x, int y) {\n  x += y;\n  return x;\n}\n", 3, 2},
      // x++ lit x.
      {"++ lit sa cible", "int g(int x) {\n  x++;\n  return x;\n}\n", 2, 2},
      // &n est écrit par scanf ; printf lit n ; les noms des fonctions appelées ne sont pas lus.
      {"scanf écrit &n",
       "int main(void) {\n  int n;\n  scanf(\"%d\", &n);\n  printf(\"%d\", n);\n}\n", 2, 2},
      // La condition du while lit i (déclaré, puis écrit par i++ dans le corps, plus loin dans
      // le texte : la dernière écriture avant elle est la déclaration).
      {"une boucle", "void h(void) {\n  int i = 0;\n  while (i < 3) {\n    i++;\n  }\n}\n", 2, 2},
      // Un nom jamais écrit dans la fonction (une globale) ne fait aucun couple.
      {"une globale", "int k(void) {\n  return compteur + 1;\n}\n", 0, 0},
  };
  for (const auto& c : cas) {
    const Sac s = dependances(c.texte);
    EXPECT_EQ(total(s), c.couples) << c.nom;
    EXPECT_EQ(s.comptes.size(), c.distincts) << c.nom;
  }
}

// Ce qui laisse le sac tel quel (noms, instructions indépendantes échangées, fonctions dans un
// autre ordre) et ce qui le change (deux instructions qui dépendent l'une de l'autre échangées).
TEST(Dependances, CeQuiLeChange) {
  const std::string original =
      "int calcul(int a, int b) {\n  int x = a * 2;\n  int y = b + 1;\n"
      "  x = x - y;\n  return x;\n}\n"
      "void afficher(int v) {\n  printf(\"%d\\n\", v);\n}\n";
  const Sac sac = dependances(original);
  ASSERT_GE(total(sac), 6u);
  const struct {
    const char* nom;
    const char* texte;
    bool memeSac;
  } cas[] = {
      {"tout renommé",
       "int f(int p, int q) {\n  int u = p * 2;\n  int w = q + 1;\n"
       "  u = u - w;\n  return u;\n}\n"
       "void g(int z) {\n  printf(\"%d\\n\", z);\n}\n",
       true},
      {"deux déclarations indépendantes échangées",
       "int calcul(int a, int b) {\n  int y = b + 1;\n  int x = a * 2;\n"
       "  x = x - y;\n  return x;\n}\n"
       "void afficher(int v) {\n  printf(\"%d\\n\", v);\n}\n",
       true},
      {"les fonctions dans l'autre ordre",
       "void afficher(int v) {\n  printf(\"%d\\n\", v);\n}\n"
       "int calcul(int a, int b) {\n  int x = a * 2;\n  int y = b + 1;\n"
       "  x = x - y;\n  return x;\n}\n",
       true},
      {"x = x - y lu après le return",
       "int calcul(int a, int b) {\n  int x = a * 2;\n  int y = b + 1;\n"
       "  return x;\n  x = x - y;\n}\n"
       "void afficher(int v) {\n  printf(\"%d\\n\", v);\n}\n",
       false},
      {"x lu par y avant d'être recalculé",
       "int calcul(int a, int b) {\n  int x = a * 2;\n  int y = x + 1;\n"
       "  x = x - y;\n  return x;\n}\n"
       "void afficher(int v) {\n  printf(\"%d\\n\", v);\n}\n",
       false},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(dependances(c.texte).comptes == sac.comptes, c.memeSac) << c.nom;
  }
}

}  // namespace
