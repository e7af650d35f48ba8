// Le flux du score de classe : lexique, forme canonique et pavage.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "classe/canonique.hpp"
#include "classe/lexique.hpp"
#include "classe/pavage.hpp"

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

std::vector<std::uint32_t> codes(const std::string& source) {
  return fluxCanonique(source).codes;
}

Pavage paver(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  return plagiat::paver(a, indexer(a), b, indexer(b));
}

// Une suite de symboles tous différents, à partir de `premier`.
std::vector<std::uint32_t> suite(std::uint32_t premier, std::size_t n) {
  std::vector<std::uint32_t> s(n);
  for (std::size_t k = 0; k < n; ++k) s[k] = premier + static_cast<std::uint32_t>(k);
  return s;
}

std::vector<std::uint32_t> operator+(std::vector<std::uint32_t> a,
                                     const std::vector<std::uint32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string fixture(const std::string& nom) {
  std::ifstream f(std::string(PLAGIAT_FIXTURES) + "/flux/" + nom, std::ios::binary);
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

}  // namespace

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

TEST(Pavage, TuilesUneAUne) {
  // Une suite de 12 que a contient deux fois et b une : une seule tuile.
  const auto x = suite(1, 12);
  const Pavage p = paver(x + suite(100, 3) + x, x);
  EXPECT_EQ(p.couvertsA, 12u);
  EXPECT_EQ(p.couvertsB, 12u);
  ASSERT_EQ(p.tuiles.size(), 1u);
  EXPECT_EQ(p.tuiles[0].debutA, 0u);
  EXPECT_EQ(p.tuiles[0].longueur, 12u);
}

TEST(Pavage, LongueurMinimale) {
  const auto huit = suite(1, 8);
  const auto neuf = suite(1, 9);
  EXPECT_EQ(paver(suite(50, 5) + huit + suite(60, 5), suite(70, 5) + huit + suite(80, 5)).couvertsA,
            0u);
  const Pavage p = paver(suite(50, 5) + neuf + suite(60, 5), suite(70, 5) + neuf + suite(80, 5));
  EXPECT_EQ(p.couvertsA, 9u);
  ASSERT_EQ(p.tuiles.size(), 1u);
  EXPECT_EQ(p.tuiles[0].debutA, 5u);
  EXPECT_EQ(p.tuiles[0].debutB, 5u);
  // La plus longue d'abord ; ce qui reste d'une suite déjà en partie prise doit encore faire 9.
  const auto longue = suite(1, 20);
  const Pavage q = paver(longue + suite(1, 14), longue);
  EXPECT_EQ(q.couvertsB, 20u);
}

TEST(Pavage, GrainesFrequentes) {
  // Le k-gramme de a paraît 100 fois dans b : seules ses 40 occurrences autour de la position
  // proportionnelle sont essayées, et la première d'entre elles l'emporte.
  const auto k = suite(1, 9);
  std::vector<std::uint32_t> b;
  std::vector<std::size_t> positions;
  for (std::uint32_t r = 0; r < 100; ++r) {
    positions.push_back(b.size());
    b = b + k + std::vector<std::uint32_t>{1000 + r};
  }
  const std::vector<std::uint32_t> a = suite(500, 600) + k;
  const std::size_t i = 600;
  const std::size_t cible = i * b.size() / a.size();
  const std::size_t c = static_cast<std::size_t>(
      std::lower_bound(positions.begin(), positions.end(), cible) - positions.begin());
  const Pavage p = paver(a, b);
  ASSERT_EQ(p.tuiles.size(), 1u);
  EXPECT_EQ(p.tuiles[0].debutB, positions[c - graineMax / 2]);
}

// Couvertures obtenues par la mise en œuvre de référence du score sur ces programmes.
TEST(Pavage, CommeLaReference) {
  const struct {
    const char *a, *b;
    std::size_t couvertsA, longueurA, couvertsB, longueurB;
  } cas[] = {
      {"somme.c", "somme_reecrite.c", 83, 83, 83, 83},
      {"somme.c", "dichotomie.c", 9, 83, 9, 83},
      {"dichotomie.c", "dichotomie_reecrite.c", 68, 83, 68, 83},
      {"somme_reecrite.c", "dichotomie_reecrite.c", 9, 83, 9, 83},
      {"divers.c", "somme.c", 9, 36, 9, 83},
  };
  for (const auto& c : cas) {
    const auto a = codes(fixture(c.a));
    const auto b = codes(fixture(c.b));
    const Pavage p = paver(a, b);
    EXPECT_EQ(a.size(), c.longueurA) << c.a;
    EXPECT_EQ(b.size(), c.longueurB) << c.b;
    EXPECT_EQ(p.couvertsA, c.couvertsA) << c.a << " ~ " << c.b;
    EXPECT_EQ(p.couvertsB, c.couvertsB) << c.a << " ~ " << c.b;
  }
}
