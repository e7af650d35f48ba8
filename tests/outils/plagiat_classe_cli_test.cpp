// Lance plagiat-classe sur des dossiers de soumissions, comme un enseignant, et ouvre son
// rapport HTML dans un navigateur sans interface.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "execution.hpp"
#include "manuel.hpp"
#include "sorties.hpp"

namespace {

const std::string classe = std::string(PLAGIAT_FIXTURES) + "/classe";

class ClasseCli : public DossierTemporaire {
 protected:
  Resultat lancer(const std::vector<std::string>& arguments) const {
    return lancerBinaire(PLAGIAT_BINAIRE_plagiat_classe, arguments);
  }
};

// bob recopie alice en deux fichiers (main.c, puis src/tri.c), fonctions déplacées, noms et
// mise en page changés : leurs flux ont 179 symboles chacun, tous couverts par trois tuiles
// (87, 52 et 40 symboles), dont aucune ne passe d'un fichier de bob à l'autre. Leurs blocs ont
// deux à deux la même structure.
// Un rapport d'un lancement précédent, que le suivant peut remplacer.
const std::string ancienRapport =
    "<!DOCTYPE html>\n<meta name=\"generator\" content=\"plagiat-classe\">\nancien\n";

const std::string copieAttendue =
    "1. 100,0 %  alice ~ bob\n"
    // La part de chaque texte dans les suites communes, et ses lignes dans les trois tuiles :
    // tp.c 15-29, 4-13, 31-37 ; src/tri.c 2-15, main.c 5-13 et 15-20.
    "    en commun : 100,0 % ~ 100,0 % des textes, 32 ~ 29 lignes\n"
    "    tp.c:15-29 ~ src/tri.c:2-15, 87 symboles\n"
    "    tp.c:4-13 ~ main.c:5-13, 52 symboles\n"
    "    tp.c:31-37 ~ main.c:15-20, 40 symboles\n"
    // La seule paire signalée fait le seul groupe.
    "\nGroupes : 1 groupe de soumissions dont chaque paire est signalée.\n"
    "\n1. alice, bob : 2 soumissions, 1 paire signalée, la plus faible à 100,0 %\n"
    "    100,0 %  alice ~ bob (rang 1)\n";

}  // namespace

TEST_F(ClasseCli, UnDossierParEtudiant) {
  // notes.txt n'est pas une soumission ; david.c en est une à lui seul.
  const Resultat r = lancer({"--seuil", "0.9", classe});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.sortie, "4 soumissions, 6 paires ; 1 atteint 90,0 %.\n\n" + copieAttendue);
  EXPECT_EQ(r.erreurs, "");
}

TEST_F(ClasseCli, NiLOrdreDesCheminsNiLeNombreDeFils) {
  const std::string a = classe + "/alice", b = classe + "/bob/", c = classe + "/carole",
                    d = classe + "/david.c";
  const Resultat r1 = lancer({"--format", "csv", "-j", "1", a, b, c, d});
  const Resultat r2 = lancer({"--format=csv", "-j", "7", d, c, b, a});
  EXPECT_EQ(r1.statut, 0);
  EXPECT_EQ(r1.sortie, r2.sortie);
  EXPECT_EQ(lignes(r1.sortie).size(), 7u);
  EXPECT_NE(r1.sortie.find(",100.0,100.0," + a + "," + classe + "/bob,"), std::string::npos);
}

TEST_F(ClasseCli, SchemaCsv) {
  const Resultat r = lancer({"--format", "csv", classe});
  ASSERT_EQ(r.statut, 0);
  const std::vector<std::string> l = lignes(r.sortie);
  ASSERT_EQ(l.size(), 7u);  // toutes les paires, quel que soit le seuil
  EXPECT_EQ(l[0],
            "rang,score,score_blocs,a,b,couverture_a,couverture_b,couverture_blocs_a_b,"
            "couverture_blocs_b_a,detection,tuiles,pavage,marques,sous_arbres,dependances,ecart,"
            "signalee");
  double precedent = 101;
  for (std::size_t k = 1; k < l.size(); ++k) {
    const std::vector<std::string> c = champs(l[k]);
    ASSERT_EQ(c.size(), 17u) << l[k];
    EXPECT_EQ(c[0], std::to_string(k));
    const double score = std::stod(c[1]);
    EXPECT_LE(score, precedent);
    // Le pavage : deux tiers de la plus grande couverture, un tiers de la plus petite, chacun
    // arrondi au dixième ; les cosinus des sacs de 0 à 100 ; seule la copie est signalée.
    const double ca = std::stod(c[5]), cb = std::stod(c[6]);
    EXPECT_NEAR(std::stod(c[11]), (2 * std::max(ca, cb) + std::min(ca, cb)) / 3, 0.051);
    for (std::size_t x = 12; x < 15; ++x) {
      EXPECT_GE(std::stod(c[x]), 0);
      EXPECT_LE(std::stod(c[x]), 100);
    }
    EXPECT_EQ(c[16], k == 1 ? "oui" : "non");
    EXPECT_EQ(std::stod(c[2]), std::min(std::stod(c[7]), std::stod(c[8])));
    precedent = score;
  }
  EXPECT_EQ(champs(l[1])[10],
            "tp.c:15-29 ~ src/tri.c:2-15, 87 symboles; tp.c:4-13 ~ main.c:5-13, 52 symboles; "
            "tp.c:31-37 ~ main.c:15-20, 40 symboles");
}

TEST_F(ClasseCli, SchemaJson) {
  const Resultat r = lancer({"--format", "json", classe});
  ASSERT_EQ(r.statut, 0);
  EXPECT_EQ(
      r.sortie.rfind("{\"soumissions\":[\"alice\",\"bob\",\"carole\",\"david.c\"],\"paires\":[", 0),
      0u);
  EXPECT_NE(r.sortie.find(
                "{\"rang\":1,\"a\":\"alice\",\"b\":\"bob\",\"score\":100,\"score_blocs\":100,"
                "\"couverture_a\":100,\"couverture_b\":100,\"couverture_blocs_a_b\":100,"
                "\"couverture_blocs_b_a\":100,\"verdict_de_plagiat\":\"Forte chance de plagiat\","
                "\"detection\":1,\"signalee\":true,\"signaux\":{\"pavage\":100,\"marques\":79.4,"
                "\"sous_arbres\":99.1,\"dependances\":97,\"ecart\":36.87},\"tuiles\":[{"
                "\"fichier_a\":\"tp.c\",\"lignes_a\":[15,29],\"fichier_b\":\"src/"
                "tri.c\",\"lignes_b\":[2,15],"
                "\"jetons\":87},"),
            std::string::npos);
  EXPECT_NE(r.sortie.find("\"blocs\":[{\"fichier_a\":\"tp.c\",\"lignes_a\":[16,29],\"fichier_b\":"
                          "\"src/tri.c\",\"lignes_b\":[2,15],\"similitude\":1},"),
            std::string::npos);
  // Une fois chaque clé par paire, avant les groupes.
  const std::string paires = r.sortie.substr(0, r.sortie.find("\n],\"groupes\":"));
  for (const char* cle : {"\"rang\":", "\"score\":", "\"score_blocs\":", "\"couverture_a\":",
                          "\"verdict_de_plagiat\":", "\"detection\":", "\"signalee\":",
                          "\"tuiles\":[", "\"blocs\":["}) {
    EXPECT_EQ(occurrences(paires, cle), 6u) << cle;
  }
  EXPECT_EQ(occurrences(r.sortie, "\"signalee\":true"), 1u);
  EXPECT_NE(r.sortie.find("\n],\"groupes\":[\n{\"membres\":[\"alice\",\"bob\"],"
                          "\"paires_signalees\":1,\"lien_le_plus_faible\":100,\"liens\":[{\"rang\":"
                          "1,\"a\":\"alice\","
                          "\"b\":\"bob\",\"score\":100}]}]}\n"),
            std::string::npos);
}

TEST_F(ClasseCli, ModeleExclu) {
  // Le code distribué ne compte plus : alice et bob n'ont plus rien à eux.
  const Resultat r = lancer({"--format", "csv", "--modele", classe + "/alice/tp.c", classe});
  ASSERT_EQ(r.statut, 0);
  EXPECT_NE(r.sortie.find("0.0,0.0,alice,bob,0.0,0.0,0.0,0.0,"), std::string::npos) << r.sortie;
}

TEST_F(ClasseCli, SoumissionsIllisiblesOuVides) {
  fichier("vide.c", "");
  mkdir(chemin("sans_c").c_str(), 0755);
  fichier("sans_c/lisez-moi.txt", "int main() { }");
  const std::string alice = classe + "/alice";
  Resultat r = lancer({alice, chemin("absent.c"), chemin("vide.c"), chemin("sans_c")});
  EXPECT_EQ(r.statut, 1);
  EXPECT_EQ(r.sortie, "");
  for (const std::string nom : {"absent.c", "vide.c", "sans_c"}) {
    EXPECT_NE(r.erreurs.find(chemin(nom)), std::string::npos) << nom;
  }
  r = lancer({alice, classe + "/bob", chemin("absent.c")});
  EXPECT_EQ(r.statut, 0);
  EXPECT_NE(r.sortie.find("2 soumissions, 1 paire ;"), std::string::npos) << r.sortie;
  EXPECT_NE(r.erreurs.find("écartée : " + chemin("absent.c")), std::string::npos);
}

// Avec --format json, une analyse arrêtée faute de deux soumissions lisibles écrit quand même
// un document JSON valide, qui dit pourquoi : le message, les lisibles, les écartées et leurs
// raisons, aucune paire. Le texte, lui, reste vide.
TEST_F(ClasseCli, JsonDitPourquoiSansDeuxSoumissions) {
  fichier("vide.c", "");
  mkdir(chemin("rien").c_str(), 0755);
  const std::string alice = classe + "/alice";
  const struct {
    std::vector<std::string> chemins;
    std::string attendu;  // ce que Python relit du document
  } cas[] = {
      {{alice, chemin("absent.c"), chemin("vide.c")},
       "il faut au moins deux soumissions lisibles, il y en a 1\n['" + alice + "']\n['" +
           chemin("absent.c") + "', '" + chemin("vide.c") + "']\n['" + chemin("absent.c") +
           " : fichier ou dossier absent', 'vide']\n[] []\n"},
      {{chemin("rien")},
       "il faut au moins deux soumissions lisibles, il y en a 0\n[]\n[]\n[]\n[] []\n"},
  };
  const std::string relire =
      "import json, sys\n"
      "d = json.load(open(sys.argv[1]))\n"
      "print(d['erreur'])\n"
      "print(d['soumissions'])\n"
      "print([e['nom'] for e in d.get('ecartees', [])])\n"
      "print([e['raison'] for e in d.get('ecartees', [])])\n"
      "print(d['paires'], d['groupes'])\n";
  ecrire(chemin("relire.py"), relire);
  for (const auto& c : cas) {
    std::vector<std::string> arguments = {"--format", "json"};
    arguments.insert(arguments.end(), c.chemins.begin(), c.chemins.end());
    const Resultat r = lancer(arguments);
    EXPECT_EQ(r.statut, 1) << c.chemins[0];
    ecrire(chemin("sortie.json"), r.sortie);
    const auto [lu, statut] =
        essai::sortieDe(std::string("'") + PLAGIAT_PYTHON + "' '" + chemin("relire.py") + "' '" +
                        chemin("sortie.json") + "'");
    EXPECT_EQ(statut, 0) << r.sortie;
    EXPECT_EQ(lu, c.attendu) << r.sortie;
    EXPECT_NE(r.erreurs.find("plagiat-classe : il faut au moins deux soumissions lisibles"),
              std::string::npos);
    arguments.erase(arguments.begin(), arguments.begin() + 2);
    EXPECT_EQ(lancer(arguments).sortie, "") << c.chemins[0];
  }
}

TEST_F(ClasseCli, OptionsInvalides) {
  const std::vector<std::vector<std::string>> cas = {
      {},
      {"--format", "xml", classe},
      // Un seuil n'est ni un pourcentage de 0 à 100 ni une part de 0 à 1.
      {"--seuil", "101", classe},
      {"--seuil", "-5", classe},
      {"--seuil", "80 %%", classe},
      {"--seuil", "%", classe},
      {"--seuil", "0.5.1", classe},
      {"-j", "0", classe},
      {"--inconnue", classe},
      {classe, "--html"},
  };
  for (const auto& arguments : cas) {
    const Resultat r = lancer(arguments);
    EXPECT_EQ(r.statut, 2) << (arguments.empty() ? "" : arguments[0]);
    EXPECT_NE(r.erreurs.find("usage : plagiat-classe"), std::string::npos);
    EXPECT_EQ(r.sortie, "");
  }
  const Resultat aide = lancer({"--help"});
  EXPECT_EQ(aide.statut, 0);
  EXPECT_EQ(aide.sortie.rfind("usage : plagiat-classe", 0), 0u);
  const Resultat version = lancer({"--version"});
  EXPECT_EQ(version.statut, 0);
  EXPECT_EQ(version.sortie, std::string("plagiat-classe ") + PLAGIAT_VERSION + "\n");
  // Une option inconnue propose la plus proche, si l'une s'en approche.
  const std::pair<std::string, std::string> proches[] = {
      {"--formt=csv", "option inconnue : --formt=csv (vouliez-vous dire --format ?)\n"},
      {"--sueil", "option inconnue : --sueil (vouliez-vous dire --seuil ?)\n"},
      {"--threshold", "option inconnue : --threshold\n"},
  };
  for (const auto& [option, message] : proches) {
    const Resultat r = lancer({option, classe});
    EXPECT_EQ(r.statut, 2) << option;
    EXPECT_EQ(r.erreurs.rfind("plagiat-classe : " + message + "usage : plagiat-classe", 0), 0u)
        << r.erreurs;
  }
}

TEST_F(ClasseCli, RapportHtmlAutonome) {
  const Resultat r = lancer({"--html", chemin("rapport.html"), "--seuil", "0.9", classe});
  ASSERT_EQ(r.statut, 0);
  const std::string page = contenu(chemin("rapport.html"));
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_EQ(occurrences(page, "<tr class=\"paire\""), 1u);
  // Aucune ressource extérieure : ni feuille, ni script, ni image chargés d'ailleurs.
  for (const char* externe : {"<link", " src=", "http:", "https:", "@import"}) {
    EXPECT_EQ(page.find(externe), std::string::npos) << externe;
  }
  const Resultat impossible = lancer({"--html", chemin("absent/rapport.html"), classe});
  EXPECT_EQ(impossible.statut, 1);
  EXPECT_NE(impossible.erreurs.find("rapport"), std::string::npos);
}

// Le rapport ouvert dans Chromium sans interface : le DOM une fois le script passé, et une
// capture d'écran gardée comme artefact du test.
TEST_F(ClasseCli, RapportDansLeNavigateur) {
  if (std::system("command -v chromium >/dev/null 2>&1") != 0) {
    if (std::getenv("PLAGIAT_NAVIGATEUR_EXIGE") != nullptr) FAIL() << "chromium introuvable";
    GTEST_SKIP() << "chromium n'est pas installé";
  }
  const std::string page = chemin("rapport.html");
  ASSERT_EQ(lancer({"--html", page, "--seuil", "0.9", classe}).statut, 0);
  const std::string chromium =
      "timeout 120 chromium --headless --no-sandbox --disable-gpu "
      "--no-first-run --user-data-dir='" +
      chemin("profil") + "' ";
  const std::string adresse = "'file://" + page + "#paire-1'";
  ASSERT_EQ(std::system(
                (chromium + "--dump-dom " + adresse + " >'" + chemin("dom.html") + "' 2>/dev/null")
                    .c_str()),
            0);
  const std::string dom = contenu(chemin("dom.html"));
  EXPECT_EQ(occurrences(dom, "<tr class=\"paire"), 1u);
  EXPECT_NE(dom.find("<h2>Paire 1 : <a href=\"#etudiant-0\">alice</a> ~ <a "
                     "href=\"#etudiant-1\">bob</a> (100,0 %)</h2>"),
            std::string::npos);
  // Les lignes des trois tuiles, de chaque côté : tp.c 15-29, 4-13 et 31-37 ; src/tri.c 2-15,
  // main.c 5-13 et 15-20.
  EXPECT_EQ(occurrences(dom, "class=\"ligne apparie\""), 15u + 10 + 7 + 14 + 9 + 6);
  EXPECT_EQ(occurrences(dom, "data-appariement=\"0\""), 15u + 14);
  EXPECT_EQ(occurrences(dom, "class=\"tranche\""), 20u);  // la répartition des scores

  // La seconde vue, à son adresse comme à celle d'avant (#paire-1-blocs) : les fonctions en face,
  // chacune de sa couleur des deux côtés.
  for (const char* vue : {"#paire-1-fonctions", "#paire-1-blocs"}) {
    ASSERT_EQ(std::system((chromium + "--dump-dom 'file://" + page + vue + "' >'" +
                           chemin("dom.html") + "' 2>/dev/null")
                              .c_str()),
              0);
    const std::string fonctions = contenu(chemin("dom.html"));
    EXPECT_NE(fonctions.find("<table class=\"suites fonctions\">"), std::string::npos) << vue;
    EXPECT_GT(occurrences(fonctions, "class=\"ligne apparie\""), 40u) << vue;
    EXPECT_EQ(occurrences(fonctions, "class=\"matrice\""), 0u) << vue;
  }

  const std::string artefacts = PLAGIAT_ARTEFACTS;
  std::system(("mkdir -p '" + artefacts + "'").c_str());
  const std::string capture = artefacts + "/rapport_classe.png";
  std::remove(capture.c_str());
  std::system((chromium + "--window-size=1280,1600 --screenshot='" + capture + "' " + adresse +
               " >/dev/null 2>&1")
                  .c_str());
  struct stat etat {};
  EXPECT_EQ(stat(capture.c_str(), &etat), 0);
  EXPECT_GT(etat.st_size, 10000);
}

// Ce que fait l'outil de ce qu'un utilisateur maladroit ou hostile lui donne.
namespace {

class ClasseHostile : public ClasseCli {
 protected:
  // Une copie de la classe des fixtures, qu'on peut modifier.
  std::string copieDeLaClasse() const {
    std::filesystem::copy(classe, chemin("classe"), std::filesystem::copy_options::recursive);
    return chemin("classe");
  }
  std::vector<std::string> temporaires() const {
    std::vector<std::string> t;
    for (const auto& e : std::filesystem::directory_iterator(dossier)) {
      if (e.path().filename().string().starts_with(".rapport.html.")) t.push_back(e.path());
    }
    return t;
  }
};

}  // namespace

TEST_F(ClasseHostile, RapportSurUneEntreeRefuse) {
  const std::string c = copieDeLaClasse();
  const std::string tp = contenu(c + "/alice/tp.c");
  ASSERT_EQ(symlink(c.c_str(), chemin("lien").c_str()), 0);
  fichier("modele.c", "int f(void) { return 1; }\n");
  const std::vector<std::vector<std::string>> cas = {
      {"--html", c + "/alice/tp.c", c},
      {"--html", c + "/rapport.c", c},
      {"--html", chemin("lien/bob/r.html"), c},
      {"--html=" + chemin("modele.c"), "--modele", chemin("modele.c"), c},
  };
  for (const auto& arguments : cas) {
    const Resultat r = lancer(arguments);
    EXPECT_EQ(r.statut, 2) << arguments[1];
    EXPECT_NE(r.erreurs.find("serait écrit sur une entrée ou dans un dossier d'entrée"),
              std::string::npos)
        << r.erreurs;
    EXPECT_EQ(r.sortie, "");
  }
  EXPECT_EQ(contenu(c + "/alice/tp.c"), tp);
  EXPECT_FALSE(std::filesystem::exists(c + "/rapport.c"));
  EXPECT_FALSE(std::filesystem::exists(c + "/bob/r.html"));
}

// Tué pendant qu'il écrit son rapport, l'outil laisse l'ancien intact.
TEST_F(ClasseHostile, RapportJamaisAMoitieEcrit) {
  // Des sources pleines de commentaires : vite comparées, longues à écrire dans la page.
  mkdir(chemin("grosse").c_str(), 0755);
  const std::string commentaires = repeter("// une ligne de commentaire assez longue\n", 8000);
  for (int k = 0; k < 40; ++k) {
    fichier("grosse/e" + std::to_string(k) + ".c",
            commentaires + contenu(classe + "/alice/tp.c") + "int g" + std::to_string(k) +
                "(void) { return " + std::to_string(k) + "; }\n");
  }
  const std::string cible = chemin("rapport.html");
  for (const int signal : {SIGTERM, SIGINT, SIGKILL}) {
    ecrire(cible, ancienRapport);
    const pid_t pid = fork();
    if (pid == 0) {
      const int nul = open("/dev/null", O_WRONLY);
      dup2(nul, 1);
      dup2(nul, 2);
      execl(PLAGIAT_BINAIRE_plagiat_classe, "plagiat-classe", "--tout", "--html", cible.c_str(),
            chemin("grosse").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    bool vu = false;
    int etat = 0;
    while (!vu && waitpid(pid, &etat, WNOHANG) == 0) vu = !temporaires().empty();
    if (vu) {
      kill(pid, signal);
      waitpid(pid, &etat, 0);
      EXPECT_TRUE(WIFSIGNALED(etat) && WTERMSIG(etat) == signal) << signal;
      EXPECT_EQ(contenu(cible), ancienRapport) << signal;
      // Le temporaire est effacé, sauf par SIGKILL qui ne laisse rien faire.
      if (signal != SIGKILL) {
        EXPECT_EQ(temporaires(), std::vector<std::string>{}) << signal;
      }
    }
    EXPECT_TRUE(vu) << "le temporaire n'a pas été vu pendant l'écriture, signal " << signal;
    for (const std::string& t : temporaires()) std::remove(t.c_str());
  }
  ASSERT_EQ(lancer({"--html", cible, chemin("grosse")}).statut, 0);
  const std::string page = contenu(cible);
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
  EXPECT_EQ(temporaires(), std::vector<std::string>{});
}

namespace {

// Ce qui passe dans un tube nommé, lu sur un fil pendant qu'un outil y écrit : le lecteur est
// là avant l'outil, qui n'attend donc pas pour l'ouvrir ; terminer() rend ce qui est passé
// une fois l'outil fini, qu'il ait ouvert le tube ou non.
class LecteurDeTube {
 public:
  explicit LecteurDeTube(const std::string& tube)
      : fd_(open(tube.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0) << tube;
    EXPECT_EQ(pipe2(reveil_, O_CLOEXEC), 0);
    fil_ = std::thread([this] { lire(); });
  }
  ~LecteurDeTube() {
    if (fil_.joinable()) terminer();
  }
  std::string terminer() {
    EXPECT_EQ(write(reveil_[1], "x", 1), 1);
    fil_.join();
    close(fd_);
    close(reveil_[0]);
    close(reveil_[1]);
    return recu_;
  }

 private:
  void lire() {
    char tampon[65536];
    for (;;) {
      pollfd attentes[] = {{fd_, POLLIN, 0}, {reveil_[0], POLLIN, 0}};
      poll(attentes, 2, -1);
      // Le tube ne dit la fin d'un écrivain qu'une fois qu'il en a eu un.
      const ssize_t n = read(fd_, tampon, sizeof tampon);
      if (n > 0) {
        recu_.append(tampon, static_cast<std::size_t>(n));
      } else if (n == 0 || attentes[1].revents != 0) {
        return;
      }
    }
  }

  int fd_;
  int reveil_[2] = {-1, -1};
  std::string recu_;
  std::thread fil_;
};

bool estUnePage(const std::string& texte) {
  return texte.rfind("<!DOCTYPE html>", 0) == 0 && texte.ends_with("</html>\n");
}

}  // namespace

// Un tube, un périphérique ou la sortie standard reçoivent la page sans être remplacés ; un
// lien reste un lien, et c'est le fichier qu'il désigne qui est remplacé.
TEST_F(ClasseHostile, RapportSurUnTubeUnPeripheriqueOuUnLien) {
  // Avec --html, la sortie standard a le bilan, puis la page quand elle y va.
  const auto bilan = [&](const std::string& page) {
    return "4 soumissions, 6 paires ; 1 atteint 90,0 %.\n\nLa paire à partir de 90,0 % :\n1. "
           "100,0 %  alice ~ bob\n\n1 groupe de soumissions dont chaque paire est signalée :\n1. "
           "alice, bob (la plus faible de ses paires à 100,0 %)\n\nRapport HTML écrit : " +
           page + "\n";
  };
  const std::string texte = bilan(chemin("sortie.html"));
  const auto verifier = [&](const std::string& nom, const Resultat& r) {
    EXPECT_EQ(r.statut, 0) << nom;
    EXPECT_EQ(r.erreurs, "") << nom;
    for (const auto& e : std::filesystem::directory_iterator(dossier)) {
      EXPECT_FALSE(e.path().filename().string().starts_with("." + nom + ".")) << e.path();
    }
  };
  const std::string tube = chemin("tube.html");
  ASSERT_EQ(mkfifo(tube.c_str(), 0600), 0);
  {
    LecteurDeTube lecteur(tube);
    verifier("tube.html", lancer({"--html", tube, "--seuil", "0.9", classe}));
    EXPECT_TRUE(estUnePage(lecteur.terminer()));
    EXPECT_EQ(std::filesystem::status(tube).type(), std::filesystem::file_type::fifo);
  }
  // Un périphérique, par un lien.
  ASSERT_EQ(symlink("/dev/null", chemin("nul.html").c_str()), 0);
  verifier("nul.html", lancer({"--html", chemin("nul.html"), "--seuil", "0.9", classe}));
  std::error_code ec;
  EXPECT_EQ(std::filesystem::read_symlink(chemin("nul.html"), ec), "/dev/null");
  EXPECT_EQ(std::filesystem::status("/dev/null").type(), std::filesystem::file_type::character);
  // La sortie standard, par un lien : un tube, puis un fichier ; la page suit le texte.
  ASSERT_EQ(symlink("/dev/stdout", chemin("sortie.html").c_str()), 0);
  ASSERT_EQ(mkfifo(chemin("sortie").c_str(), 0600), 0);
  {
    LecteurDeTube lecteur(chemin("sortie"));
    verifier("sortie.html",
             lancerBinaire(PLAGIAT_BINAIRE_plagiat_classe,
                           {"--html", chemin("sortie.html"), "--seuil", "0.9", classe},
                           chemin("sortie")));
    const std::string recu = lecteur.terminer();
    EXPECT_EQ(recu.substr(0, texte.size()), texte);
    EXPECT_TRUE(estUnePage(recu.substr(std::min(texte.size(), recu.size()))));
  }
  const Resultat versUnFichier =
      lancer({"--html", chemin("sortie.html"), "--seuil", "0.9", classe});
  verifier("sortie.html", versUnFichier);
  EXPECT_EQ(versUnFichier.sortie.substr(0, texte.size()), texte);
  EXPECT_TRUE(estUnePage(versUnFichier.sortie.substr(texte.size())));
  EXPECT_EQ(std::filesystem::read_symlink(chemin("sortie.html"), ec), "/dev/stdout");
  // Un lien vers un fichier ordinaire, puis un lien brisé : le fichier désigné est remplacé,
  // ou créé.
  mkdir(chemin("vrai").c_str(), 0755);
  fichier("vrai/rapport.html", ancienRapport);
  ASSERT_EQ(symlink("vrai/rapport.html", chemin("lien.html").c_str()), 0);
  ASSERT_EQ(symlink("vrai/neuf.html", chemin("brise.html").c_str()), 0);
  for (const auto& [lien, vrai] :
       {std::pair{"lien.html", "vrai/rapport.html"}, std::pair{"brise.html", "vrai/neuf.html"}}) {
    verifier(lien, lancer({"--html", chemin(lien), "--seuil", "0.9", classe}));
    EXPECT_TRUE(std::filesystem::is_symlink(chemin(lien))) << lien;
    EXPECT_TRUE(estUnePage(contenu(chemin(vrai)))) << vrai;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(chemin("vrai")), {}), 2);
}

// Une lecture qui échoue en chemin écarte la soumission au lieu d'en comparer une partie.
TEST_F(ClasseHostile, ErreurDeLectureEcarteLaSoumission) {
  const Resultat r = lancerBinaire(
      PLAGIAT_BINAIRE_plagiat_classe, {"--seuil", "0.9", classe}, std::nullopt, std::nullopt,
      {std::string("LD_PRELOAD=") + PLAGIAT_ECHEC_LECTURE, "PLAGIAT_ECHEC_SUR=/carole/",
       "ASAN_OPTIONS=verify_asan_link_order=0"});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.erreurs, "plagiat-classe : soumission écartée : carole (" + classe +
                           "/carole/tp.c : erreur d'entrée-sortie)\n");
  EXPECT_EQ(r.sortie,
            "3 soumissions, 3 paires ; 1 atteint 90,0 %. 1 soumission écartée : carole.\n\n" +
                copieAttendue);
}

TEST_F(ClasseHostile, MemoireInsuffisante) {
#ifdef PLAGIAT_SANITISE
  GTEST_SKIP() << "les sanitizers réservent un grand espace d'adressage";
#endif
  const std::string c = copieDeLaClasse();
  fichier("classe/gros.c",
          repeter("int f(int x) { while (x > 0) { x = x - 1; } return x; }\n", 1'000'000));
  const Resultat r =
      lancerBinaire(PLAGIAT_BINAIRE_plagiat_classe,
                    {"--taille-max", "100", "-j", "4", "--html", chemin("r.html"), c}, std::nullopt,
                    rlim_t{600} << 20);
  EXPECT_EQ(r.statut, 1);
  EXPECT_EQ(r.erreurs.rfind("plagiat-classe : mémoire insuffisante pendant ", 0), 0u) << r.erreurs;
  EXPECT_FALSE(std::filesystem::exists(chemin("r.html")));
}

// En listant un dossier, un tube n'est pas ouvert : il bloquerait ; nommé seul, il se lit.
TEST_F(ClasseHostile, TubesEtCeQuiNEstPasUnFichier) {
  const std::string c = copieDeLaClasse();
  ASSERT_EQ(mkfifo((c + "/tube.c").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((c + "/alice/tube.c").c_str(), 0600), 0);
  ASSERT_EQ(symlink((c + "/tube.c").c_str(), (c + "/lien.c").c_str()), 0);
  const Resultat r = lancer({"--seuil", "0.9", c});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.sortie, "4 soumissions, 6 paires ; 1 atteint 90,0 %.\n\n" + copieAttendue);
  for (const char* nom : {"/tube.c", "/alice/tube.c", "/lien.c"}) {
    EXPECT_NE(r.erreurs.find("ignoré, pas un fichier ordinaire : " + c + nom), std::string::npos)
        << nom;
  }
}

// Une soumission trop grosse est écartée sans couler la classe ; une paire trop longue
// s'arrête à sa borne et le dit.
TEST_F(ClasseHostile, TaillesEtTravailBornes) {
  const std::string c = copieDeLaClasse();
  ecrire(c + "/gros.c", "");
  ASSERT_EQ(truncate((c + "/gros.c").c_str(), off_t{2} << 30), 0);  // 2 Gio de NUL, creux
  const Resultat r = lancer({"--seuil", "0.9", c});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.erreurs,
            "plagiat-classe : soumission écartée : gros.c (plus de 8\u202f000\u202f000 octets de "
            "source (--taille-max))\n");
  EXPECT_NE(r.sortie.find("1 soumission écartée : gros.c."), std::string::npos);
  std::filesystem::remove(c + "/gros.c");

  // Deux blocs énormes de longueurs différentes : leur seule comparaison dépasse la borne.
  fichier("long1.c", "void f() {" + repeter(" x = 1;", 300'000) + " }\n");
  fichier("long2.c", "void f() {" + repeter(" x = 1;", 600'000) + " }\n");
  const Resultat l = lancer({"--format", "csv", chemin("long1.c"), chemin("long2.c")});
  EXPECT_EQ(l.statut, 0);
  EXPECT_NE(l.erreurs.find("paire " + chemin("long1.c") + " ~ " + chemin("long2.c") +
                           " arrêtée à la borne de travail"),
            std::string::npos)
      << l.erreurs;
}

// Un sous-dossier illisible écarte sa soumission au lieu de changer son score sans un mot.
TEST_F(ClasseHostile, SousDossierIllisible) {
  const std::string c = copieDeLaClasse();
  mkdir((c + "/alice/sub").c_str(), 0755);
  fichier("classe/alice/sub/aide.c", "int aide(void) { return 2; }\n");
  chmod((c + "/alice/sub").c_str(), 0);
  std::vector<std::string> arguments = {PLAGIAT_BINAIRE_plagiat_classe, "--seuil", "0.9", c};
  const char* binaire = PLAGIAT_BINAIRE_plagiat_classe;
  if (geteuid() == 0) {
    // root lit tout : l'outil tourne comme nobody, qui peut traverser le dossier du test.
    chmod(dossier.c_str(), 0755);
    binaire = "/usr/bin/setpriv";
    arguments[0] = copieLancable(PLAGIAT_BINAIRE_plagiat_classe);
    arguments.insert(arguments.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups"});
  } else {
    arguments.erase(arguments.begin());
  }
  const Resultat r = lancerBinaire(binaire, arguments);
  chmod((c + "/alice/sub").c_str(), 0755);
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.erreurs, "plagiat-classe : soumission écartée : alice (dossier illisible : " + c +
                           "/alice/sub (permission refusée))\n");
  EXPECT_EQ(r.sortie.rfind("3 soumissions, 3 paires ; 0 atteint 90,0 %. 1 soumission écartée : "
                           "alice.\n",
                           0),
            0u)
      << r.sortie;
}

// Des noms hostiles ou mal codés : chaque sortie reste de l'UTF-8 valide, ne forge aucune
// ligne, et le CSV ne contient aucune formule.
TEST_F(ClasseHostile, NomsHostiles) {
  mkdir(chemin("h").c_str(), 0755);
  const std::string source = contenu(classe + "/alice/tp.c");
  for (const char* nom : {"=HYPERLINK(\"http-x\").c", "+a.c", "r\xe9sum\xe9.c", "deux\nlignes.c"}) {
    fichier(std::string("h/") + nom, source);
  }
  const Resultat t = lancer({"--tout", chemin("h")});
  ASSERT_EQ(t.statut, 0);
  EXPECT_NE(t.sortie.find("  +a.c ~ =HYPERLINK(\"http-x\").c\n"), std::string::npos) << t.sortie;
  EXPECT_NE(t.sortie.find("  deux\\nlignes.c ~ r\xc3\xa9sum\xc3\xa9.c\n"), std::string::npos);
  // Le résumé, puis pour chacune des 6 paires une ligne vide, la sienne, ce qu'elle a en commun,
  // celle de sa tuile ;
  // les quatre copies identiques, signalées, font ensuite un groupe : une ligne vide, son
  // titre, une ligne vide, ses membres et ses six paires.
  EXPECT_EQ(lignes(t.sortie).size(), 1u + 6 * 4 + 10);
  EXPECT_NE(t.sortie.find(
                "\n1. +a.c, =HYPERLINK(\"http-x\").c, deux\\nlignes.c, r\xc3\xa9sum\xc3\xa9.c : "
                "4 soumissions, 6 paires signalées, la plus faible à 100,0 %\n"),
            std::string::npos);

  const Resultat c = lancer({"--format", "csv", chemin("h")});
  ASSERT_EQ(c.statut, 0);
  EXPECT_NE(c.sortie.find(",'+a.c,\"'=HYPERLINK(\"\"http-x\"\").c\","), std::string::npos)
      << c.sortie;
  // Un nom en Latin-1 est lu comme du Windows-1252 dès la lecture : chaque sortie le montre tel
  // que la sortie texte, sans le confondre avec un autre.
  EXPECT_NE(c.sortie.find(",\"deux\nlignes.c\",r\xc3\xa9sum\xc3\xa9.c,"), std::string::npos);
  const Resultat j = lancer({"--format", "json", chemin("h")});
  EXPECT_NE(j.sortie.find("\"deux\\nlignes.c\",\"r\xc3\xa9sum\xc3\xa9.c\""), std::string::npos);
}

// Sur l'erreur standard aussi, un nom ne commande pas le terminal et ne forge aucune ligne :
// ce que la découverte laisse de côté, un modèle illisible, un rapport refusé.
TEST_F(ClasseHostile, NomsHostilesSurLErreurStandard) {
  const std::string c = copieDeLaClasse();
  ASSERT_EQ(mkfifo((c + "/tube\x1b[1m.c").c_str(), 0600), 0);
  const Resultat r = lancer({c});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.erreurs,
            "plagiat-classe : ignoré, pas un fichier ordinaire : " + c + "/tube\\x1B[1m.c\n");
  const std::string sujet = chemin("sujet\x1b]0;x\x07.c");
  const Resultat m = lancer({"--modele", sujet, c});
  EXPECT_EQ(m.statut, 2);
  EXPECT_EQ(m.erreurs.rfind(
                "plagiat-classe : modèle illisible : " + chemin("sujet\\x1B]0;x\\x07.c") + " (" +
                    chemin("sujet\\x1B]0;x\\x07.c") + " : fichier ou dossier absent)\nusage : ",
                0),
            0u)
      << m.erreurs;
  const std::string entree = c + "/alice\nfaux";
  std::filesystem::rename(c + "/alice", entree);
  const Resultat h = lancer({"--html", entree + "/r.html", c});
  EXPECT_EQ(h.statut, 2);
  EXPECT_EQ(h.erreurs.rfind("plagiat-classe : le rapport " + c +
                                "/alice\\nfaux/r.html serait "
                                "écrit sur une entrée ou dans un dossier d'entrée : " +
                                c + "\n",
                            0),
            0u)
      << h.erreurs;
}

// Un lien qui sort du dossier d'un étudiant n'est pas lu : ni la copie d'un autre étudiant, ni
// un fichier du système ne passent dans le rapport. Un lien qui reste dans son dossier se lit,
// et il est nommé.
TEST_F(ClasseHostile, LiensDansUneSoumission) {
  const std::string c = copieDeLaClasse();
  std::filesystem::create_directories(c + "/carol");
  ASSERT_EQ(symlink("../alice/tp.c", (c + "/carol/tp.c").c_str()), 0);
  std::filesystem::create_directories(c + "/mallory");
  fichier("classe/mallory/tp.c", contenu(classe + "/carole/tp.c"));
  ASSERT_EQ(symlink("/etc/passwd", (c + "/mallory/secret.h").c_str()), 0);
  ASSERT_EQ(symlink("tp.c", (c + "/carole/copie.h").c_str()), 0);
  const Resultat r = lancer({"--format", "json", "--html", chemin("r.html"), c});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.erreurs,
            "plagiat-classe : soumission écartée : carol (aucun fichier .c ni .h (mis de côté : "
            "tp.c))\n"
            "plagiat-classe : lien symbolique lu dans carole : copie.h (vers tp.c, dans la "
            "soumission)\n"
            "plagiat-classe : mis de côté dans mallory : secret.h (lien symbolique qui sort de la "
            "soumission, ignoré)\n");
  EXPECT_EQ(r.sortie.rfind("{\"soumissions\":[\"alice\",\"bob\",\"carole\",\"david.c\","
                           "\"mallory\"],",
                           0),
            0u)
      << r.sortie.substr(0, 200);
  EXPECT_NE(r.sortie.find("{\"soumission\":\"mallory\",\"fichier\":\"secret.h\",\"raison\":"
                          "\"lien symbolique qui sort de la soumission, ignoré\"}"),
            std::string::npos);
  for (const std::string& sortie : {r.sortie, contenu(chemin("r.html"))}) {
    EXPECT_EQ(sortie.find("root:"), std::string::npos);
  }
}

// Des noms qui ne diffèrent que par leurs accents, écrits en Latin-1 : lus comme du Windows-1252
// dès la lecture, ils restent distincts dans chaque sortie, comme dans la sortie texte.
TEST_F(ClasseHostile, NomsLatin1Distincts) {
  const std::string source = contenu(classe + "/alice/tp.c");
  for (const char* nom : {"h/\xe9l\xe8ve", "h/\xe8l\xe9ve", "h/bob"}) {
    std::filesystem::create_directories(chemin(nom));
    fichier(std::string(nom) + "/tp.c", source);
  }
  const Resultat t = lancer({"--tout", chemin("h")});
  EXPECT_NE(t.sortie.find("  èléve ~ élève\n"), std::string::npos) << t.sortie;
  const Resultat c = lancer({"--format", "csv", chemin("h")});
  EXPECT_NE(c.sortie.find(",bob,èléve,"), std::string::npos) << c.sortie;
  EXPECT_NE(c.sortie.find(",bob,élève,"), std::string::npos) << c.sortie;
  EXPECT_NE(c.sortie.find(",èléve,élève,"), std::string::npos) << c.sortie;
  const Resultat j = lancer({"--format", "json", "--html", chemin("r.html"), chemin("h")});
  EXPECT_EQ(j.sortie.rfind("{\"soumissions\":[\"bob\",\"èléve\",\"élève\"],", 0), 0u);
  const std::string page = contenu(chemin("r.html"));
  EXPECT_NE(page.find("èléve"), std::string::npos);
  EXPECT_NE(page.find("élève"), std::string::npos);
  EXPECT_EQ(page.find("\xef\xbf\xbd"), std::string::npos);  // aucun U+FFFD
}

// Le CSV ouvert par un tableur réglé sur ";" (en français) ou sur la tabulation : il coupe
// chaque ligne à ce séparateur, guillemets ou non, et aucune cellule ne commence une formule.
TEST_F(ClasseHostile, CsvSansFormuleAvecUnAutreSeparateur) {
  mkdir(chemin("h").c_str(), 0755);
  const std::string source = contenu(classe + "/alice/tp.c");
  for (const char* nom : {"x;=2+3;.c", "y\t@SOMME(A1).c", "z,-1;+2.c"}) {
    fichier(std::string("h/") + nom, source);
  }
  const Resultat c = lancer({"--format", "csv", chemin("h")});
  ASSERT_EQ(c.statut, 0);
  EXPECT_NE(c.sortie.find(",x;'=2+3;.c,"), std::string::npos) << c.sortie;
  EXPECT_NE(c.sortie.find(",\"z,'-1;'+2.c\","), std::string::npos) << c.sortie;
  for (const char separateur : {';', '\t'}) {
    for (const std::string& ligne : lignes(c.sortie)) {
      std::size_t debut = 0;
      for (std::size_t fin; debut <= ligne.size(); debut = fin + 1) {
        fin = std::min(ligne.find(separateur, debut), ligne.size());
        std::string cellule = ligne.substr(debut, fin - debut);
        if (cellule.starts_with('"')) cellule.erase(0, 1);
        EXPECT_TRUE(cellule.empty() ||
                    std::string_view("=+-@").find(cellule[0]) == std::string_view::npos)
            << cellule << " dans " << ligne;
      }
    }
  }
}

// Sans bloc complet, le score de détection n'est pas un nombre : un champ CSV vide, null en
// JSON.
TEST_F(ClasseHostile, DetectionSansBloc) {
  const std::string a = fichier("a.c", "int a;\nint b;\n");
  const std::string b = fichier("b.c", "int c;\n");
  const Resultat c = lancer({"--format", "csv", a, b});
  ASSERT_EQ(c.statut, 0);
  // Ni fonction ni littéral : des sacs qui ne pèsent rien, sans valeur ; rien de commun, 0.
  EXPECT_EQ(lignes(c.sortie)[1], "1,0.0,0.0," + a + "," + b + ",0.0,0.0,0.0,0.0,,,0.0,,,,0,non");
  const Resultat j = lancer({"--format", "json", a, b});
  EXPECT_NE(j.sortie.find(",\"detection\":null,"), std::string::npos);
}

TEST_F(ClasseHostile, OptionsRefuseesAvantTout) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cas = {
      {{"--modele", chemin("sujet_typo.c"), classe},
       "modèle illisible : " + chemin("sujet_typo.c") + " (" + chemin("sujet_typo.c") +
           " : fichier ou dossier absent)"},
      {{"--html=", classe}, "chemin vide après --html"},
      {{"--html", "", classe}, "chemin vide après --html"},
      {{"--taille-max", "0", classe}, "taille invalide : 0"},
      {{"-j=0", classe}, "nombre de fils invalide : 0"},
  };
  for (const auto& [arguments, message] : cas) {
    const Resultat r = lancer(arguments);
    EXPECT_EQ(r.statut, 2) << message;
    EXPECT_NE(r.erreurs.find("plagiat-classe : " + message), std::string::npos) << r.erreurs;
    EXPECT_EQ(r.sortie, "");
  }
}

TEST_F(ClasseHostile, OptionsAuxValeursLimites) {
  // "-0" est 0 ; -j=N comme --seuil=S.
  const Resultat r = lancer({"--seuil", "-0", "-j=3", "--taille-max=1", classe});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(lignes(r.sortie)[0], "4 soumissions, 6 paires ; 6 atteignent 0,0 %.");
  // Une écriture impossible dit pourquoi.
  const Resultat e = lancer({"--html", chemin("absent/r.html"), classe});
  EXPECT_EQ(e.statut, 1);
  EXPECT_NE(e.erreurs.find("écriture impossible du rapport " + chemin("absent/r.html") +
                           " (fichier ou dossier absent)"),
            std::string::npos)
      << e.erreurs;
}

TEST_F(ClasseCli, ManuelEtCompletion) {
  const Resultat aide = lancer({"--help"});
  ASSERT_EQ(aide.statut, 0);
  essai::verifierManuelEtCompletion("plagiat-classe", aide.sortie, "_plagiat_classe");
  const std::string script = std::string(PLAGIAT_RACINE) + "/completion/plagiat-classe";
  const struct {
    std::vector<std::string> mots;
    std::vector<std::string> propositions;
  } cas[] = {
      {{"plagiat-classe", "--for"}, {"--format", "--force"}},
      {{"plagiat-classe", "--form"}, {"--format"}},
      {{"plagiat-classe", "--format", ""}, {"texte", "csv", "json"}},
      {{"plagiat-classe", "--format", "c"}, {"csv"}},
      {{"plagiat-classe", "--format=j"}, {"--format=json"}},
      {{"plagiat-classe", "--t"}, {"--tout", "--taille-max"}},
      {{"plagiat-classe", "--seuil", ""}, {}},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(essai::completer(script, "_plagiat_classe", c.mots), c.propositions) << c.mots.back();
  }
}

// Des arguments inversés (--html devoir.zip dossier/) ne remplacent pas un fichier qui n'est pas
// un rapport : le statut 2 avant tout travail, le fichier intact ; un ancien rapport, un fichier
// vide ou --force se remplacent.
TEST_F(ClasseHostile, RapportNeRemplacePasCeQuiNEnEstPasUn) {
  const std::string devoir = fichier("devoir.zip", "PK\x03\x04 un export");
  const Resultat r = lancer({"--html", devoir, classe});
  EXPECT_EQ(r.statut, 2);
  EXPECT_EQ(r.sortie, "");
  EXPECT_EQ(r.erreurs.rfind("plagiat-classe : le rapport " + devoir +
                                " remplacerait un fichier qui n'est pas un rapport de "
                                "plagiat-classe (--force le remplace)\nusage : ",
                            0),
            0u)
      << r.erreurs;
  EXPECT_EQ(contenu(devoir), "PK\x03\x04 un export");
  for (const std::string& avant : {ancienRapport, std::string()}) {
    const std::string page = fichier("page.html", avant);
    EXPECT_EQ(lancer({"--html", page, classe}).statut, 0);
    EXPECT_TRUE(contenu(page).starts_with("<!DOCTYPE html>"));
  }
  EXPECT_EQ(lancer({"--force", "--html", devoir, classe}).statut, 0);
  EXPECT_TRUE(contenu(devoir).starts_with("<!DOCTYPE html>"));
}
