// Des octets lus comme des caractères : les noms en UTF-8, quel que soit le codage où ils ont
// été écrits.
#include "caracteres.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace plagiat;

// L'UTF-8 valide reste tel quel ; chaque autre octet devient le caractère de son codage, sans
// jamais en perdre un : deux noms différents en Latin-1 ou en CP437 restent différents.
TEST(Caracteres, NomEnUtf8) {
  const struct {
    std::string octets;
    CodageDesNoms codage;
    std::string attendu;
  } cas[] = {
      {"tp.c", CodageDesNoms::Cp437, "tp.c"},
      {"élève/tp.c", CodageDesNoms::Cp437, "élève/tp.c"},
      {"\xe9l\xe8ve", CodageDesNoms::Windows1252, "élève"},
      {"\xe8l\xe9ve", CodageDesNoms::Windows1252, "èléve"},
      {"\x80\x81\x9f", CodageDesNoms::Windows1252, "€\xc2\x81Ÿ"},
      {"\x82l\x8ave", CodageDesNoms::Cp437, "élève"},
      {"\x8al\x82ve", CodageDesNoms::Cp437, "èléve"},
      {"Fran\x87ois \x9b\xe1\xff", CodageDesNoms::Cp437, "François ¢ß\xc2\xa0"},
      // Une suite valide au milieu d'octets qui ne le sont pas reste telle quelle.
      {"\xe9t\xc3\xa9", CodageDesNoms::Windows1252, "été"},
      {"a\x1b[1m\n", CodageDesNoms::Cp437, "a\x1b[1m\n"},
  };
  for (const auto& c : cas) EXPECT_EQ(nomEnUtf8(c.octets, c.codage), c.attendu) << c.octets;

  for (const CodageDesNoms codage : {CodageDesNoms::Windows1252, CodageDesNoms::Cp437}) {
    std::set<std::string> lus;
    for (int o = 0x80; o < 0x100; ++o) {
      const std::string u = nomEnUtf8(std::string(1, static_cast<char>(o)), codage);
      EXPECT_NE(longueurUtf8(u, 0), 0u) << o;
      EXPECT_EQ(longueurUtf8(u, 0), u.size()) << o;
      lus.insert(u);
    }
    EXPECT_EQ(lus.size(), 128u);  // un caractère distinct par octet
  }
}

// La préposition devant un nom, élidée devant une voyelle, accentuée ou capitale comprise.
TEST(Caracteres, DeNom) {
  const struct {
    const char* nom;
    const char* attendu;
  } cas[] = {
      {"Arthur", "d'Arthur"}, {"Éléonore", "d'Éléonore"}, {"ana.c", "d'ana.c"},
      {"Yves", "d'Yves"},     {"Œdipe", "d'Œdipe"},       {"Bob", "de Bob"},
      {"Hugo", "de Hugo"},    {"zoé", "de zoé"},          {"", "de "},
      {"1er.c", "de 1er.c"},
  };
  for (const auto& c : cas) EXPECT_EQ(plagiat::deNom(c.nom), c.attendu) << c.nom;
}
