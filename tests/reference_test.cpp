// Le modèle de référence : texte normalisé, jetons, texte analysé, compteurs et table lue du
// texte analysé.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis.hpp"
#include "lignes_de_table.hpp"

using namespace plagiat;

namespace {

// Checks the reference model one stage at a time, through tables of named cases. Source text goes
// through espacer, which strips comments, strings and preprocessor lines and puts spaces around
// operators and braces; parse turns that into words such as boucle, cond and aff, with a line
// break after a complete outer block; tableau reads the result back as rows, which nbLigne must
// agree with. Some expected values look surprising, notably keywords next to line breaks and
// nested do loops, and they fix the model's exact behaviour.
struct Cas {
  // Shown on failure, since one EXPECT_EQ in a loop serves the whole table.
  const char* nom;
  std::string entree;
  std::string attendu;
};

}  // namespace

TEST(Espacer, Ponctuation) {
  // Known two-character operators are kept together, while others split into pieces that each get
  // their own spaces: "a+=1" becomes "a +  = 1" with two spaces, and "a->b" becomes "a -  > b".
  // Characters such as %, & or [ are copied without spacing.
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

TEST(Espacer, ModesEtLeursSorties) {
  // The character that ends a comment or directive is removed with it, so after "// x" and CRLF
  // the CR goes and the newline stays. A backslash does not extend a directive to the next line.
  // Apostrophes open no mode of their own, so a double quote between them starts a string and
  // swallows what follows.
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

TEST(Espacer, AuPlusTroisFoisPlusLong) {
  // An opening brace grows from one character to three, " { ", so 1000 braces reach the limit
  // exactly.
  const std::string accolades(1000, '{');
  EXPECT_EQ(espacer(accolades).size(), 3 * accolades.size());
}

TEST(Parse, MotsCles) {
  // Spaces and tabs separate words, but a line break stays attached to its neighbour, so "if"
  // followed by a newline is not a keyword. The output's line break appears when a closing brace
  // brings the depth back to 0; after two surplus closing braces the later pairs end at -2 and
  // produce none.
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
  // The inputs are already spaced by hand, so parse is tested without espacer.
  for (const auto& c : cas) EXPECT_EQ(parse(c.entree), c.attendu) << c.nom;
}

TEST(Parse, DoWhile) {
  // A single do is counted once and its closing while is dropped, while a loop inside its body
  // still counts. With two nested do loops, both closing whiles are counted as well, giving four
  // boucle for two loops.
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
  // Passing through espacer first separates the braces, semicolons and parentheses that parse
  // needs as distinct words.
  for (const auto& c : cas) EXPECT_EQ(parse(espacer(c.entree)), c.attendu) << c.nom;
}

TEST(Parse, MiseEnPage) {
  // Layout changes the result. An else at the end of a line or an if at its start touches the line
  // break and is not counted. A comment takes its newline with it, so "x// c" followed by while on
  // the next line becomes "xwhile" and the loop is lost, whereas after "; " the same while is
  // found.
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

TEST(Compteurs, LignesEtEspaces) {
  EXPECT_EQ(nbLigne(""), 0u);
  EXPECT_EQ(nbLigne("{ } \n{ cond } \n"), 2u);
  // A line without its final newline counts for nothing, which matches a block still open at the
  // end.
  EXPECT_EQ(nbLigne("{ aff "), 0u);
  // nbParam follows the spaces: six words, each with one space after it, give 6.
  EXPECT_EQ(nbParam("{ boucle { aff } } \n"), 6u);
  EXPECT_EQ(nbParam(""), 0u);
}

TEST(Tableau, UneLigneParBlocComplet) {
  struct CasTable {
    const char* nom;
    std::string texteAnalyse;
    std::vector<std::vector<Jeton>> attendu;
  };
  // A row closes at a line break. Words before the first block therefore join its row, as in "aff
  // { }", and anything after the last line break is left out, whether an open block or loose
  // words.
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
    // Both counts must agree on the same text, as the number of rows equals the number of line
    // breaks. The casts avoid comparing signed with unsigned values.
    EXPECT_EQ(table.lignes, static_cast<std::int64_t>(nbLigne(c.texteAnalyse))) << c.nom;
  }
}
