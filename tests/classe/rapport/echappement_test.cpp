// Des octets quelconques mis sous une forme sûre pour chaque sortie.
#include "classe/rapport/echappement.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace plagiat;

TEST(Echappement, ChaineJsonSure) {
  const struct {
    const char* nom;
    std::string octets;
    std::string attendu;
  } cas[] = {
      {"ordinaire", "tp.c", "\"tp.c\""},
      {"échappements", "a\"b\\c\nd\te\x01", "\"a\\\"b\\\\c\\nd\\te\\u0001\""},
      {"fin de script", "</script>&", "\"\\u003c/script\\u003e\\u0026\""},
      {"UTF-8 valide", "\xc3\xa9t\xc3\xa9", "\"\xc3\xa9t\xc3\xa9\""},
      {"UTF-8 invalide", "a\xff\xc3(\xed\xa0\x80", "\"a\\ufffd\\ufffd(\\ufffd\\ufffd\\ufffd\""},
      {"séparateurs de ligne", "\xe2\x80\xa8\xe2\x80\xa9", "\"\\u2028\\u2029\""},
  };
  for (const auto& c : cas) {
    std::string j;
    ajouterChaineJson(j, c.octets);
    EXPECT_EQ(j, c.attendu) << c.nom;
  }
}

TEST(Echappement, HtmlCsvEtNombres) {
  const struct {
    const char* nom;
    std::string octets;
    std::string html;
    std::string csv;
  } cas[] = {
      {"ordinaire", "alice", "alice", "alice"},
      {"balises", "<b a=\"1\">&", "&lt;b a=&quot;1&quot;&gt;&amp;", "\"<b a=\"\"1\"\">&\""},
      {"virgule et fin de ligne", "a,b\nc", "a,b\nc", "\"a,b\nc\""},
      {"retour chariot", "a\rb", "a\rb", "\"a\rb\""},
      {"UTF-8 invalide", "\xc3\xa9\xff", "\xc3\xa9\xef\xbf\xbd", "\xc3\xa9\xef\xbf\xbd"},
      // Un tableur ferait une formule d'un champ qui commence ainsi.
      {"formule =", "=HYPERLINK(\"x\").c", "=HYPERLINK(&quot;x&quot;).c",
       "\"'=HYPERLINK(\"\"x\"\").c\""},
      {"formule +", "+1", "+1", "'+1"},
      {"formule -", "-1+2", "-1+2", "'-1+2"},
      {"formule @", "@SOMME(A1)", "@SOMME(A1)", "'@SOMME(A1)"},
      {"tabulation en tête", "\tx", "\tx", "'\tx"},
      {"retour chariot en tête", "\rx", "\rx", "\"'\rx\""},
      {"signe ailleurs", "a=b-c", "a=b-c", "a=b-c"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(echapperHtml(c.octets), c.html) << c.nom;
    EXPECT_EQ(champCsv(c.octets), c.csv) << c.nom;
  }
  EXPECT_EQ(nombreCsv(98.9), "98.9");
  EXPECT_EQ(nombreCsv(std::nan("")), "");
  EXPECT_EQ(nombreJson(98.9), "98.9");
  EXPECT_EQ(nombreJson(100), "100");
  EXPECT_EQ(nombreJson(0.123456789), "0.123457");
  EXPECT_EQ(nombreJson(std::numeric_limits<double>::quiet_NaN()), "null");
  EXPECT_EQ(nombreJson(std::numeric_limits<double>::infinity()), "null");
}

// Un tableur réglé sur ";" (en français) ou sur la tabulation coupe aussi au milieu d'un champ
// entre guillemets : aucune des cellules qu'il en tire ne commence une formule.
TEST(Echappement, CsvSansFormuleQuelQueSoitLeSeparateur) {
  const struct {
    const char* nom;
    std::string octets;
    std::string csv;
  } cas[] = {
      {"après ;", "x;=2+3;.c", "x;'=2+3;.c"},
      {"après , et ;", "a,+1;-2", "\"a,'+1;'-2\""},
      {"après une tabulation", "a\t@SOMME(A1)", "a\t'@SOMME(A1)"},
      {"tabulation après ;", "a;\t=1", "a;'\t'=1"},
      {"après une fin de ligne", "a\n=1\r+2", "\"a\n'=1\r'+2\""},
      {"guillemet après ;", "a;\"=1", "\"a;'\"\"=1\""},
      {"séparateurs seuls", "a;b,c\td", "\"a;b,c\td\""},
      {"signe au milieu", "a;b=c-d", "a;b=c-d"},
      // Le guillemet qui ferme le champ n'est suivi que du séparateur des champs.
      {"séparateur à la fin", "a,b;", "\"a,b;\""},
  };
  for (const auto& c : cas) {
    const std::string csv = champCsv(c.octets);
    EXPECT_EQ(csv, c.csv) << c.nom;
    const std::size_t fin = csv.size() - (csv.starts_with('"') ? 1 : 0);
    for (const char separateur : {',', ';', '\t', '\n', '\r'}) {
      for (std::size_t k = csv.find(separateur); k != std::string::npos;
           k = csv.find(separateur, k + 1)) {
        if (k + 1 < fin) {
          EXPECT_EQ(std::string_view("=+-@\t\r\"").find(csv[k + 1]), std::string_view::npos)
              << c.nom << " : " << csv;
        }
      }
    }
  }
}

// La sortie texte : toujours de l'UTF-8 valide, sur une seule ligne par nom.
TEST(Echappement, TexteLisible) {
  const struct {
    const char* nom;
    std::string octets;
    std::string texte;
  } cas[] = {
      {"ordinaire", "alice ~ bob", "alice ~ bob"},
      {"UTF-8 valide",
       "r\xc3\xa9"
       "cup\xc3\xa8"
       "re",
       "r\xc3\xa9"
       "cup\xc3\xa8"
       "re"},
      {"Latin-1",
       "r\xe9"
       "cup\xe8"
       "re",
       "r\xc3\xa9"
       "cup\xc3\xa8"
       "re"},
      {"Windows-1252", "\x80 \x9c \x85", "\xe2\x82\xac \xc5\x93 \xe2\x80\xa6"},
      {"octet que Windows-1252 n'attribue pas", "a\x81", "a\\x81"},
      {"fin de ligne", "a\nb.c", "a\\nb.c"},
      {"retour chariot, tabulation", "a\rb\tc", "a\\rb\\tc"},
      {"autres contrôles", std::string("a\x01\x7f\0", 4), "a\\x01\\x7F\\x00"},
      {"contrôle C1 en UTF-8", "a\xc2\x85", "a\\x85"},
      {"barre oblique inverse", "a\\n", "a\\\\n"},
  };
  for (const auto& c : cas) EXPECT_EQ(texteLisible(c.octets), c.texte) << c.nom;
}

// Une source à montrer : telle quelle si elle est de l'UTF-8 valide, sinon lue tout entière
// comme du Windows-1252, même là où quelques octets formeraient par hasard de l'UTF-8.
TEST(Echappement, TexteMontre) {
  const struct {
    const char* nom;
    std::string octets;
    std::string texte;
    bool windows1252;
  } cas[] = {
      {"ASCII", "int main() {}\n", "int main() {}\n", false},
      {"UTF-8",
       "/* r\xc3\xa9"
       "cup\xc3\xa8"
       "re */",
       "/* r\xc3\xa9"
       "cup\xc3\xa8"
       "re */",
       false},
      {"Latin-1",
       "/* r\xe9"
       "cup\xe8"
       "re */",
       "/* r\xc3\xa9"
       "cup\xc3\xa8"
       "re */",
       true},
      // Le « é » UTF-8 d'un fichier qui n'en est pas devient ses deux caractères Windows-1252.
      {"mélange", "\xc3\xa9\xe9", "\xc3\x83\xc2\xa9\xc3\xa9", true},
      {"guillemets et euro",
       "\x93"
       "a\x94 \x80",
       "\xe2\x80\x9c"
       "a\xe2\x80\x9d \xe2\x82\xac",
       true},
      {"octet que Windows-1252 n'attribue pas", "a\x81", "a\xc2\x81", true},
      {"NUL gardé", std::string("a\0\xff", 3), std::string("a\0\xc3\xbf", 4), true},
      {"vide", "", "", false},
  };
  for (const auto& c : cas) {
    const TexteMontre m = texteMontre(c.octets);
    EXPECT_EQ(m.texte, c.texte) << c.nom;
    EXPECT_EQ(m.windows1252, c.windows1252) << c.nom;
  }
}
