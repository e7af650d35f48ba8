// Les lexèmes d'un texte C : genres, lignes, et ce que la mise en page n'y laisse pas.
#include "classe/score/lexique.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plagiat;

TEST(Lexique, GenresEtMiseEnPage) {
  const std::vector<Lexeme> l = lexer(
      "x\t+= 0x1Fu; // fin\n  s = L\"a\\\"b\" 'c' 1e+5 a<<=b ... ->\\\n#pas\n# include <a>\n@");
  std::vector<std::string> textes;
  for (const Lexeme& x : l) textes.emplace_back(x.texte);
  const std::vector<std::string> attendus = {"x",   "+=",          "0x1Fu", ";",    "s",
                                             "=",   "L\"a\\\"b\"", "'c'",   "1e+5", "a",
                                             "<<=", "b",           "...",   "->",   "@"};
  EXPECT_EQ(textes, attendus);
  EXPECT_EQ(l[2].genre, Genre::Nombre);
  EXPECT_EQ(l[6].genre, Genre::Chaine);
  EXPECT_EQ(l[7].genre, Genre::Caractere);
  EXPECT_EQ(l[4].ligne, 2u);
  // Un "#" après une fin de ligne échappée commence une ligne : "#pas" est une ligne de
  // préprocesseur.
  EXPECT_EQ(l.back().ligne, 5u);
  EXPECT_TRUE(lexer("a \\\n #define X\n").size() == 1);
}

TEST(Lexique, OctetsQuelconques) {
  // Ouverts à la fin, NUL, octets hauts, blancs du latin-1 : rien ne casse.
  for (const std::string& s :
       {std::string("\"abc"), std::string("'a"), std::string("/* x"), std::string("// x\\"),
        std::string("a\0b", 3), std::string("\xe9t\xe9"), std::string("x\xa0=\x85y"),
        std::string("\\"), std::string("#")}) {
    for (const Lexeme& x : lexer(s)) EXPECT_FALSE(x.texte.empty()) << s;
  }
  EXPECT_EQ(lexer("x\xa0=\x85y").size(), 3u);
}
