// Lance plagiat-classe sur des dossiers de soumissions, comme un enseignant, et ouvre son
// rapport HTML dans un navigateur sans interface.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "execution.hpp"

namespace {

// Runs the built plagiat-classe binary from its command line and checks exit status, standard
// output, standard error and the HTML report. Tests call lancer, which hands the arguments to
// lancerBinaire and returns a Resultat; lignes and champs then cut CSV output into rows and
// fields, while occurrences counts markers in JSON and HTML. The expected figures rest on the
// fixture folder, where alice and bob are the matching pair, so editing a fixture shifts line
// ranges and counts in several tests. The last test opens the generated page in Chromium and
// counts elements in the resulting DOM.
const std::string classe = std::string(PLAGIAT_FIXTURES) + "/classe";

class ClasseCli : public DossierTemporaire {
 protected:
  Resultat lancer(const std::vector<std::string>& arguments) const {
    return lancerBinaire(PLAGIAT_BINAIRE_plagiat_classe, arguments);
  }
};

// Text after the last newline is dropped, so output that lost its final line break comes back one
// row short and fails the size checks.
std::vector<std::string> lignes(const std::string& texte) {
  std::vector<std::string> l;
  std::size_t debut = 0;
  for (std::size_t fin; (fin = texte.find('\n', debut)) != std::string::npos; debut = fin + 1) {
    l.push_back(texte.substr(debut, fin - debut));
  }
  return l;
}

// Les champs d'une ligne CSV, guillemets compris.
std::vector<std::string> champs(const std::string& ligne) {
  // Starting with one empty field means an empty line gives one field, and a trailing comma gives
  // an empty last one.
  std::vector<std::string> c(1);
  bool entreGuillemets = false;
  for (std::size_t k = 0; k < ligne.size(); ++k) {
    const char o = ligne[k];
    if (o == '"') {
      // Inside quotes, a doubled quote stands for one literal quote: "a""b" in quotes yields a"b.
      // The extra ++k skips the second quote, which would otherwise close the field.
      if (entreGuillemets && k + 1 < ligne.size() && ligne[k + 1] == '"') {
        c.back() += '"';
        ++k;
      } else {
        entreGuillemets = !entreGuillemets;
      }
    } else if (o == ',' && !entreGuillemets) {
      c.emplace_back();
    } else {
      c.back() += o;
    }
  }
  return c;
}

std::size_t occurrences(const std::string& texte, const std::string& motif) {
  std::size_t n = 0;
  // The search resumes one character further, not after the match, so overlapping matches count
  // too: "aa" is found twice in "aaa".
  for (std::size_t k = texte.find(motif); k != std::string::npos; k = texte.find(motif, k + 1)) {
    ++n;
  }
  return n;
}

// bob recopie alice en deux fichiers (main.c, puis src/tri.c), fonctions déplacées, noms et
// mise en page changés : leurs flux ont 179 symboles chacun, dont 177 couverts par trois
// tuiles (89, 50 et 38 symboles). Leurs blocs ont deux à deux la même structure.
const std::string copieAttendue =
    "1. 98.9 %  (blocs 100.0 %)  Forte chance de plagiat  alice ~ bob\n"
    "    tp.c:12-29 ~ src/tri.c:2-15, 89 jetons\n"
    "    tp.c:4-12 ~ main.c:5-12, 50 jetons\n"
    "    tp.c:31-36 ~ main.c:15-19, 38 jetons\n";

}  // namespace

TEST_F(ClasseCli, UnDossierParEtudiant) {
  // notes.txt n'est pas une soumission ; david.c en est une à lui seul.
  const Resultat r = lancer({"--seuil", "0.9", classe});
  EXPECT_EQ(r.statut, 0);
  // Four submissions give 4 x 3 / 2 = 6 pairs. The 98.9 % comes from 177 covered symbols out of
  // 179.
  EXPECT_EQ(r.sortie, "4 soumissions, 6 paires ; 1 atteint 90.0 %.\n\n" + copieAttendue);
  EXPECT_EQ(r.erreurs, "");
}

TEST_F(ClasseCli, NiLOrdreDesCheminsNiLeNombreDeFils) {
  // The trailing slash on bob is deliberate: the name expected in the CSV below has none.
  const std::string a = classe + "/alice", b = classe + "/bob/", c = classe + "/carole",
                    d = classe + "/david.c";
  const Resultat r1 = lancer({"--format", "csv", "-j", "1", a, b, c, d});
  // The reversed paths, another thread count and the --format=csv spelling must give the same
  // bytes as the first run.
  const Resultat r2 = lancer({"--format=csv", "-j", "7", d, c, b, a});
  EXPECT_EQ(r1.statut, 0);
  EXPECT_EQ(r1.sortie, r2.sortie);
  EXPECT_EQ(lignes(r1.sortie).size(), 7u);
  // Submissions passed one by one are named by their path, whereas those found inside a parent
  // folder carry just their entry name, as in the JSON test.
  EXPECT_NE(r1.sortie.find(",98.9,100.0,Forte chance de plagiat," + a + "," + classe + "/bob,"),
            std::string::npos);
}

TEST_F(ClasseCli, SchemaCsv) {
  const Resultat r = lancer({"--format", "csv", classe});
  ASSERT_EQ(r.statut, 0);
  const std::vector<std::string> l = lignes(r.sortie);
  ASSERT_EQ(l.size(), 7u);  // toutes les paires, quel que soit le seuil
  EXPECT_EQ(l[0],
            "rang,score,score_blocs,verdict,a,b,couverture_a,couverture_b,couverture_blocs_a_b,"
            "couverture_blocs_b_a,detection,tuiles");
  // Above the highest percentage, so the first row passes the descending order check.
  double precedent = 101;
  for (std::size_t k = 1; k < l.size(); ++k) {
    // A plain split on commas would break the count of 12, because the last column holds text such
    // as "2-15, 89 jetons" and is quoted for that reason.
    const std::vector<std::string> c = champs(l[k]);
    ASSERT_EQ(c.size(), 12u) << l[k];
    EXPECT_EQ(c[0], std::to_string(k));
    const double score = std::stod(c[1]);
    EXPECT_LE(score, precedent);
    // Le score est la moyenne des deux couvertures, chacun arrondi au dixième.
    EXPECT_NEAR(score, (std::stod(c[6]) + std::stod(c[7])) / 2, 0.051);
    // Exact equality works here, unlike for the mean above: rounding keeps order, so the smaller
    // of two rounded coverages is the rounded smaller coverage.
    EXPECT_EQ(std::stod(c[2]), std::min(std::stod(c[8]), std::stod(c[9])));
    precedent = score;
  }
  EXPECT_EQ(champs(l[1])[11],
            "tp.c:12-29 ~ src/tri.c:2-15, 89 jetons; tp.c:4-12 ~ main.c:5-12, 50 jetons; "
            "tp.c:31-36 ~ main.c:15-19, 38 jetons");
}

TEST_F(ClasseCli, SchemaJson) {
  const Resultat r = lancer({"--format", "json", classe});
  ASSERT_EQ(r.statut, 0);
  EXPECT_EQ(
      r.sortie.rfind("{\"soumissions\":[\"alice\",\"bob\",\"carole\",\"david.c\"],\"paires\":[", 0),
      0u);
  // JSON numbers drop a zero decimal, so 100.0 in the CSV is 100 here. The fragment ends with a
  // comma after the first tile, which requires another tile to follow.
  EXPECT_NE(
      r.sortie.find("{\"rang\":1,\"a\":\"alice\",\"b\":\"bob\",\"score\":98.9,\"score_blocs\":100,"
                    "\"couverture_a\":98.9,\"couverture_b\":98.9,\"couverture_blocs_a_b\":100,"
                    "\"couverture_blocs_b_a\":100,\"verdict\":\"Forte chance de plagiat\","
                    "\"detection\":1,\"tuiles\":[{\"fichier_a\":\"tp.c\",\"lignes_a\":[12,29],"
                    "\"fichier_b\":\"src/tri.c\",\"lignes_b\":[2,15],\"jetons\":89},"),
      std::string::npos);
  EXPECT_NE(r.sortie.find("\"blocs\":[{\"fichier_a\":\"tp.c\",\"lignes_a\":[16,29],\"fichier_b\":"
                          "\"src/tri.c\",\"lignes_b\":[2,15],\"similitude\":1},"),
            std::string::npos);
  // Quotes and colon are part of each key, so "score": does not also count "score_blocs":. One
  // occurrence per pair makes 6.
  for (const char* cle : {"\"rang\":", "\"score\":", "\"score_blocs\":", "\"couverture_a\":",
                          "\"verdict\":", "\"detection\":", "\"tuiles\":[", "\"blocs\":["}) {
    EXPECT_EQ(occurrences(r.sortie, cle), 6u) << cle;
  }
  EXPECT_EQ(r.sortie.substr(r.sortie.size() - 4), "\n]}\n");
}

TEST_F(ClasseCli, ModeleExclu) {
  // Le code distribué ne compte plus : alice et bob n'ont plus rien à eux.
  const Resultat r = lancer({"--format", "csv", "--modele", classe + "/alice/tp.c", classe});
  ASSERT_EQ(r.statut, 0);
  // The verdict stays at its highest level while the score and coverages fall to 0.0, so the model
  // file affects the figures and not the verdict.
  EXPECT_NE(r.sortie.find("0.0,0.0,Forte chance de plagiat,alice,bob,0.0,0.0,0.0,0.0,"),
            std::string::npos)
      << r.sortie;
}

TEST_F(ClasseCli, SoumissionsIllisiblesOuVides) {
  fichier("vide.c", "");
  mkdir(chemin("sans_c").c_str(), 0755);
  // The text would parse as C; the folder is rejected although it holds such a file, because of
  // the .txt name.
  fichier("sans_c/lisez-moi.txt", "int main() { }");
  const std::string alice = classe + "/alice";
  // Three of the four paths are unusable, which leaves alice alone and no pair to compare: status
  // 1 and nothing on standard output.
  Resultat r = lancer({alice, chemin("absent.c"), chemin("vide.c"), chemin("sans_c")});
  EXPECT_EQ(r.statut, 1);
  EXPECT_EQ(r.sortie, "");
  for (const std::string nom : {"absent.c", "vide.c", "sans_c"}) {
    EXPECT_NE(r.erreurs.find(chemin(nom)), std::string::npos) << nom;
  }
  // With two usable submissions left, the run succeeds and the absent one is merely reported on
  // standard error.
  r = lancer({alice, classe + "/bob", chemin("absent.c")});
  EXPECT_EQ(r.statut, 0);
  EXPECT_NE(r.sortie.find("2 soumissions, 1 paire ;"), std::string::npos) << r.sortie;
  EXPECT_NE(r.erreurs.find("écartée : " + chemin("absent.c")), std::string::npos);
}

TEST_F(ClasseCli, OptionsInvalides) {
  // Covers no argument, an unknown format, a threshold above 1, a decimal comma, zero threads, an
  // unknown option and an option whose value is missing at the end.
  const std::vector<std::vector<std::string>> cas = {
      {},
      {"--format", "xml", classe},
      {"--seuil", "2", classe},
      {"--seuil", "0,5", classe},
      {"-j", "0", classe},
      {"--inconnue", classe},
      {classe, "--html"},
  };
  for (const auto& arguments : cas) {
    const Resultat r = lancer(arguments);
    // Usage errors return 2, which keeps them apart from the status 1 given for unusable
    // submissions or a report that cannot be written.
    EXPECT_EQ(r.statut, 2) << (arguments.empty() ? "" : arguments[0]);
    EXPECT_NE(r.erreurs.find("usage : plagiat-classe"), std::string::npos);
    EXPECT_EQ(r.sortie, "");
  }
  // Requested help goes to standard output with status 0; after an error the same usage text goes
  // to standard error.
  const Resultat aide = lancer({"--help"});
  EXPECT_EQ(aide.statut, 0);
  EXPECT_EQ(aide.sortie.rfind("usage : plagiat-classe", 0), 0u);
}

TEST_F(ClasseCli, RapportHtmlAutonome) {
  const Resultat r = lancer({"--html", chemin("rapport.html"), "--seuil", "0.9", classe});
  ASSERT_EQ(r.statut, 0);
  const std::string page = contenu(chemin("rapport.html"));
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  // Six pairs exist, but the 0.9 threshold leaves a single row in the table.
  EXPECT_EQ(occurrences(page, "<tr class=\"paire\""), 1u);
  // Aucune ressource extérieure : ni feuille, ni script, ni image chargés d'ailleurs.
  for (const char* externe : {"<link", " src=", "http:", "https:", "@import"}) {
    EXPECT_EQ(page.find(externe), std::string::npos) << externe;
  }
  // The parent folder does not exist, so the report file cannot be created.
  const Resultat impossible = lancer({"--html", chemin("absent/rapport.html"), classe});
  EXPECT_EQ(impossible.statut, 1);
  EXPECT_NE(impossible.erreurs.find("rapport"), std::string::npos);
}

// Le rapport ouvert dans Chromium sans interface : le DOM une fois le script passé, et une
// capture d'écran gardée comme artefact du test.
TEST_F(ClasseCli, RapportDansLeNavigateur) {
  if (std::system("command -v chromium >/dev/null 2>&1") != 0) {
    // The mere presence of this variable, even with an empty value, turns a missing browser from a
    // skip into a failure.
    if (std::getenv("PLAGIAT_NAVIGATEUR_EXIGE") != nullptr) FAIL() << "chromium introuvable";
    GTEST_SKIP() << "chromium n'est pas installé";
  }
  const std::string page = chemin("rapport.html");
  ASSERT_EQ(lancer({"--html", page, "--seuil", "0.9", classe}).statut, 0);
  // The timeout ends a browser that hangs, with a non-zero status that fails the assertions on the
  // DOM dumps. The profile lives in the temporary folder, apart from the user's own.
  const std::string chromium =
      "timeout 120 chromium --headless --no-sandbox --disable-gpu "
      "--no-first-run --user-data-dir='" +
      chemin("profil") + "' ";
  // The fragment picks the view the page's script opens: pair 1 here, its blocks further down.
  const std::string adresse = "'file://" + page + "#paire-1'";
  ASSERT_EQ(std::system(
                (chromium + "--dump-dom " + adresse + " >'" + chemin("dom.html") + "' 2>/dev/null")
                    .c_str()),
            0);
  const std::string dom = contenu(chemin("dom.html"));
  // The closing quote is left out, unlike in the static page test, so the row still matches if it
  // carries further class names.
  EXPECT_EQ(occurrences(dom, "<tr class=\"paire"), 1u);
  EXPECT_NE(dom.find("<h2>Paire 1 : alice ~ bob (98.9 %, blocs 100 %)</h2>"), std::string::npos);
  // Les lignes des trois tuiles, de chaque côté : tp.c 12-29, 4-11 (la 12 est à la première)
  // et 31-36 ; src/tri.c 2-15, main.c 5-12 et 15-19.
  EXPECT_EQ(occurrences(dom, "class=\"ligne apparie\""), 18u + 8 + 6 + 14 + 8 + 5);
  // Index 0 is the first tile: 18 lines of tp.c (12-29) and 14 of src/tri.c (2-15), 32 in all.
  EXPECT_EQ(occurrences(dom, "data-appariement=\"0\""), 18u + 14);
  EXPECT_EQ(occurrences(dom, "class=\"tranche\""), 20u);  // la répartition des scores

  // La seconde vue : les trois paires de blocs, 9 + 14 + 6 lignes de chaque côté.
  ASSERT_EQ(std::system((chromium + "--dump-dom 'file://" + page + "#paire-1-blocs' >'" +
                         chemin("dom.html") + "' 2>/dev/null")
                            .c_str()),
            0);
  const std::string blocs = contenu(chemin("dom.html"));
  // 9 + 14 + 6 = 29 lines on each side, hence 58.
  EXPECT_EQ(occurrences(blocs, "class=\"ligne apparie\""), 58u);
  // The full attribute value is matched, so source lines with class "ligne apparie" are not
  // counted as cells.
  EXPECT_EQ(occurrences(blocs, " class=\"apparie\""), 3u);  // les cases de la matrice

  const std::string artefacts = PLAGIAT_ARTEFACTS;
  std::system(("mkdir -p '" + artefacts + "'").c_str());
  const std::string capture = artefacts + "/rapport_classe.png";
  // Without this removal, an image left by an earlier run would satisfy the checks below even if
  // no new capture were made.
  std::remove(capture.c_str());
  std::system((chromium + "--window-size=1280,1600 --screenshot='" + capture + "' " + adresse +
               " >/dev/null 2>&1")
                  .c_str());
  // Zeroed first, so that if stat fails the size reads 0 and the next check fails too.
  struct stat etat {};
  EXPECT_EQ(stat(capture.c_str(), &etat), 0);
  EXPECT_GT(etat.st_size, 10000);
}
