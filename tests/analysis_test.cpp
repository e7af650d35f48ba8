/*
 * Checks the path from C source to block table, first step by step, then as a whole. espacer drops
 * comments, strings and preprocessor lines and puts blanks around operators; parse turns the
 * spaced text into structure words, with a newline after each complete block; tableau stores one
 * row per such block. The direct route, squelette and its piecewise and line-tracking forms, is
 * compared with the tokens of espacer's output, so the slow path serves as the reference for the
 * fast one.
 */
#include "analysis.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

using namespace plagiat;

namespace {

// One row of a test table: nom labels a failure, and attendu is compared byte for byte, blanks
// included.
struct Cas {
  const char* nom;
  std::string entree;
  std::string attendu;
};

}  // namespace

// The blanks decide what parse sees later: it counts a lone = as an assignment but not ==, so ==
// must stay whole. A compound += is split into + and =, which leaves two blanks in "a +  = 1" and
// still yields one assignment.
TEST(Espacer, Ponctuation) {
  const Cas cas[] = {
      {"différent", "a!=b", "a != b"},
      {"non", "!a", " ! a"},
      {"parenthèses", "f(x)", "f ( x ) "},
      {"puissance", "a**b", "a ** b"},
      {"fin de commentaire hors commentaire", "a*/b", "a */ b"},
      {"étoile", "*p", " * p"},
      {"incrément", "i++", "i ++ "},
      {"plus", "a+b", "a + b"},
      {"virgule", "a,b", "a , b"},
      {"décrément", "i--", "i -- "},
      {"moins", "a-b", "a - b"},
      {"division", "a/b", "a / b"},
      {"point-virgule", "a;", "a ; "},
      {"décalage gauche", "a<<b", "a << b"},
      {"inférieur ou égal", "a<=b", "a <= b"},
      {"inférieur", "a<b", "a < b"},
      {"égalité", "a==b", "a == b"},
      {"affectation", "a=b", "a = b"},
      {"décalage droit", "a>>b", "a >> b"},
      {"supérieur ou égal", "a>=b", "a >= b"},
      {"supérieur", "a>b", "a > b"},
      {"ternaire", "a?b:c", "a ? b:c"},
      {"accolades", "{}", " {  } "},
      {"affectation composée", "a+=1", "a +  = 1"},
      {"affectation après %", "a%=1", "a% = 1"},
      {"décalage composé", "a<<=1", "a <<  = 1"},
      {"flèche", "a->b", "a -  > b"},
      {"recopiés", "a&&b||c.d[0]:'x'$%@`~^\\", "a&&b||c.d[0]:'x'$%@`~^\\"},
      {"octets hauts et contrôles", "\xc3\xa9\x01\r\n\t", "\xc3\xa9\x01\r\n\t"},
      {"opérateur en fin de texte", "a<", "a < "},
      {"vide", "", ""},
  };
  for (const auto& c : cas) EXPECT_EQ(espacer(c.entree), c.attendu) << c.nom;
}

// Apostrophes open no mode: the brace in '{' is spaced like any other, and the quote in '"' opens
// a string that swallows the brace after it. A line comment or preprocessor line ends at the first
// CR or LF and consumes just that byte, so after CRLF the LF remains.
TEST(Espacer, ModesEtLeursSorties) {
  const Cas cas[] = {
      {"commentaire bloc", "a/* x { */b", "ab"},
      {"commentaire vide", "a/**/b", "ab"},
      {"le / après l'ouvrant ne ferme pas", "a/*/ x */b", "ab"},
      {"commentaire bloc ouvert à la fin", "a/* x {", "a"},
      {"commentaire ligne et son saut", "a// x {\nb", "ab"},
      {"commentaire ligne fini par CR", "a// x\r\nb", "a\nb"},
      {"commentaire ligne ouvert à la fin", "a// {", "a"},
      {"préprocesseur", "#include <a.h>\nint", "int"},
      {"préprocesseur au milieu d'une ligne", "a# { \nb", "ab"},
      {"préprocesseur CRLF", "#define X 1\r\nb", "\nb"},
      {"la barre oblique ne prolonge pas", "#define X \\\n{", " { "},
      {"chaîne", "a\"{ = }\"b", "ab"},
      {"guillemet échappé", "\"a\\\"{\"b", "b"},
      {"barre échappée : la chaîne continue", "\"a\\\\\"{\"b", "b"},
      {"chaîne ouverte à la fin", "a\"{", "a"},
      {"caractère accolade", "'{'", "' { '"},
      {"guillemet entre apostrophes", "'\"'{", "'"},
  };
  for (const auto& c : cas) EXPECT_EQ(espacer(c.entree), c.attendu) << c.nom;
}

// A brace is the worst case, one byte becoming three with its two blanks: 1,000 braces must give
// exactly 3,000 bytes.
TEST(Espacer, AuPlusTroisFoisPlusLong) {
  const std::string accolades(1000, '{');
  EXPECT_EQ(espacer(accolades).size(), 3 * accolades.size());
}

// These rows go to parse without espacer, so they carry their own blanks. Blanks and tabs separate
// words, but a line break does not: "\nfor" is another word and yields nothing. The newline is
// written when a closing brace brings the depth back to 0; after two surplus closing braces the
// depth is -2, and the two pairs that follow never bring it back.
TEST(Parse, MotsCles) {
  const Cas cas[] = {
      {"for", "for", "boucle "},
      {"while", "while", "boucle "},
      {"do", "do", "boucle "},
      {"if switch else", "if switch\telse", "cond cond cond "},
      {"ternaire", " ? ", "cond "},
      {"affectation", " = ", "aff "},
      {"comparaisons", " == != <= >= ", ""},
      {"bloc", " { } ", "{ } \n"},
      {"casse", "For IF Else", ""},
      {"mot plus long", "fork iff done", ""},
      {"saut de ligne collé", "\nfor if\n \relse", ""},
      {"accolades en trop", " } } { } { } ", "} } { } { } "},
      {"bloc imbriqué", "{ { } }", "{ { } } \n"},
  };
  for (const auto& c : cas) EXPECT_EQ(parse(c.entree), c.attendu) << c.nom;
}

// The while that ends a do must not count as a second loop, whereas one inside the body must. With
// nested do loops neither end is recognised, so two do and two while give four loops; these rows
// pin that result, since changing it would change the skeletons being compared.
TEST(Parse, DoWhile) {
  const Cas cas[] = {
      {"une boucle, pas deux", "void f() { do { x = 1; } while (x); }", "{ boucle { aff } } \n"},
      {"sans accolades", "void f() { do x = 1; while (x); }", "{ boucle aff } \n"},
      {"while dans le corps", "void f() { do { while (x) x = 1; } while (y); }",
       "{ boucle { boucle aff } } \n"},
      {"do imbriqués : aucune fin reconnue",
       "void f() { do { do { x = 1; } while (a); } while (b); }",
       "{ boucle { boucle { aff } boucle } boucle } \n"},
      {"puis un while à profondeur 1 est la fin",
       "void f() { do { do { } while (a); } while (b); } while (c);",
       "{ boucle { boucle { } boucle } boucle } \n"},
      {"la profondeur du do descend sous 0", "do } } while (a); { { while (b); while (c);",
       "boucle } } boucle { { boucle "},
  };
  for (const auto& c : cas) EXPECT_EQ(parse(espacer(c.entree)), c.attendu) << c.nom;
}

// Here layout alters the result. In "{\nif (a)" the if is glued to the line break and gives no
// cond, while an indented if does. A line comment takes its newline with it, so "; // c\nwhile"
// leaves while after a blank and counts, but "x// c\nwhile" becomes "xwhile" and does not.
TEST(Parse, MiseEnPage) {
  const Cas cas[] = {
      {"exemple", "int f(int n)\n{\n    while (n > 0)\n    {\n        n = n - 1;\n    }\n}\n",
       "{ boucle { aff } } \n"},
      {"else et do en fin de ligne", "void f() {\n  if (a)\n    x = 1;\n  else\n    x = 2;\n}",
       "{ cond aff aff } \n"},
      {"else entre les accolades", "void f() {\n  if (a) {\n    x = 1;\n  } else {\n  }\n}",
       "{ cond { aff } cond { } } \n"},
      {"mot-clé en début de ligne", "void f() {\nif (a) x = 1;\n}", "{ aff } \n"},
      {"else if", "void f() { if (a) {} else if (b) {} }", "{ cond { } cond cond { } } \n"},
      {"commentaire après ponctuation", "void f() { x = 1; // c\nwhile (y) {} }",
       "{ aff boucle { } } \n"},
      {"commentaire collé à un mot", "void f() { x// c\nwhile (y) {} }", "{ { } } \n"},
      {"CRLF", "void f()\r\n{\r\n  if (a)\r\n    x = 1;\r\n}\r\n", "{ cond aff } \n"},
      {"CR seuls", "void f()\r{\r  if (a) x = 1;\relse x = 2;\r}", "{ cond aff aff } \n"},
      {"variable initialisée avant le bloc", "int x = 1;\nvoid f() {}", "aff { } \n"},
      {"structure sans affectation", "struct s { int a; };\n", "{ } \n"},
      {"sans accolades", "int x = 1;", "aff "},
  };
  for (const auto& c : cas) EXPECT_EQ(parse(espacer(c.entree)), c.attendu) << c.nom;
}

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
  // The fixed seed produces the same texts on each run, so a failure can be replayed.
  std::mt19937 alea(7);
  for (const std::size_t taille : {1000u, 70000u, 300000u}) {
    std::string s;
    while (s.size() < taille) s += morceaux[alea() % std::size(morceaux)];
    const std::vector<Jeton> attendu = jetons(espacer(s));
    EXPECT_EQ(squelette(s), attendu) << taille;
    // Remise par morceaux de toutes tailles, coupés n'importe où.
    for (const std::size_t coupe : {1u, 7u, 65539u}) {
      // State must survive from one call to the next: with pieces of one byte, each keyword,
      // two-character operator and comment mark is split.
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
    // 40,000 times six bytes make 240,000 bytes to skip; any part wrongly read as code would add
    // opening braces to the tokens.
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

// nbLigne counts newlines, hence complete blocks: the unfinished "{ aff " gives 0. nbParam counts
// blanks, one after each token, so the six tokens here give 6.
TEST(Compteurs, LignesEtEspaces) {
  EXPECT_EQ(nbLigne(""), 0u);
  EXPECT_EQ(nbLigne("{ } \n{ cond } \n"), 2u);
  EXPECT_EQ(nbLigne("{ aff "), 0u);
  EXPECT_EQ(nbParam("{ boucle { aff } } \n"), 6u);
  EXPECT_EQ(nbParam(""), 0u);
}

namespace {

// Copies each row into a plain vector, so that whole tables can be compared with ==.
std::vector<std::vector<Jeton>> lignes(const TableDesBlocs& table) {
  std::vector<std::vector<Jeton>> resultat;
  pourChaqueLigne(table, [&](LigneDeBloc l) { resultat.emplace_back(l.begin(), l.end()); });
  return resultat;
}

// Short names let an expected row follow its text: "{ cond } " is {O, C, F}.
constexpr Jeton B = Jeton::Boucle, C = Jeton::Cond, A = Jeton::Aff, O = Jeton::Ouvrante,
                F = Jeton::Fermante;

}  // namespace

// A row ends where a block is completed. Tokens before a block join its row, so "aff { } \n" gives
// {A, O, F}; those after the last complete block belong to no row and are left out.
TEST(Tableau, UneLigneParBlocComplet) {
  struct CasTable {
    const char* nom;
    std::string texteAnalyse;
    std::vector<std::vector<Jeton>> attendu;
  };
  const CasTable cas[] = {
      {"deux blocs", "{ boucle { aff } } \n{ cond } \n", {{O, B, O, A, F, F}, {O, C, F}}},
      {"aucun bloc", "aff cond ", {}},
      {"texte vide", "", {}},
      {"jetons avant le premier bloc", "aff { } \n{ } \n", {{A, O, F}, {O, F}}},
      {"bloc ouvert à la fin", "{ } \n{ aff { } ", {{O, F}}},
      {"jetons après le dernier bloc", "{ } \naff boucle ", {{O, F}}},
      {"accolades en trop", "} { } { { } \n", {{F, O, F, O, O, F}}},
  };
  for (const auto& c : cas) {
    const TableDesBlocs table = tableau(c.texteAnalyse);
    EXPECT_EQ(lignes(table), c.attendu) << c.nom;
    EXPECT_EQ(table.lignes, static_cast<std::int64_t>(c.attendu.size())) << c.nom;
    // The row count must agree with nbLigne, which counts the same blocks from the text.
    EXPECT_EQ(table.lignes, static_cast<std::int64_t>(nbLigne(c.texteAnalyse))) << c.nom;
  }
}

TEST(Tableau, LignesLonguesEtNombreuses) {
  // Tailles codées sur plusieurs octets, et beaucoup de petites lignes.
  std::vector<Jeton> jetonsSource;
  // Sizes include both braces, so none may be below 2, or t - 2 would wrap around. 127 and 128 lie
  // on either side of 2^7, and 16384 is 2^14.
  const std::size_t tailles[] = {2, 127, 128, 300, 16384, 100000};
  for (const std::size_t t : tailles) {
    jetonsSource.push_back(O);
    jetonsSource.insert(jetonsSource.end(), t - 2, A);
    jetonsSource.push_back(F);
  }
  for (int k = 0; k < 1000; ++k) jetonsSource.insert(jetonsSource.end(), {O, F});
  const TableDesBlocs table = tableau(jetonsSource);
  const auto lues = lignes(table);
  // Six long rows and 1,000 short ones; the assertion is fatal because the lines below index into
  // the result.
  ASSERT_EQ(lues.size(), 1006u);
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(lues[k].size(), tailles[k]);
  // The last row comes out right only if the reading stayed aligned through all the sizes before
  // it.
  EXPECT_EQ(lues.back(), (std::vector<Jeton>{O, F}));
}
