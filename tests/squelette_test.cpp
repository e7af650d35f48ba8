// Le chemin rapide du squelette, tenu égal au modèle de référence.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analysis.hpp"

using namespace plagiat;

TEST(Squelette, MemesJetonsQueParseDEspacer) {
  const std::string sources[] = {
      "int main() { for (;;) { if (a == b) x = 1; else y += 2; } do { } while (0); }",
      "a/* } */b // {\n{ \"}\" '{' #x\n }\t?\r\n while\n",
      "} } do { do { } while (a); } while (b); { {",
      "\"\\\"{\" {x=1;}",
  };
  for (const auto& s : sources) EXPECT_EQ(squelette(s), jetons(espacer(s))) << s;
}

// Les longs textes passent par morceaux et par flux parcourus ensemble, qui commencent après
// un blanc : des blancs dans un commentaire, une chaîne ou une ligne de préprocesseur, et des
// mots-clés coupés, à toutes les positions possibles.
TEST(Squelette, LongsTextesMemesJetons) {
  const std::string_view morceaux[] = {
      "{",  "}",    " ",      "\t", "\n", "\r", "=",         "==",       "for",      "while", "do",
      "if", "else", "switch", "?",  "\"", "\\", "/",         "*",        "#",        "<",     ">",
      "!",  "x",    "(",      ";",  "'",  "+",  "/* a b */", "// c d\n", "wh/**/ile"};
  std::mt19937 alea(7);
  for (const std::size_t taille : {1000u, 70000u, 300000u}) {
    std::string s;
    while (s.size() < taille) s += morceaux[alea() % std::size(morceaux)];
    const std::vector<Jeton> attendu = jetons(espacer(s));
    EXPECT_EQ(squelette(s), attendu) << taille;
    // Remise par morceaux de toutes tailles, coupés n'importe où.
    for (const std::size_t coupe : {1u, 7u, 65539u}) {
      Squeletteur parMorceaux;
      for (std::size_t debut = 0; debut < s.size(); debut += coupe) {
        parMorceaux.ajouter(std::string_view(s).substr(debut, coupe));
      }
      EXPECT_EQ(parMorceaux.terminer(), attendu) << taille << " par " << coupe;
    }
  }
  // Un commentaire, une chaîne, une ligne de préprocesseur plus longs que plusieurs morceaux,
  // pleins de blancs : aucun flux ne commence dans le code.
  for (const auto& [ouvre, ferme] : {std::pair{"/*", "*/"}, {"\"", "\""}, {"#", "\n"}}) {
    std::string s = "if";
    s += ouvre;
    for (int k = 0; k < 40000; ++k) s += "a { b ";
    s += ferme;
    s += " { x = 1 ; } while";
    EXPECT_EQ(squelette(s), jetons(espacer(s))) << ouvre;
  }
}

TEST(SqueletteSitue, LigneDeChaqueJeton) {
  const std::string source =
      "int f(void)\n{\n  /* {\n } */ x = 1;\n  if (x) { y\n= 2; }\n}\n\"{\n\" {\n";
  const SqueletteSitue situe = squeletteSitue(source);
  EXPECT_EQ(situe.jetons, squelette(source));
  const std::vector<std::uint64_t> attendu = {2, 4, 5, 5, 6, 6, 7, 9};
  EXPECT_EQ(situe.lignes, attendu);
  EXPECT_TRUE(squeletteSitue("").lignes.empty());
}
