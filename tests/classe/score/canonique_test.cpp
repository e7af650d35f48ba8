// La forme canonique d'un texte C et son codage.
#include "classe/score/canonique.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "classe/score/lexique.hpp"

using namespace plagiat;

namespace {

std::string flux(const std::string& source) {
  std::string t;
  for (const Symbole& s : canoniser(lexer(source))) {
    if (!t.empty()) t += ' ';
    t += s.texte;
  }
  return t;
}

}  // namespace

// Chaque règle de la forme canonique : deux écritures, un même flux.
TEST(Canonique, ReecrituresEquivalentes) {
  const struct {
    const char* regle;
    std::string a, b;
  } cas[] = {
      {"mise en page et commentaires", "int f(){if(a){x=1;}}",
       "int f ( )\n{\n  if (a) /* cas */\n  {\n    x = 1; // un\n  }\n}\n"},
      {"noms et littéraux", "int f(int a) { b = a * 2; }", "int g(int z) { y = z * 7; }"},
      {"for et son while", "int f() { for (i = 0; i < n; i++) { s += t[i]; } }",
       "int f() { i = 0; while (i < n) { s += t[i]; i++; } }"},
      {"++x", "void f() { x++; }", "void f() { ++x; }"},
      {"x += 1", "void f() { x++; }", "void f() { x += 1; }"},
      {"x = x + 1", "void f() { x++; }", "void f() { x = x + 1; }"},
      {"x = x * 2", "void f() { x *= 2; }", "void f() { x = x * 2; }"},
      {"corps sans accolades", "void f() { if (a) x = 1; }", "void f() { if (a) { x = 1; } }"},
      {"opérandes d'une comparaison", "void f() { if (x < y + 1) g(); }",
       "void f() { if (y + 1 > x) g(); }"},
      {"branches échangées, condition niée", "void f() { if (a == b) { x = 1; } else { g(); } }",
       "void f() { if (a != b) { g(); } else { x = 1; } }"},
      {"instructions sans effet", "void f() { x = 1; }", "void f() { x; (void)0; ; x = 1; }"},
      {"prototypes", "int f(void) { return 1; }", "int g(int);\nint f(void) { return 1; }"},
      {"stockage et qualificatifs", "int f() { int x = 1; }",
       "static int f() { const register int x = 1; }"},
      {"suite de mots de type", "void f() { long x = 1; }",
       "void f() { unsigned long int x = 1; }"},
      {"préprocesseur", "int x;", "#include <stdio.h>\n#define N \\\n  10\nint x;"},
      {"étiquettes", "void f() { x = 1; }", "void f() { debut: x = 1; }"},
  };
  for (const auto& c : cas) EXPECT_EQ(flux(c.a), flux(c.b)) << c.regle;
  // Ce qui change la structure la change encore.
  EXPECT_NE(flux("void f() { if (a) g(); }"), flux("void f() { while (a) g(); }"));
  EXPECT_NE(flux("void f() { x = 1; }"), flux("void f() { x = 1; y = 2; }"));
}

TEST(Canonique, Abstraction) {
  EXPECT_EQ(flux("int f(int *t) { for (;;) { do { t[0]--; } while (!ok); } return sizeof t; }"),
            "FUNC TYPE ID TYPE * ID { LOOP { LOOP { ID [ LIT ] INC ; } ID } return sizeof ID ; }");
  EXPECT_EQ(flux("void f() { switch (c) { case 'a': x <<= 1; break; } }"),
            "FUNC TYPE ID { COND ID { case LIT : ID OPASSIGN LIT ; break ; } }");
  EXPECT_EQ(flux(""), "");
}

TEST(Canonique, ImbricationProfonde) {
  // Bien au-delà de la profondeur mise en forme canonique : la pile reste bornée.
  std::string s = "int f() ";
  for (int k = 0; k < 100000; ++k) s += "{ if (x) ";
  s += "y = 1;";
  for (int k = 0; k < 100000; ++k) s += " }";
  s += " }";
  const std::vector<Symbole> f = canoniser(lexer(s));
  EXPECT_GT(f.size(), 400000u);
  // Des comparaisons imbriquées sans fin : seules les dernières, aux opérandes assez courts,
  // sont remises dans l'ordre.
  std::string c = "int f() { x = ";
  for (int k = 0; k < 20000; ++k) c += "b > (";
  c += "a";
  for (int k = 0; k < 20000; ++k) c += ")";
  c += "; }";
  const std::string g = flux(c);
  EXPECT_EQ(g.substr(0, 27), "FUNC TYPE ID { ID = ID CMP ");  // la plus externe reste en place
  EXPECT_EQ(g.substr(g.size() - 6), "ID ; }");
}

// Un texte qui fait paraître chaque sorte de symbole : chaque mot gardé, chaque opérateur,
// chaque mot abstrait.
const char* const touteLaGrammaire =
    "typedef struct p { int x; } p; union u { char c; }; enum e { A, B };\n"
    "int f(int a, int *t) {\n"
    "  for (i = 0; i < n; i++) { if (a <= b && c >= d || e == f) continue; else break; }\n"
    "  while (x != y) { x += 1; x -= 2; x *= 3; x /= 4; x %= 5; x &= 6; x |= 7; x ^= 8; }\n"
    "  do { x <<= 1; x >>= 2; --x; } while (x > 0);\n"
    "  switch (c) { case 'a': goto fin; default: x = a + b - c * d / e % f & g | h ^ i; }\n"
    "  x = a << b >> c; p->q = s.t; y = z ? 1 : 2; g(x, ...); t[0] = ~x;\n"
    "  fin: return sizeof(int) + \"ch\" [0] + 1.5e3;\n"
    "}\n";

TEST(Canonique, UnCodeParSymbole) {
  // Chaque symbole que la forme canonique produit se retrouve depuis son code : deux symboles
  // différents n'ont jamais le même.
  std::map<std::uint32_t, std::string> vus;
  for (const Symbole& s : canoniser(lexer(touteLaGrammaire))) {
    const std::uint32_t c = code(s.texte);
    EXPECT_EQ(symboleDuCode(c), s.texte);
    const auto [place, nouveau] = vus.emplace(c, std::string(s.texte));
    EXPECT_EQ(place->second, s.texte) << "même code que " << place->second;
  }
  for (const char* mot :
       {"TYPE",   "COND",  "LOOP",   "FUNC",    "OPASSIGN", "ID",   "LIT",  "CMP",
        "EQ",     "INC",   "return", "break",   "continue", "goto", "case", "default",
        "struct", "union", "enum",   "typedef", "sizeof",   "->",   "...",  "?"}) {
    EXPECT_TRUE(vus.count(code(mot))) << mot;
  }
}

TEST(Canonique, CodesInchanges) {
  // Les codes des mots longs suivent leur rang, mots abstraits d'abord ; les autres tiennent
  // leurs octets et leur longueur.
  const struct {
    const char* symbole;
    std::uint32_t code;
  } cas[] = {
      {"TYPE", 0xF0000000u},     {"OPASSIGN", 0xF0000004u}, {"return", 0xF0000005u},
      {"continue", 0xF0000007u}, {"sizeof", 0xF000000Fu},   {"ID", 0x02004449u},
      {";", 0x0100003Bu},        {"...", 0x032E2E2Eu},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(code(c.symbole), c.code) << c.symbole;
    EXPECT_EQ(symboleDuCode(c.code), c.symbole) << c.symbole;
  }
  EXPECT_EQ(symboleDuCode(0xF0000010u), "");  // au-delà des mots longs
}

TEST(Canonique, FluxCodeEtSesLignes) {
  const FluxCanonique f = fluxCanonique("int f()\n{\n  x = 1;\n}\n");
  std::vector<std::uint32_t> attendus;
  for (const char* s : {"FUNC", "TYPE", "ID", "{", "ID", "=", "LIT", ";", "}"}) {
    attendus.push_back(code(s));
  }
  EXPECT_EQ(f.codes, attendus);
  // FUNC prend la ligne de l'accolade qui ouvre la fonction.
  EXPECT_EQ(f.lignes, (std::vector<std::uint64_t>{2, 1, 1, 2, 3, 3, 3, 3, 4}));
  EXPECT_TRUE(fluxCanonique("").codes.empty());
}
