// Trouver les soumissions d'une classe sous les chemins donnés, et lire leurs fichiers.
#include "classe/entree/depot.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "conteneurs.hpp"
#include "execution.hpp"

using namespace plagiat;
using essai::Membre;

namespace {

class Depot : public DossierTemporaire {
 protected:
  mutable std::ostringstream erreurs;

  void dossiers(std::initializer_list<const char*> noms) const {
    for (const char* nom : noms) mkdir(chemin(nom).c_str(), 0755);
  }
};

std::vector<std::string> noms(const std::vector<SoumissionALire>& liste) {
  std::vector<std::string> n;
  for (const SoumissionALire& s : liste) n.push_back(s.nom);
  return n;
}

std::vector<std::string> fichiers(const SoumissionALire& s) {
  std::vector<std::string> f;
  for (const auto& [chemin, nom] : s.fichiers) f.push_back(nom);
  return f;
}

std::vector<std::string> identifiants(const std::vector<SoumissionALire>& liste) {
  std::vector<std::string> n;
  for (const SoumissionALire& s : liste) n.push_back(s.identifiant);
  return n;
}

// Les fichiers lus d'une soumission venue d'une archive, ou pourquoi elle est écartée.
std::vector<std::string> lus(const SoumissionALire& s) {
  if (!s.lue) return {"pas encore lue"};
  if (!s.lue->ecartee.empty()) return {"écartée : " + s.lue->ecartee};
  std::vector<std::string> f;
  for (const auto& [nom, texte] : s.lue->fichiers) f.push_back(nom);
  return f;
}

std::vector<std::string> misDeCote(const std::vector<MisDeCote>& liste) {
  std::vector<std::string> m;
  for (const MisDeCote& x : liste) m.push_back(x.soumission + "|" + x.fichier + "|" + x.raison);
  return m;
}

}  // namespace

TEST_F(Depot, UnSeulDossierUneSoumissionParEntree) {
  // Un dossier par étudiant (sous-dossiers compris) ou un .c par étudiant ; les entrées
  // cachées et ce qui n'est pas du C ne sont pas des soumissions.
  dossiers({"classe", "classe/zoe", "classe/zoe/src", "classe/bob", "classe/.git"});
  fichier("classe/zoe/main.c", "int main() {}");
  fichier("classe/zoe/src/tri.c", "void t() {}");
  fichier("classe/zoe/src/tri.h", "void t();");
  fichier("classe/zoe/lisez-moi.txt", "");
  fichier("classe/zoe/B.c", "");
  fichier("classe/bob/tp.c", "");
  fichier("classe/alice.c", "");
  fichier("classe/notes.txt", "");
  fichier("classe/.cache.c", "");
  fichier("classe/.git/config.c", "");
  const std::vector<SoumissionALire> l =
      soumissionsDesignees({chemin("classe")}, erreurs).soumissions;
  EXPECT_EQ(noms(l), (std::vector<std::string>{"alice.c", "bob", "zoe"}));
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(fichiers(l[0]), std::vector<std::string>{"alice.c"});
  EXPECT_EQ(l[0].fichiers[0].first, chemin("classe/alice.c"));
  // Les fichiers d'une soumission, dans l'ordre de leurs noms, octet par octet.
  EXPECT_EQ(fichiers(l[2]), (std::vector<std::string>{"B.c", "main.c", "src/tri.c", "src/tri.h"}));
  EXPECT_EQ(l[2].fichiers[2].first, chemin("classe/zoe/src/tri.c"));
}

TEST_F(Depot, PlusieursChemins) {
  // Chaque chemin est une soumission, nommée par lui, même un dossier seul parmi d'autres.
  dossiers({"zoe", "zoe/src"});
  fichier("zoe/src/a.c", "");
  fichier("alice.c", "");
  const std::vector<SoumissionALire> l =
      soumissionsDesignees({chemin("zoe") + "/", chemin("alice.c"), chemin("absent.c")}, erreurs)
          .soumissions;
  EXPECT_EQ(noms(l),
            (std::vector<std::string>{chemin("absent.c"), chemin("alice.c"), chemin("zoe")}));
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(fichiers(l[0]), std::vector<std::string>{"absent.c"});
  EXPECT_EQ(fichiers(l[2]), std::vector<std::string>{"src/a.c"});
  // Un seul chemin qui n'est pas un dossier : une soumission.
  EXPECT_EQ(noms(soumissionsDesignees({chemin("alice.c")}, erreurs).soumissions),
            std::vector<std::string>{chemin("alice.c")});
}

TEST_F(Depot, LireFichiers) {
  // Tous les octets d'un fichier lisible, NUL compris ; un vide laissé de côté sans mot dire.
  const std::string texte("int a;\0int b;\n", 14);
  fichier("a.c", texte);
  fichier("vide.c", "");
  const SoumissionALire s{"zoe", {{chemin("a.c"), "a.c"}, {chemin("vide.c"), "vide.c"}}, {}};
  const SoumissionLue lue = lireFichiers(s);
  EXPECT_EQ(lue.ecartee, "");
  ASSERT_EQ(lue.fichiers.size(), 1u);
  EXPECT_EQ(lue.fichiers[0].first, "a.c");
  EXPECT_EQ(lue.fichiers[0].second, texte);
}

// Une soumission qui ne se lit pas entière est écartée avec sa raison : en comparer une partie
// fausserait ses scores.
TEST_F(Depot, SoumissionsEcartees) {
  fichier("a.c", "int a;");
  fichier("vide.c", "");
  fichier("gros.c", std::string(2000, 'x'));
  const struct {
    const char* nom;
    SoumissionALire s;
    std::size_t tailleMax;
    std::string raison;
  } cas[] = {
      {"fichier absent",
       {"zoe", {{chemin("a.c"), "a.c"}, {chemin("absent.c"), "absent.c"}}, {}},
       tailleMaxParDefaut,
       chemin("absent.c") + " : fichier ou dossier absent"},
      {"aucun fichier", {"zoe", {}, {}}, tailleMaxParDefaut, "aucun fichier .c ni .h"},
      {"que des vides", {"zoe", {{chemin("vide.c"), "vide.c"}}, {}}, tailleMaxParDefaut, "vide"},
      {"trop gros en tout",
       {"zoe", {{chemin("a.c"), "a.c"}, {chemin("gros.c"), "gros.c"}}, {}},
       2000,
       "plus de 2\u202f000 octets de source (--taille-max)"},
      {"déjà écartée à la découverte",
       {"zoe", {{chemin("a.c"), "a.c"}}, "dossier illisible : x"},
       tailleMaxParDefaut,
       "dossier illisible : x"},
  };
  for (const auto& c : cas) {
    const SoumissionLue lue = lireFichiers(c.s, c.tailleMax);
    EXPECT_EQ(lue.ecartee, c.raison) << c.nom;
    EXPECT_TRUE(lue.fichiers.empty()) << c.nom;
  }
}

// En listant un dossier, seuls les fichiers ordinaires sont lus : un tube bloquerait.
TEST_F(Depot, SourcesQuiNeSontPasDesFichiersOrdinaires) {
  dossiers({"classe", "classe/zoe"});
  fichier("classe/zoe/a.c", "int a;");
  ASSERT_EQ(mkfifo(chemin("classe/tube.c").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(chemin("classe/zoe/tube.c").c_str(), 0600), 0);
  ASSERT_EQ(symlink("tube.c", chemin("classe/lien.c").c_str()), 0);
  const std::vector<SoumissionALire> l =
      soumissionsDesignees({chemin("classe")}, erreurs).soumissions;
  EXPECT_EQ(noms(l), std::vector<std::string>{"zoe"});
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(fichiers(l[0]), std::vector<std::string>{"a.c"});
  for (const char* nom : {"classe/tube.c", "classe/lien.c", "classe/zoe/tube.c"}) {
    EXPECT_NE(erreurs.str().find("ignoré, pas un fichier ordinaire : " + chemin(nom)),
              std::string::npos)
        << nom;
  }
  // Nommé sur la ligne de commande, un tube se lit.
  EXPECT_EQ(fichiers(soumissionsDesignees({chemin("classe/tube.c")}, erreurs).soumissions[0]),
            std::vector<std::string>{"tube.c"});
}

TEST_F(Depot, SousDossierIllisible) {
  dossiers({"zoe", "zoe/sub"});
  fichier("zoe/a.c", "int a;");
  fichier("zoe/sub/b.c", "int b;");
  chmod(chemin("zoe/sub").c_str(), 0);
  const std::string attendu = "dossier illisible : " + chemin("zoe/sub") + " (permission refusée)";
  if (geteuid() != 0) {
    EXPECT_EQ(depuisDossier("zoe", chemin("zoe"), erreurs).ecartee, attendu);
  } else {
    // root lit tout : la découverte se fait dans un processus fils devenu nobody.
    chmod(dossier.c_str(), 0755);
    const pid_t pid = fork();
    if (pid == 0) {
      std::ostringstream e;
      const bool juste = setgid(65534) == 0 && setuid(65534) == 0 &&
                         depuisDossier("zoe", chemin("zoe"), e).ecartee == attendu;
      _exit(juste ? 0 : 1);
    }
    int etat = 0;
    waitpid(pid, &etat, 0);
    EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0);
  }
  chmod(chemin("zoe/sub").c_str(), 0755);
}

// Un rapport ne s'écrit ni sur une entrée ni dans un dossier d'entrée, quel que soit le chemin
// qui y mène.
TEST_F(Depot, EntreeTouchee) {
  dossiers({"classe", "classe/alice", "ailleurs"});
  fichier("classe/alice/tp.c", "");
  fichier("modele.c", "");
  ASSERT_EQ(symlink(chemin("classe").c_str(), chemin("lien").c_str()), 0);
  const std::vector<std::string> entrees = {chemin("classe"), chemin("modele.c")};
  const struct {
    std::string cible;
    std::string touchee;
  } cas[] = {
      {chemin("classe/alice/tp.c"), chemin("classe")},
      {chemin("classe/rapport.html"), chemin("classe")},
      {chemin("lien/alice/nouveau.html"), chemin("classe")},
      {chemin("ailleurs/../classe/r.html"), chemin("classe")},
      {chemin("modele.c"), chemin("modele.c")},
      {chemin("rapport.html"), ""},
      {chemin("ailleurs/rapport.html"), ""},
      {chemin("absent/rapport.html"), ""},
  };
  for (const auto& c : cas) EXPECT_EQ(entreeTouchee(c.cible, entrees), c.touchee) << c.cible;
  // Un fichier donné seul est une entrée, un lien vers lui aussi.
  ASSERT_EQ(symlink(chemin("modele.c").c_str(), chemin("lien.c").c_str()), 0);
  EXPECT_EQ(entreeTouchee(chemin("lien.c"), entrees), chemin("modele.c"));
}

// L'export d'un devoir par une plateforme : un dossier par étudiant et par type de rendu, nommé
// NOM_ID_assignsubmission_TYPE_, ou un fichier NOM_ID_assignsubmission_TYPE_FICHIER.
TEST_F(Depot, ArchiveDUnExportDePlateforme) {
  const std::string rendu = essai::archive("zip", {{"main.c", "int main;\n"}});
  const std::string bob = essai::archive("tar.gz", {{"bob/tp.c", "int bob;\n"}});
  const std::string c = "int f(void) { return 1; }\n";
  const std::string zip = fichier(
      "export.zip",
      essai::archive("zip", {
                                {"Dupont Marie_101_assignsubmission_file_/tp.c", c},
                                {"Dupont Marie_101_assignsubmission_onlinetext_/onlinetext.html",
                                 "<p>voir tp.c</p>"},
                                {"Élodie Lefèvre_102_assignsubmission_file_/rendu.zip", rendu},
                                {"Martin Paul_103_assignsubmission_file_/", "", Membre::Dossier},
                                {"Martin Paul_104_assignsubmission_file_/a.c", c},
                                {"Zoé_105_assignsubmission_file_tp.c", c},
                                {"alice/tp.c", c},
                                {"bob.tar.gz", bob},
                                {"notes.txt", "à lire"},
                                {"../evil.c", c},
                                {".DS_Store", "x"},
                                {"__MACOSX/._tp.c", "x"},
                                {"__MACOSX/._a.c", "x"},
                            }));
  const SoumissionsDesignees d = soumissionsDesignees({zip}, erreurs);
  EXPECT_EQ(erreurs.str(), "");
  // Dans l'ordre des octets de leurs noms ; deux homonymes se distinguent par leur identifiant.
  EXPECT_EQ(noms(d.soumissions),
            (std::vector<std::string>{"Dupont Marie", "Martin Paul (103)", "Martin Paul (104)",
                                      "Zoé", "alice", "bob.tar.gz", "Élodie Lefèvre"}));
  EXPECT_EQ(identifiants(d.soumissions),
            (std::vector<std::string>{"101", "103", "104", "105", "", "", "102"}));
  ASSERT_EQ(d.soumissions.size(), 7u);
  EXPECT_EQ(lus(d.soumissions[0]), std::vector<std::string>{"tp.c"});
  EXPECT_EQ(misDeCote(d.soumissions[0].lue->misDeCote),
            std::vector<std::string>{"Dupont Marie|onlinetext.html|pas une source C (.c ou .h)"});
  EXPECT_EQ(lus(d.soumissions[1]), std::vector<std::string>{"écartée : aucun fichier .c ni .h"});
  EXPECT_EQ(lus(d.soumissions[2]), std::vector<std::string>{"a.c"});
  EXPECT_EQ(lus(d.soumissions[3]), std::vector<std::string>{"tp.c"});
  EXPECT_EQ(lus(d.soumissions[4]), std::vector<std::string>{"tp.c"});
  // L'archive d'un étudiant est sa soumission ; celle qu'il met dans son dossier s'ouvre aussi.
  EXPECT_EQ(lus(d.soumissions[5]), std::vector<std::string>{"bob/tp.c"});
  EXPECT_EQ(lus(d.soumissions[6]), std::vector<std::string>{"rendu.zip/main.c"});
  EXPECT_EQ(misDeCote(d.misDeCote),
            (std::vector<std::string>{
                "|notes.txt|ni dossier, ni source C, ni archive : pas une soumission",
                "|../evil.c|chemin absolu ou qui remonte par .., ignoré",
                "|.DS_Store|caché",
                "|__MACOSX|métadonnées de macOS, ignorées",
            }));
}

// Une classe archivée dans son dossier se lit sous lui ; le dossier d'un seul étudiant d'un
// export n'en est pas un.
TEST_F(Depot, ArchiveRangeeDansUnDossier) {
  const std::string c = "int f(void) { return 1; }\n";
  const std::string tp3 =
      fichier("tp3.tar.xz", essai::archive("tar.xz", {{"TP3/", "", Membre::Dossier},
                                                      {"TP3/groupe A/alice/tp.c", c},
                                                      {"TP3/groupe A/bob.c", c},
                                                      {"TP3/groupe A/._bob.c", c}}));
  const SoumissionsDesignees d = soumissionsDesignees({tp3}, erreurs);
  EXPECT_EQ(noms(d.soumissions), (std::vector<std::string>{"alice", "bob.c"}));
  EXPECT_EQ(misDeCote(d.misDeCote), std::vector<std::string>{"|TP3/groupe A/._bob.c|caché"});
  const std::string seul =
      fichier("seul.zip", essai::archive("zip", {{"Zoé_7_assignsubmission_file_/a.c", c},
                                                 {"Zoé_7_assignsubmission_file_/b.c", c}}));
  const SoumissionsDesignees s = soumissionsDesignees({seul}, erreurs);
  EXPECT_EQ(noms(s.soumissions), std::vector<std::string>{"Zoé"});
  EXPECT_EQ(erreurs.str(), "");
}

// L'export dépaqueté dans un dossier se lit de même ; une archive y est une soumission.
TEST_F(Depot, DossierDUnExportDePlateforme) {
  dossiers({"classe", "classe/Dupont Marie_101_assignsubmission_file_",
            "classe/Dupont Marie_101_assignsubmission_onlinetext_", "classe/alice"});
  fichier("classe/Dupont Marie_101_assignsubmission_file_/tp.c", "int tp;");
  fichier("classe/Dupont Marie_101_assignsubmission_onlinetext_/onlinetext.html", "<p>");
  fichier("classe/Dupont Marie_101_assignsubmission_file_/rendu.zip",
          essai::archive("zip", {{"src/main.c", "int main;"}}));
  fichier("classe/Zoé_105_assignsubmission_file_tp.c", "int zoe;");
  fichier("classe/alice/tp.c", "int alice;");
  fichier("classe/carole.7z", essai::archive("7z", {{"tp.c", "int carole;"}, {"a.txt", "x"}}));
  const SoumissionsDesignees d = soumissionsDesignees({chemin("classe")}, erreurs);
  EXPECT_EQ(noms(d.soumissions),
            (std::vector<std::string>{"Dupont Marie", "Zoé", "alice", "carole.7z"}));
  EXPECT_EQ(identifiants(d.soumissions), (std::vector<std::string>{"101", "105", "", ""}));
  ASSERT_EQ(d.soumissions.size(), 4u);
  EXPECT_EQ(fichiers(d.soumissions[0]), (std::vector<std::string>{"rendu.zip", "tp.c"}));
  const SoumissionLue dupont = lireFichiers(d.soumissions[0]);
  EXPECT_EQ(dupont.ecartee, "");
  ASSERT_EQ(dupont.fichiers.size(), 2u);
  EXPECT_EQ(dupont.fichiers[0].first, "rendu.zip/src/main.c");
  EXPECT_EQ(dupont.fichiers[1].first, "tp.c");
  EXPECT_EQ(fichiers(d.soumissions[1]), std::vector<std::string>{"tp.c"});
  EXPECT_EQ(lus(d.soumissions[3]), std::vector<std::string>{"tp.c"});
  EXPECT_EQ(misDeCote(d.soumissions[3].lue->misDeCote),
            std::vector<std::string>{"carole.7z|a.txt|pas une source C (.c ou .h)"});
}

// Une archive de classe illisible le dit ; coupée en chemin, ce qui précède la coupure reste,
// la soumission coupée est écartée.
TEST_F(Depot, ArchiveDeClasseIllisible) {
  const SoumissionsDesignees d = soumissionsDesignees({fichier("faux.zip", "rien")}, erreurs);
  EXPECT_TRUE(d.soumissions.empty());
  EXPECT_EQ(erreurs.str(), "plagiat-classe : archive illisible : " + chemin("faux.zip") +
                               " (format d'archive non reconnu)\n");
  std::string bruit;
  for (unsigned x = 7; bruit.size() < 1'000'000; x = x * 1103515245 + 12345) {
    bruit += static_cast<char>(x >> 16);
  }
  std::string tgz = essai::archive(
      "tar.gz", {{"alice/tp.c", "int a;"}, {"bob/tp.c", "int b;"}, {"carole/tp.c", bruit}});
  tgz.resize(tgz.size() / 2);
  erreurs.str("");
  const SoumissionsDesignees coupee = soumissionsDesignees({fichier("coupee.tgz", tgz)}, erreurs);
  EXPECT_EQ(noms(coupee.soumissions), (std::vector<std::string>{"alice", "bob", "carole"}));
  ASSERT_EQ(coupee.soumissions.size(), 3u);
  EXPECT_EQ(lus(coupee.soumissions[1]), std::vector<std::string>{"tp.c"});
  EXPECT_EQ(lus(coupee.soumissions[2]),
            std::vector<std::string>{"écartée : tp.c : archive tronquée"});
  EXPECT_EQ(erreurs.str(), "plagiat-classe : " + chemin("coupee.tgz") +
                               " : archive tronquée ; la lecture s'arrête là, les entrées "
                               "suivantes manquent\n");
}

// Deux soumissions n'ont jamais le même nom, quels que soient ceux des étudiants : un nom qui
// s'écrit déjà comme celui d'un homonyme distingué par son identifiant, deux noms d'octets
// différents qu'une même lecture en UTF-8 rendrait égaux.
TEST_F(Depot, NomsDistinctsQuelsQueSoientCeuxDesEtudiants) {
  const std::string c = "int f(void) { return 1; }\n";
  const std::string zip =
      fichier("export.zip", essai::archive("zip", {{"Jean Dupont_11_assignsubmission_file_/a.c", c},
                                                   {"Jean Dupont_12_assignsubmission_file_/a.c", c},
                                                   {"Jean Dupont (11)_13_assignsubmission_file_/"
                                                    "a.c",
                                                    c},
                                                   {"Jean Dupont (11)_13_assignsubmission_file_/"
                                                    "notes.txt",
                                                    c}}));
  const SoumissionsDesignees d = soumissionsDesignees({zip}, erreurs);
  EXPECT_EQ(
      noms(d.soumissions),
      (std::vector<std::string>{"Jean Dupont (11)", "Jean Dupont (11) (13)", "Jean Dupont (12)"}));
  EXPECT_EQ(identifiants(d.soumissions), (std::vector<std::string>{"11", "13", "12"}));
  ASSERT_EQ(d.soumissions.size(), 3u);
  // Ce qui est mis de côté suit le nom de sa soumission.
  EXPECT_EQ(
      misDeCote(d.soumissions[1].lue->misDeCote),
      std::vector<std::string>{"Jean Dupont (11) (13)|notes.txt|pas une source C (.c ou .h)"});

  // "élève" en Latin-1 et en UTF-8 : deux dossiers, deux soumissions.
  dossiers({"classe", "classe/\xe9l\xe8ve", "classe/élève", "classe/\xe8l\xe9ve"});
  fichier("classe/\xe9l\xe8ve/a.c", c);
  fichier("classe/élève/a.c", c);
  fichier("classe/\xe8l\xe9ve/a.c", c);
  EXPECT_EQ(noms(soumissionsDesignees({chemin("classe")}, erreurs).soumissions),
            (std::vector<std::string>{"èléve", "élève", "élève (2)"}));
}

// Un lien d'une soumission qui sort de son dossier n'est pas lu : il ferait lire à l'outil le
// fichier d'un autre étudiant ou du système. Un lien qui y reste se lit, et il est nommé.
TEST_F(Depot, LiensDansLeDossierDUneSoumission) {
  dossiers({"classe", "classe/alice", "classe/carol", "classe/zoe", "classe/zoe/src"});
  fichier("classe/alice/tp.c", "int alice;");
  ASSERT_EQ(symlink("../alice/tp.c", chemin("classe/carol/tp.c").c_str()), 0);
  ASSERT_EQ(symlink("/etc/passwd", chemin("classe/carol/secret.h").c_str()), 0);
  fichier("classe/zoe/src/tp.c", "int zoe;");
  ASSERT_EQ(symlink("src/tp.c", chemin("classe/zoe/copie.c").c_str()), 0);
  // Un lien qui sort puis revient reste dans la soumission.
  ASSERT_EQ(symlink("../../zoe/src/tp.c", chemin("classe/zoe/src/retour.c").c_str()), 0);
  const SoumissionsDesignees d = soumissionsDesignees({chemin("classe")}, erreurs);
  EXPECT_EQ(erreurs.str(), "");
  ASSERT_EQ(noms(d.soumissions), (std::vector<std::string>{"alice", "carol", "zoe"}));
  EXPECT_TRUE(d.soumissions[1].fichiers.empty());
  EXPECT_EQ(
      misDeCote(d.soumissions[1].misDeCote),
      (std::vector<std::string>{"carol|secret.h|lien symbolique qui sort de la soumission, ignoré",
                                "carol|tp.c|lien symbolique qui sort de la soumission, ignoré"}));
  EXPECT_EQ(lireFichiers(d.soumissions[1]).ecartee,
            "aucun fichier .c ni .h (mis de côté : secret.h, tp.c)");
  EXPECT_EQ(fichiers(d.soumissions[2]),
            (std::vector<std::string>{"copie.c", "src/retour.c", "src/tp.c"}));
  EXPECT_EQ(d.soumissions[2].liens, (std::vector<std::pair<std::string, std::string>>{
                                        {"copie.c", "src/tp.c"}, {"src/retour.c", "src/tp.c"}}));
}

// Un chemin donné deux fois, tel quel ou par un autre chemin, n'est lu qu'une fois ; s'il n'en
// reste qu'un, il se lit comme un chemin seul.
TEST_F(Depot, CheminDonneDeuxFois) {
  dossiers({"zoe"});
  fichier("zoe/a.c", "int a;");
  fichier("b.c", "int b;");
  const SoumissionsDesignees d = soumissionsDesignees(
      {chemin("zoe"), chemin("b.c"), chemin("zoe") + "/", chemin("zoe/../b.c")}, erreurs);
  EXPECT_EQ(noms(d.soumissions), (std::vector<std::string>{chemin("b.c"), chemin("zoe")}));
  EXPECT_EQ(erreurs.str(), "plagiat-classe : " + chemin("zoe") +
                               "/ : même fichier ou dossier que " + chemin("zoe") +
                               ", lu une seule fois\n"
                               "plagiat-classe : " +
                               chemin("zoe/../b.c") + " : même fichier ou dossier que " +
                               chemin("b.c") + ", lu une seule fois\n");
  const std::string zip = fichier(
      "classe.zip", essai::archive("zip", {{"alice/tp.c", "int a;"}, {"bob/tp.c", "int b;"}}));
  erreurs.str("");
  EXPECT_EQ(noms(soumissionsDesignees({zip, zip}, erreurs, tailleMaxParDefaut, "plagiat-archive")
                     .soumissions),
            (std::vector<std::string>{"alice", "bob"}));
  EXPECT_EQ(erreurs.str(), "plagiat-archive : " + zip + " : même fichier ou dossier que " + zip +
                               ", lu une seule fois\n");
}

// L'archive d'une classe qui ne se lit pas comme il faut : vide, un tube (elle se lit deux fois),
// une entrée qu'on ne peut passer sans décompresser plus que --taille-max.
TEST_F(Depot, ArchiveDeClasseVideTubeOuBombe) {
  const std::string vide = fichier("vide.zip", essai::archive("zip", {}));
  EXPECT_TRUE(soumissionsDesignees({vide}, erreurs).soumissions.empty());
  EXPECT_EQ(erreurs.str(), "plagiat-classe : archive illisible : " + vide + " (archive vide)\n");

  ASSERT_EQ(mkfifo(chemin("tube.zip").c_str(), 0600), 0);
  erreurs.str("");
  EXPECT_TRUE(soumissionsDesignees({chemin("tube.zip")}, erreurs).soumissions.empty());
  EXPECT_EQ(erreurs.str(), "plagiat-classe : archive illisible : " + chemin("tube.zip") +
                               " (pas un fichier ordinaire : l'archive d'une classe se lit deux "
                               "fois)\n");

  // Cinq millions d'octets de zéros dans le dossier de zoe, après les autres : tout ce qui
  // précède se lit, zoe est écartée, ce qui suit n'est pas atteint.
  for (const char* format : {"tar.gz", "tar.xz", "7z"}) {
    const std::string bombe =
        fichier(std::string("bombe.") + format,
                essai::archive(format, {{"alice/tp.c", "int a;"},
                                        {"bob/tp.c", "int b;"},
                                        {"zoe/tp.c", "int z;"},
                                        {"zoe/video.bin", "", Membre::Fichier, 5'000'000},
                                        {"zoe/z.c", "int z2;"},
                                        {"zz/tp.c", "int zz;"}}));
    erreurs.str("");
    const SoumissionsDesignees d = soumissionsDesignees({bombe}, erreurs, 1'000'000);
    EXPECT_EQ(erreurs.str(),
              "plagiat-classe : " + bombe +
                  " : zoe/video.bin : plus de 1\u202f000\u202f000 octets décompressés "
                  "(--taille-max) ; la lecture s'arrête là, les entrées "
                  "suivantes manquent\n")
        << format;
    ASSERT_EQ(noms(d.soumissions), (std::vector<std::string>{"alice", "bob", "zoe"})) << format;
    EXPECT_EQ(lus(d.soumissions[1]), std::vector<std::string>{"tp.c"}) << format;
    EXPECT_EQ(lus(d.soumissions[2]),
              std::vector<std::string>{"écartée : archive de la classe illisible : zoe/video.bin : "
                                       "plus de 1\u202f000\u202f000 "
                                       "octets décompressés (--taille-max)"})
        << format;
  }
  // Un zip passe une entrée sans la décompresser : rien ne l'arrête.
  const std::string zip =
      fichier("bombe.zip", essai::archive("zip", {{"alice/tp.c", "int a;"},
                                                  {"zoe/video.bin", "", Membre::Fichier, 5'000'000},
                                                  {"zz/tp.c", "int zz;"}}));
  erreurs.str("");
  EXPECT_EQ(noms(soumissionsDesignees({zip}, erreurs, 1'000'000).soumissions),
            (std::vector<std::string>{"alice", "zoe", "zz"}));
  EXPECT_EQ(erreurs.str(), "");
}

// Une archive de classe qui s'arrête en chemin alors que la liste de ses entrées était entière
// (un zip, par son répertoire central) : celles qu'elle n'a pas atteintes le disent, au lieu de
// n'avoir « aucun fichier ».
TEST_F(Depot, ArchiveDeClasseArreteeAvantDesSoumissions) {
  const std::string carol =
      repeter("int f(int x) { while (x > 0) { x = x - 1; } return x; }\n", 5000);
  std::string zip = essai::archive("zip", {{"alice/tp.c", "int a;"},
                                           {"bob/tp.c", "int b;"},
                                           {"carol/tp.c", carol},
                                           {"dave/tp.c", "int d;"},
                                           {"erin/tp.c", "int e;"}});
  // Les octets de carol abîmés, au milieu de son contenu compressé.
  const std::size_t debut = zip.find("carol/tp.c");
  for (std::size_t k = debut + 100; k < debut + 200; ++k) zip[k] = static_cast<char>(~zip[k]);
  const SoumissionsDesignees d = soumissionsDesignees({fichier("classe.zip", zip)}, erreurs);
  ASSERT_EQ(noms(d.soumissions),
            (std::vector<std::string>{"alice", "bob", "carol", "dave", "erin"}));
  EXPECT_EQ(lus(d.soumissions[1]), std::vector<std::string>{"tp.c"});
  EXPECT_EQ(lus(d.soumissions[2]), std::vector<std::string>{"écartée : tp.c : archive tronquée"});
  for (const std::size_t k : {3u, 4u}) {
    EXPECT_EQ(lus(d.soumissions[k]),
              std::vector<std::string>{"écartée : non lue : l'archive de la classe s'arrête avant "
                                       "elle (archive tronquée)"})
        << k;
  }
  EXPECT_EQ(erreurs.str(), "plagiat-classe : " + chemin("classe.zip") +
                               " : archive tronquée ; la lecture s'arrête là, les entrées "
                               "suivantes manquent\n");
}
