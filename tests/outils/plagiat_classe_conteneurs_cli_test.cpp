// Lance plagiat-classe sur des archives comme un enseignant : l'export d'un devoir par une
// plateforme de cours, des archives déposées par les étudiants, des archives hostiles.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "conteneurs.hpp"
#include "execution.hpp"
#include "sorties.hpp"

using essai::Membre;

namespace {

const std::string fixtures = PLAGIAT_FIXTURES;
const std::string classe = fixtures + "/classe";

class ArchivesCli : public DossierTemporaire {
 protected:
  Resultat lancer(const std::vector<std::string>& arguments) const {
    return lancerBinaire(PLAGIAT_BINAIRE_plagiat_classe, arguments);
  }

  // L'export de la petite classe des tests et le même devoir dépaqueté à la main, faits par
  // le script des fixtures.
  void faireExport() const {
    const std::string commande = std::string("'") + PLAGIAT_PYTHON + "' '" + fixtures +
                                 "/faire_export.py' fixture '" + chemin("export.zip") + "' '" +
                                 chemin("deplie") + "'";
    ASSERT_EQ(std::system(commande.c_str()), 0) << commande;
  }
};

}  // namespace

// Les quatre étudiants de l'export sont ceux de tests/fixtures/classe : Bob a déposé un .zip de
// ses deux fichiers, Carole un .tar.gz, Alice a aussi un texte en ligne et David un PDF.
TEST_F(ArchivesCli, ExportDePlateforme) {
  faireExport();
  const Resultat r = lancer({"--seuil", "0.9", chemin("export.zip")});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.sortie,
            "4 soumissions, 6 paires ; 1 atteint 90,0 %. 2 fichiers mis de côté.\n\n"
            "1. 100,0 %  Alice Martin (100231) ~ Bob Durand (100232)\n"
            "    en commun : 100,0 % ~ 100,0 % des textes, 32 ~ 29 lignes\n"
            "    tp.c:15-29 ~ rendu.zip/src/tri.c:2-15, 87 symboles\n"
            "    tp.c:4-13 ~ rendu.zip/main.c:5-13, 52 symboles\n"
            "    tp.c:31-37 ~ rendu.zip/main.c:15-20, 40 symboles\n"
            "\nGroupes : 1 groupe de soumissions dont chaque paire est signalée.\n\n"
            "1. Alice Martin, Bob Durand : 2 soumissions, 1 paire signalée, la plus faible à "
            "100,0 %\n"
            "    100,0 %  Alice Martin ~ Bob Durand (rang 1)\n");
  // Le texte en ligne et le PDF, que donne toute plateforme, d'une ligne par genre.
  EXPECT_EQ(r.erreurs,
            "plagiat-classe : mis de côté : 1 texte en ligne (dans Alice Martin)\n"
            "plagiat-classe : mis de côté : 1 PDF (dans David Petit)\n");

  const Resultat j = lancer({"--format", "json", chemin("export.zip")});
  ASSERT_EQ(j.statut, 0);
  EXPECT_EQ(j.sortie.rfind("{\"soumissions\":[\"Alice Martin\",\"Bob Durand\",\"Carole "
                           "Lefèvre-Nguyễn\",\"David Petit\"],\"paires\":[",
                           0),
            0u)
      << j.sortie;
  EXPECT_NE(j.sortie.find("\"identifiant_a\":\"100231\",\"identifiant_b\":\"100232\"}"),
            std::string::npos);
  EXPECT_TRUE(j.sortie.ends_with(
      "],\"mis_de_cote\":[\n"
      "{\"soumission\":\"Alice Martin\",\"fichier\":\"onlinetext.html\",\"raison\":\"pas une "
      "source C (.c ou .h)\"},\n"
      "{\"soumission\":\"David Petit\",\"fichier\":\"compte-rendu.pdf\",\"raison\":\"pas une "
      "source C (.c ou .h)\"}\n]}\n"))
      << j.sortie;

  // La page les nomme, repliés par raison.
  const std::string page = chemin("rapport.html");
  ASSERT_EQ(lancer({"--html", page, chemin("export.zip")}).statut, 0);
  EXPECT_NE(
      contenu(page).find(
          "<dt>Mis de côté</dt><dd>2 fichiers non lus :<ul class=\"mis-de-cote\"><li><details>"
          "<summary>pas une source C (.c ou .h) : 2 fichiers</summary><ul><li>Alice Martin : "
          "<code>onlinetext.html</code></li><li>David Petit : <code>compte-rendu.pdf</code>"
          "</li></ul></details></li></ul></dd>"),
      std::string::npos);
}

// L'export et le même devoir dépaqueté à la main donnent le même classement, aux mêmes
// scores, avec les mêmes identifiants ; seuls changent les chemins des archives dans les
// preuves.
TEST_F(ArchivesCli, MemeClassementQueDepaquete) {
  faireExport();
  const Resultat archive = lancer({"--format", "csv", chemin("export.zip")});
  const Resultat deplie = lancer({"--format", "csv", chemin("deplie")});
  ASSERT_EQ(archive.statut, 0);
  ASSERT_EQ(deplie.statut, 0);
  const std::vector<std::string> a = lignes(archive.sortie), d = lignes(deplie.sortie);
  ASSERT_EQ(a.size(), 7u);
  ASSERT_EQ(d.size(), a.size());
  EXPECT_EQ(a[0],
            "rang,score,score_blocs,a,b,couverture_a,couverture_b,couverture_blocs_a_b,"
            "couverture_blocs_b_a,detection,tuiles,pavage,marques,sous_arbres,dependances,ecart,"
            "signalee,identifiant_a,identifiant_b");
  EXPECT_EQ(d[0], a[0]);
  for (std::size_t k = 1; k < a.size(); ++k) {
    std::vector<std::string> x = champs(a[k]), y = champs(d[k]);
    ASSERT_EQ(x.size(), 19u) << a[k];
    ASSERT_EQ(y.size(), 19u) << d[k];
    x.erase(x.begin() + 10);
    y.erase(y.begin() + 10);
    EXPECT_EQ(x, y) << k;
  }
  EXPECT_EQ(
      champs(a[1])[10],
      "tp.c:15-29 ~ rendu.zip/src/tri.c:2-15, 87 symboles; tp.c:4-13 ~ rendu.zip/main.c:5-13, "
      "52 symboles; tp.c:31-37 ~ rendu.zip/main.c:15-20, 40 symboles");
  const std::vector<std::string> premiere = champs(a[1]);
  EXPECT_EQ(premiere[3], "Alice Martin");
  EXPECT_EQ(premiere[4], "Bob Durand");
  EXPECT_EQ(premiere[16], "oui");
  EXPECT_EQ(premiere[17], "100231");
  EXPECT_EQ(premiere[18], "100232");
}

// Des archives déposées, nommées sur la ligne de commande, et un sujet distribué en archive.
TEST_F(ArchivesCli, ArchivesSurLaLigneDeCommande) {
  const std::string alice = contenu(classe + "/alice/tp.c");
  const std::string a = fichier("alice.7z", essai::archive("7z", {{"tp.c", alice}}));
  const std::string b =
      fichier("bob.tar.xz",
              essai::archive("tar.xz", {{"bob/main.c", contenu(classe + "/bob/main.c")},
                                        {"bob/src/tri.c", contenu(classe + "/bob/src/tri.c")}}));
  const Resultat r = lancer({"--format", "csv", a, b});
  ASSERT_EQ(r.statut, 0);
  ASSERT_EQ(lignes(r.sortie).size(), 2u);
  EXPECT_EQ(
      lignes(r.sortie)[1].rfind("1,100.0,100.0," + a + "," + b +
                                    ",100.0,100.0,100.0,100.0,1,\"tp.c:15-29 ~ bob/src/tri.c:2-15",
                                0),
      0u)
      << r.sortie;
  const std::string sujet = fichier("sujet.zip", essai::archive("zip", {{"sujet/tp.c", alice}}));
  const Resultat m = lancer({"--format", "csv", "--modele", sujet, a, b});
  EXPECT_NE(m.sortie.find(",0.0,0.0," + a + "," + b + ","), std::string::npos) << m.sortie;
}

// Une archive hostile dans la classe : un message qui la nomme et dit pourquoi, les autres
// soumissions comparées comme si elle n'était pas là.
TEST_F(ArchivesCli, ArchivesHostiles) {
  const std::string carole = contenu(classe + "/carole/tp.c");
  std::string bruit;
  for (unsigned x = 11; bruit.size() < 1'000'000; x = x * 1103515245 + 12345) {
    bruit += static_cast<char>(x >> 16);
  }
  std::string tronquee = essai::archive("tar.gz", {{"tp.c", carole}, {"bruit.c", bruit}});
  tronquee.resize(tronquee.size() / 2);
  const std::string illisible = chemin("classe/faux.zip");
  const auto ecartee = [](const char* nom) {
    return std::string("2 soumissions, 1 paire ; 1 atteint 90,0 %. 1 soumission écartée : ") + nom +
           ".";
  };
  const struct {
    const char* nom;
    std::string octets;
    std::string erreurs;
    std::string resume;
  } cas[] = {
      {"traversee.zip",
       essai::archive("zip",
                      {{"../../etc/evil.c", carole}, {"/tmp/abs.c", carole}, {"tp.c", carole}}),
       "plagiat-classe : mis de côté dans traversee.zip : ../../etc/evil.c (chemin absolu ou qui "
       "remonte par .., ignoré)\n"
       "plagiat-classe : mis de côté dans traversee.zip : /tmp/abs.c (chemin absolu ou qui "
       "remonte par .., ignoré)\n",
       "3 soumissions, 3 paires ; 1 atteint 90,0 %. 2 fichiers mis de côté."},
      {"bombe.zip",
       essai::archive("zip", {{"tp.c", carole}, {"bombe.c", "", Membre::Fichier, 100'000'000}}),
       "plagiat-classe : soumission écartée : bombe.zip (plus de 8\u202f000\u202f000 octets de "
       "source "
       "(--taille-max))\n",
       ecartee("bombe.zip")},
      {"chiffree.zip", essai::archive("zip", {{"tp.c", carole}}, "secret"),
       "plagiat-classe : soumission écartée : chiffree.zip (tp.c : contenu chiffré (protégé par "
       "un mot de passe))\n",
       ecartee("chiffree.zip")},
      {"tronquee.tar.gz", tronquee,
       "plagiat-classe : soumission écartée : tronquee.tar.gz (bruit.c : archive tronquée)\n",
       ecartee("tronquee.tar.gz")},
      {"lien.tar",
       essai::archive("tar", {{"tp.c", carole}, {"lien.c", "/etc/passwd", Membre::Lien}}),
       "plagiat-classe : mis de côté dans lien.tar : lien.c (lien symbolique ou physique, "
       "ignoré)\n",
       "3 soumissions, 3 paires ; 1 atteint 90,0 %. 1 fichier mis de côté."},
      {"faux.zip", carole,
       "plagiat-classe : soumission écartée : faux.zip (" + illisible +
           " : format d'archive non reconnu)\n",
       ecartee("faux.zip")},
  };
  for (const auto& c : cas) {
    std::filesystem::remove_all(chemin("classe"));
    std::filesystem::create_directories(chemin("classe"));
    std::filesystem::copy(classe + "/alice", chemin("classe/alice"));
    std::filesystem::copy(classe + "/bob", chemin("classe/bob"),
                          std::filesystem::copy_options::recursive);
    fichier(std::string("classe/") + c.nom, c.octets);
    const Resultat r = lancer({"--seuil", "0.9", chemin("classe")});
    EXPECT_EQ(r.statut, 0) << c.nom;
    EXPECT_EQ(r.erreurs, c.erreurs) << c.nom;
    ASSERT_FALSE(lignes(r.sortie).empty()) << c.nom;
    EXPECT_EQ(lignes(r.sortie)[0], c.resume) << c.nom;
    EXPECT_NE(r.sortie.find("100,0 %  alice ~ bob\n"), std::string::npos) << c.nom;
  }
}

// Un nom qui porte des séquences d'échappement ou des fins de ligne ne commande pas le terminal
// et ne forge aucune ligne de l'erreur standard : il s'y écrit comme sur la sortie texte.
TEST_F(ArchivesCli, NomsHostilesSurLErreurStandard) {
  const std::string alice = contenu(classe + "/alice/tp.c");
  const std::string zip = fichier(
      "classe.zip",
      essai::archive("zip",
                     {{"alice/tp.c", alice},
                      {"bob/tp.c", alice},
                      {"bob/titre\x1b]0;pirate\x07.txt", "x"},
                      {"eve\nplagiat-classe : soumission écartée : alice (faux)/notes.txt", "x"},
                      {"lisez\x1b[5m.txt", "x"}}));
  const Resultat r = lancer({zip});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.erreurs,
            "plagiat-classe : mis de côté : lisez\\x1B[5m.txt (ni dossier, ni source C, ni "
            "archive : pas une soumission)\n"
            "plagiat-classe : soumission écartée : eve\\nplagiat-classe : soumission écartée : "
            "alice (faux) (aucun fichier .c ni .h (mis de côté : notes.txt))\n"
            // Le fichier de bob qui n'est pas du C n'est que compté, à la fin.
            "plagiat-classe : mis de côté : 1 autre fichier qui n'est pas du C (dans bob)\n");
}

// L'archive d'une classe qui ne se lit pas comme il faut : chaque cas le dit, nomme ce qui
// manque, et la classe est comparée avec ce qui a pu être lu.
TEST_F(ArchivesCli, ArchivesDeClasseAbimees) {
  const std::string alice = contenu(classe + "/alice/tp.c");
  const std::string bob = contenu(classe + "/bob/main.c") + contenu(classe + "/bob/src/tri.c");
  const std::string carole = contenu(classe + "/carole/tp.c");
  // Un zip dont les octets d'un membre sont abîmés : son répertoire central nomme tous les
  // étudiants, la lecture s'arrête à carole.
  std::string abime = essai::archive("zip", {{"alice/tp.c", alice},
                                             {"bob/tp.c", bob},
                                             {"carole/tp.c", repeter(carole, 500)},
                                             {"dave/tp.c", alice},
                                             {"erin/tp.c", carole}});
  const std::size_t debut = abime.find("carole/tp.c");
  for (std::size_t k = debut + 100; k < debut + 200; ++k) abime[k] = static_cast<char>(~abime[k]);
  const std::string corrompue = "archive corrompue (libarchive : ZIP decompression failed (-3))";
  const struct {
    const char* nom;
    std::string octets;
    std::vector<std::string> arguments;
    int statut;
    std::string erreurs;
    std::string resume;
  } cas[] = {
      {"vide.zip",
       essai::archive("zip", {}),
       {},
       1,
       "plagiat-classe : archive illisible : {} (archive vide)\n"
       "plagiat-classe : il faut au moins deux soumissions lisibles, il y en a 0\n",
       ""},
      {"abimee.zip",
       abime,
       {},
       0,
       "plagiat-classe : {} : " + corrompue +
           " ; la lecture s'arrête là, les entrées suivantes manquent\n"
           "plagiat-classe : soumission écartée : carole (tp.c : " +
           corrompue + ")\n" +
           "plagiat-classe : soumission écartée : dave (non lue : l'archive de la classe "
           "s'arrête avant elle (" +
           corrompue + "))\n" +
           "plagiat-classe : soumission écartée : erin (non lue : l'archive de la classe "
           "s'arrête avant elle (" +
           corrompue + "))\n",
       "2 soumissions, 1 paire ; 1 signalée. 3 soumissions écartées : carole, dave, erin."},
      // Les lettres de lecteur de Windows sont des chemins absolus, pas un étudiant "C:".
      {"windows.zip",
       essai::archive("zip", {{"C:/dave/tp.c", alice},
                              {"C:\\eve\\tp.c", carole},
                              {"alice/tp.c", alice},
                              {"bob/tp.c", bob}}),
       {},
       0,
       "plagiat-classe : mis de côté : C:/dave/tp.c (chemin absolu ou qui remonte par .., "
       "ignoré)\n"
       "plagiat-classe : mis de côté : C:/eve/tp.c (chemin absolu ou qui remonte par .., "
       "ignoré)\n",
       "2 soumissions, 1 paire ; 1 signalée. 2 fichiers mis de côté."},
      // Un membre de dix millions d'octets de zéros : au-delà de --taille-max, la lecture
      // s'arrête au lieu de tout décompresser, deux fois.
      {"bombe.tar.xz",
       essai::archive("tar.xz", {{"alice/tp.c", alice},
                                 {"bob/tp.c", bob},
                                 {"zoe/tp.c", carole},
                                 {"zoe/video.mp4", "", Membre::Fichier, 10'000'000}}),
       {"--taille-max", "1"},
       0,
       "plagiat-classe : {} : zoe/video.mp4 : plus de 1\u202f000\u202f000 octets décompressés "
       "(--taille-max) "
       "; la lecture s'arrête là, les entrées suivantes manquent\n"
       "plagiat-classe : soumission écartée : zoe (archive de la classe illisible : "
       "zoe/video.mp4 : plus de 1\u202f000\u202f000 octets décompressés (--taille-max))\n",
       "2 soumissions, 1 paire ; 1 signalée. 1 soumission écartée : zoe."},
  };
  for (const auto& c : cas) {
    const std::string zip = fichier(c.nom, c.octets);
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back(zip);
    const Resultat r = lancer(arguments);
    EXPECT_EQ(r.statut, c.statut) << c.nom;
    std::string erreurs = c.erreurs;
    if (const std::size_t k = erreurs.find("{}"); k != std::string::npos) {
      erreurs.replace(k, 2, zip);
    }
    EXPECT_EQ(r.erreurs, erreurs) << c.nom;
    EXPECT_EQ(lignes(r.sortie).empty() ? "" : lignes(r.sortie)[0], c.resume) << c.nom;
  }
}

// Une archive de classe qui est un tube se lirait deux fois : elle est refusée au lieu d'attendre
// sans fin un second envoi.
TEST_F(ArchivesCli, ArchiveDeClasseTube) {
  const std::string tube = chemin("classe.zip");
  ASSERT_EQ(mkfifo(tube.c_str(), 0600), 0);
  const std::string octets = essai::archive(
      "zip", {{"alice/tp.c", contenu(classe + "/alice/tp.c")}, {"bob/tp.c", "int b;"}});
  // Un écrivain qui enverrait l'archive autant de fois qu'on la lirait.
  const pid_t ecrivain = fork();
  if (ecrivain == 0) {
    for (;;) {
      const int fd = open(tube.c_str(), O_WRONLY);
      if (fd < 0) _exit(1);
      if (write(fd, octets.data(), octets.size()) < 0) _exit(1);
      close(fd);
    }
  }
  const Resultat r = lancer({tube});
  kill(ecrivain, SIGKILL);
  waitpid(ecrivain, nullptr, 0);
  EXPECT_EQ(r.statut, 1);
  EXPECT_EQ(r.erreurs, "plagiat-classe : archive illisible : " + tube +
                           " (pas un fichier ordinaire : l'archive d'une classe se lit deux "
                           "fois)\n"
                           "plagiat-classe : il faut au moins deux soumissions lisibles, il y en "
                           "a 0\n");
}

// Un nom en double dans une archive est nommé et n'est lu qu'une fois ; des noms de zip en page
// de code 437 restent lisibles et distincts.
TEST_F(ArchivesCli, NomsEnDoubleEtPageDeCode) {
  const std::string alice = contenu(classe + "/alice/tp.c");
  const std::string carole = contenu(classe + "/carole/tp.c");
  const std::string zip = fichier("rendu.zip", essai::archive("zip", {{"alice/tp.c", alice},
                                                                      {"alice/tp.c", carole},
                                                                      {"bob/tp.c", alice},
                                                                      {"carole/tp.c", carole}}));
  const Resultat r = lancer({"--format", "csv", zip});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.erreurs,
            "plagiat-classe : mis de côté dans alice : tp.c (nom en double : une entrée de ce nom "
            "est déjà lue, celle-ci ne l'est pas)\n");
  EXPECT_EQ(lignes(r.sortie)[1].rfind("1,100.0,100.0,alice,bob,", 0), 0u) << r.sortie;

  // Deux étudiants dont les noms ne diffèrent que par leurs accents, écrits par un zip de Windows.
  const std::string dos = fichier("windows.zip", essai::zipBrut({{"\x82l\x8ave/tp.c", alice},
                                                                 {"\x8al\x82ve/tp.c", alice},
                                                                 {"bob/tp.c", carole}}));
  const Resultat w = lancer({"--format", "csv", dos});
  EXPECT_EQ(w.statut, 0);
  EXPECT_EQ(lignes(w.sortie)[1].rfind("1,100.0,100.0,èléve,élève,", 0), 0u) << w.sortie;
}

// Le modèle nomme ce qu'il met de côté comme une soumission ; un même chemin donné deux fois
// n'est lu qu'une fois.
TEST_F(ArchivesCli, ModeleEtCheminDonneDeuxFois) {
  const std::string alice = contenu(classe + "/alice/tp.c");
  const std::string carole = contenu(classe + "/carole/tp.c");
  const std::string zip = fichier(
      "rendu.zip",
      essai::archive("zip", {{"alice/tp.c", alice}, {"bob/tp.c", alice}, {"carole/tp.c", carole}}));
  const Resultat r = lancer({"--format", "csv", zip});
  ASSERT_EQ(r.statut, 0);
  EXPECT_EQ(r.erreurs, "");
  // Le même chemin, ou un autre vers lui : lu une fois, comme un chemin seul.
  for (const std::string& encore : {zip, dossier + "/./rendu.zip"}) {
    const Resultat deux = lancer({"--format", "csv", zip, encore});
    EXPECT_EQ(deux.statut, 0);
    EXPECT_EQ(deux.sortie, r.sortie);
    EXPECT_EQ(deux.erreurs, "plagiat-classe : " + encore + " : même fichier ou dossier que " + zip +
                                ", lu une seule fois\n");
  }

  const std::string sujet = fichier(
      "sujet.tar.gz", essai::archive("tar.gz", {{"sujet/TP.C", alice},
                                                {"sujet/lisez-moi.txt", "à lire"},
                                                {"sujet/lien.c", "/etc/passwd", Membre::Lien},
                                                {"../hors.c", alice},
                                                {"sujet/tp.c", carole}}));
  const Resultat m = lancer({"--format", "json", "--modele", sujet, classe});
  EXPECT_EQ(m.statut, 0);
  const std::string dans = "plagiat-classe : mis de côté dans " + sujet + " : ";
  // Ce qui ressemble à une source a sa ligne ; le texte qui n'en est pas une, son genre.
  EXPECT_EQ(m.erreurs,
            dans + "sujet/TP.C (pas une source C (.c ou .h))\n" + dans +
                "sujet/lien.c (lien symbolique ou physique, ignoré)\n" + dans +
                "../hors.c (chemin absolu ou qui remonte par .., ignoré)\n" +
                "plagiat-classe : mis de côté : 1 autre fichier qui n'est pas du C (dans " + sujet +
                ")\n");
  EXPECT_NE(
      m.sortie.find("{\"soumission\":\"" + sujet +
                    "\",\"fichier\":\"sujet/TP.C\",\"raison\":\"pas une source C (.c ou .h)\"}"),
      std::string::npos)
      << m.sortie;
}
