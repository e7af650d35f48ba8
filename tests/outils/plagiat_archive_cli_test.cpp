// Lance plagiat-archive comme un enseignant : ajouter des classes, les lister, les exporter,
// les retirer ; et l'archive qui résiste à ce qui l'interrompt ou la dérange : kill -9 au
// milieu d'un ajout, un lecteur et des écritures en même temps, un disque plein, un fichier
// en lecture seule, endommagé, d'un schéma plus récent ou qui n'est pas une archive.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "execution.hpp"
#include "manuel.hpp"
#include "programmes.hpp"

namespace {

namespace fs = std::filesystem;

const std::string classe = std::string(PLAGIAT_FIXTURES) + "/classe";

// Le texte, chaque date "AAAA-MM-JJ HH:MM" devenue "DATE".
std::string sansDates(const std::string& texte) {
  const std::string_view forme = "0000-00-00 00:00";
  std::string s;
  for (std::size_t k = 0; k < texte.size();) {
    bool date = k + forme.size() <= texte.size();
    for (std::size_t j = 0; date && j < forme.size(); ++j) {
      const char c = texte[k + j];
      date = forme[j] == '0' ? c >= '0' && c <= '9' : c == forme[j];
    }
    s += date ? "DATE" : texte.substr(k, 1);
    k += date ? forme.size() : 1;
  }
  return s;
}

class ArchiveCli : public DossierTemporaire {
 protected:
  std::string archive() const { return chemin("passees.plagiat"); }

  Resultat lancer(const std::vector<std::string>& arguments) const {
    return lancerBinaire(PLAGIAT_BINAIRE_plagiat_archive, arguments);
  }

  // Démarre plagiat-archive sans l'attendre ; `avant` s'exécute dans le fils, avant lui.
  pid_t demarrer(
      const std::vector<std::string>& arguments, const std::string& nom,
      const std::function<void()>& avant = [] {}) const {
    std::vector<char*> argv{const_cast<char*>(binaire.c_str())};
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string sortie = chemin(nom + ".sortie"), erreurs = chemin(nom + ".erreurs");
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(open(sortie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), 1);
      dup2(open(erreurs.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), 2);
      avant();
      execv(argv[0], argv.data());
      _exit(127);
    }
    return pid;
  }

  Resultat attendre(pid_t pid, const std::string& nom) const {
    int etat = 0;
    waitpid(pid, &etat, 0);
    Resultat r;
    r.statut = WIFEXITED(etat) ? WEXITSTATUS(etat) : 128 + WTERMSIG(etat);
    r.sortie = contenu(chemin(nom + ".sortie"));
    r.erreurs = contenu(chemin(nom + ".erreurs"));
    return r;
  }

  std::string binaire =
      PLAGIAT_BINAIRE_plagiat_archive;  // celui que lancent demarrer et lancerAvec

  Resultat lancerAvec(const std::vector<std::string>& arguments,
                      const std::function<void()>& avant) const {
    return attendre(demarrer(arguments, "avec", avant), "avec");
  }

  // Une classe de `n` soumissions, DOSSIER/etudiantK/tp.c.
  std::string grandeClasse(const std::string& nom, unsigned n, unsigned graine = 1) const {
    const std::string d = chemin(nom);
    for (unsigned k = 0; k < n; ++k) {
      const std::string e = d + "/etudiant" + std::to_string(k);
      fs::create_directories(e);
      ecrire(e + "/tp.c", programme(graine * 100'000 + k));
    }
    return d;
  }

  // Ce que liste l'archive, les dates effacées.
  std::string liste() const {
    const Resultat r = lancer({"lister", archive()});
    EXPECT_EQ(r.statut, 0) << r.erreurs;
    return sansDates(r.sortie);
  }

  void verifierSaine() const {
    const Resultat r = lancer({"verifier", archive()});
    EXPECT_EQ(r.statut, 0) << r.sortie << r.erreurs;
    EXPECT_EQ(r.sortie.rfind("Archive saine : ", 0), 0u) << r.sortie;
  }
};

// Les fichiers sous `dossier`, chemin relatif et contenu.
std::map<std::string, std::string> arbre(const std::string& dossier) {
  std::map<std::string, std::string> f;
  for (const auto& e : fs::recursive_directory_iterator(dossier)) {
    if (e.is_regular_file()) f[fs::relative(e.path(), dossier).string()] = contenu(e.path());
  }
  return f;
}

}  // namespace

TEST_F(ArchiveCli, AjouterListerExporterRetirer) {
  // Des octets qu'une lecture en texte abîmerait : CRLF, Windows-1252, un NUL, pas de fin de ligne.
  const std::string bizarre("int main(void)\r\n{\r\n  /* \xe9t\xe9 */ return 0;\r\n}\0fin", 46);
  fs::create_directories(chemin("autre/eve"));
  ecrire(chemin("autre/eve/main.c"), bizarre);
  const Resultat ajout = lancer({"ajouter", archive(), "info1 2024 tp3", classe});
  EXPECT_EQ(ajout.statut, 0) << ajout.erreurs;
  EXPECT_EQ(ajout.sortie, "4 soumissions ajoutées sous l'étiquette info1 2024 tp3.\n");
  EXPECT_EQ(ajout.erreurs, "");
  const Resultat eve = lancer({"ajouter", archive(), "2023", chemin("autre")});
  EXPECT_EQ(eve.sortie, "1 soumission ajoutée sous l'étiquette 2023.\n");
  EXPECT_EQ(liste(),
            "2023 : 1 soumission, ajoutée le DATE\n"
            "info1 2024 tp3 : 4 soumissions, ajoutées le DATE\n"
            "2 étiquettes, 5 soumissions.\n");
  verifierSaine();

  // Le même ajout : rien de plus.
  const Resultat doublon = lancer({"ajouter", archive(), "info1 2024 tp3", classe});
  EXPECT_EQ(doublon.statut, 0);
  EXPECT_EQ(doublon.sortie,
            "0 soumission ajoutée sous l'étiquette info1 2024 tp3, 4 déjà archivées.\n");

  // L'export redonne les fichiers lus, octet pour octet ; notes.txt n'est pas une source.
  const Resultat e1 = lancer({"exporter", archive(), "info1 2024 tp3", chemin("relus")});
  EXPECT_EQ(e1.statut, 0) << e1.erreurs;
  EXPECT_EQ(e1.sortie, "4 soumissions, 5 fichiers exportés dans " + chemin("relus") + ".\n");
  std::map<std::string, std::string> attendus = arbre(classe);
  attendus.erase("notes.txt");
  attendus["david.c/david.c"] = attendus["david.c"];
  attendus.erase("david.c");
  EXPECT_EQ(arbre(chemin("relus")), attendus);
  const Resultat e2 = lancer({"exporter", archive(), "2023", chemin("relus")});
  EXPECT_EQ(e2.statut, 0) << e2.erreurs;
  EXPECT_EQ(contenu(chemin("relus/eve/main.c")), bizarre);
  // Rien n'est écrasé.
  const Resultat e3 = lancer({"exporter", archive(), "2023", chemin("relus")});
  EXPECT_EQ(e3.statut, 1);
  EXPECT_EQ(e3.erreurs, "plagiat-archive : export impossible : " + chemin("relus") +
                            "/eve/main.c : existe déjà\n");

  const Resultat retrait = lancer({"retirer", archive(), "info1 2024 tp3"});
  EXPECT_EQ(retrait.statut, 0);
  EXPECT_EQ(retrait.sortie, "4 soumissions retirées avec l'étiquette info1 2024 tp3.\n");
  EXPECT_EQ(liste(), "2023 : 1 soumission, ajoutée le DATE\n1 étiquette, 1 soumission.\n");
  verifierSaine();
  for (const std::string commande : {"retirer", "exporter"}) {
    std::vector<std::string> arguments = {commande, archive(), "info1 2024 tp3"};
    if (commande == "exporter") arguments.push_back(chemin("x"));
    const Resultat r = lancer(arguments);
    EXPECT_EQ(r.statut, 1) << commande;
    EXPECT_EQ(r.erreurs,
              "plagiat-archive : archive " + archive() + " : aucune étiquette info1 2024 tp3\n");
    // Une faute de frappe : l'étiquette la plus proche est proposée.
    arguments[2] = "2032";
    EXPECT_EQ(lancer(arguments).erreurs,
              "plagiat-archive : archive " + archive() +
                  " : aucune étiquette 2032 (vouliez-vous dire 2023 ?)\n")
        << commande;
  }
  EXPECT_EQ(lancer({"retirer", archive(), "2023"}).statut, 0);
  EXPECT_EQ(liste(), "Archive vide : aucune étiquette.\n");
}

TEST_F(ArchiveCli, CeQuiNePeutSAjouterOuSExporter) {
  // Une soumission de même nom et d'un autre contenu : rien n'est ajouté.
  fs::create_directories(chemin("v1/alice"));
  ecrire(chemin("v1/alice/tp.c"), programme(1));
  fs::create_directories(chemin("v2/alice"));
  ecrire(chemin("v2/alice/tp.c"), programme(2));
  fs::create_directories(chemin("v2/bob"));
  ecrire(chemin("v2/bob/tp.c"), programme(3));
  ASSERT_EQ(lancer({"ajouter", archive(), "tp", chemin("v1")}).statut, 0);
  const Resultat conflit = lancer({"ajouter", archive(), "tp", chemin("v2")});
  EXPECT_EQ(conflit.statut, 1);
  EXPECT_EQ(conflit.erreurs, "plagiat-archive : archive " + archive() +
                                 " : l'étiquette tp a déjà une soumission alice, d'un autre "
                                 "contenu (retirez l'étiquette pour la remplacer)\n");
  EXPECT_EQ(liste(), "tp : 1 soumission, ajoutée le DATE\n1 étiquette, 1 soumission.\n");

  // Rien de lisible : l'archive n'est pas créée.
  fs::create_directories(chemin("vide"));
  const Resultat vide = lancer({"ajouter", chemin("nouvelle.plagiat"), "tp", chemin("vide")});
  EXPECT_EQ(vide.statut, 1);
  EXPECT_NE(vide.erreurs.find("plagiat-archive : aucune soumission lisible à ajouter\n"),
            std::string::npos)
      << vide.erreurs;
  EXPECT_FALSE(fs::exists(chemin("nouvelle.plagiat")));

  // Des soumissions nommées par un chemin absolu ou qui remonte s'archivent sans leur racine
  // ni leurs ".." : ce qui a pu s'ajouter s'exporte.
  fs::create_directories(chemin("ici"));
  fs::create_directories(chemin("rendus"));
  const std::string seul = fichier("rendus/seul.c", programme(4));
  fichier("rendus/autre.c", programme(5));
  const Resultat a = lancerAvec({"ajouter", archive(), "chemins", seul, "../rendus/autre.c"},
                                [&] { EXPECT_EQ(chdir(chemin("ici").c_str()), 0); });
  ASSERT_EQ(a.statut, 0) << a.erreurs;
  EXPECT_EQ(a.sortie, "2 soumissions ajoutées sous l'étiquette chemins.\n");
  const Resultat e = lancer({"exporter", archive(), "chemins", chemin("sortie")});
  EXPECT_EQ(e.statut, 0) << e.erreurs;
  EXPECT_EQ(arbre(chemin("sortie")),
            (std::map<std::string, std::string>{{seul.substr(1) + "/seul.c", programme(4)},
                                                {"rendus/autre.c/autre.c", programme(5)}}));
  // Un nom qui sortirait du dossier, venu d'ailleurs (une archive d'avant) : rien n'est exporté.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(archive().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE soumission SET nom = '/etc/x' WHERE nom = 'rendus/autre.c'",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const Resultat refus = lancer({"exporter", archive(), "chemins", chemin("sortie2")});
  EXPECT_EQ(refus.statut, 1);
  EXPECT_EQ(refus.erreurs,
            "plagiat-archive : rien n'est exporté : le fichier autre.c de la soumission /etc/x "
            "sortirait du dossier (nom vide, absolu ou qui remonte par ..)\n");
  EXPECT_FALSE(fs::exists(chemin("sortie2")));
}

TEST_F(ArchiveCli, CommandesEtOptionsInvalides) {
  const struct {
    std::vector<std::string> arguments;
    std::string erreur;
  } cas[] = {
      {{}, "aucune commande donnée"},
      {{"ajoute", "a", "b", "c"}, "commande inconnue : ajoute (vouliez-vous dire ajouter ?)"},
      {{"ajouter", "a", "b"}, "nombre d'arguments invalide pour ajouter"},
      {{"lister"}, "nombre d'arguments invalide pour lister"},
      {{"exporter", "a", "b"}, "nombre d'arguments invalide pour exporter"},
      {{"verifier", "a", "b"}, "nombre d'arguments invalide pour verifier"},
      {{"retirer", "", "b"}, "chemin d'archive vide"},
      {{"ajouter", "a", "", "c"}, "étiquette invalide : vide, ou avec un caractère de contrôle"},
      {{"ajouter", "a", "tp\n3", "c"},
       "étiquette invalide : vide, ou avec un caractère de contrôle"},
      {{"--taile-max", "3", "lister", "a"},
       "option inconnue : --taile-max (vouliez-vous dire --taille-max ?)"},
      {{"ajouter", "-j", "0", "a", "b", "c"}, "nombre de fils invalide : 0 (de 1 à 1024)"},
      {{"ajouter", "a", "b", "c", "--taille-max"}, "valeur manquante après --taille-max"},
  };
  for (const auto& c : cas) {
    const Resultat r = lancer(c.arguments);
    EXPECT_EQ(r.statut, 2) << c.erreur;
    EXPECT_EQ(r.erreurs.substr(0, r.erreurs.find('\n')), "plagiat-archive : " + c.erreur);
    EXPECT_NE(r.erreurs.find("usage : plagiat-archive ajouter"), std::string::npos);
  }
  EXPECT_FALSE(fs::exists("a"));
  const Resultat v = lancer({"--version"});
  EXPECT_EQ(v.sortie, std::string("plagiat-archive ") + PLAGIAT_VERSION + "\n");
}

TEST_F(ArchiveCli, ManuelEtCompletion) {
  const Resultat aide = lancer({"--help"});
  ASSERT_EQ(aide.statut, 0);
  essai::verifierManuelEtCompletion("plagiat-archive", aide.sortie, "_plagiat_archive");
  const std::string script = std::string(PLAGIAT_RACINE) + "/completion/plagiat-archive";
  const struct {
    std::vector<std::string> mots;
    std::vector<std::string> propositions;
  } cas[] = {
      {{"plagiat-archive", ""}, {"ajouter", "lister", "retirer", "exporter", "verifier", "copier"}},
      {{"plagiat-archive", "-j", "4", "aj"}, {"ajouter"}},
      {{"plagiat-archive", "ajouter", "a"}, {}},  // l'archive : un fichier
      {{"plagiat-archive", "--t"}, {"--taille-max"}},
      {{"plagiat-archive", "-j", ""}, {}},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(essai::completer(script, "_plagiat_archive", c.mots), c.propositions)
        << c.mots.back();
  }
  // Chaque commande de l'aide est dans la page.
  const auto [page, statut] = essai::sortieDe(
      "MANWIDTH=100 man -E UTF-8 -l '" + std::string(PLAGIAT_RACINE) + "/man/plagiat-archive.1'");
  for (const char* commande : {"ajouter", "lister", "retirer", "exporter", "verifier"}) {
    EXPECT_NE(aide.sortie.find(std::string("  ") + commande + " "), std::string::npos) << commande;
    EXPECT_NE(page.find(std::string(commande) + " archive"), std::string::npos) << commande;
  }
  EXPECT_NE(aide.sortie.find("  copier SOURCE DESTINATION"), std::string::npos);
  EXPECT_NE(page.find("copier source destination"), std::string::npos);
}

TEST_F(ArchiveCli, KillPendantUnAjoutLaisseLArchiveCommeAvant) {
  const std::string grande = grandeClasse("grande", 400);
  ASSERT_EQ(lancer({"ajouter", archive(), "avant", classe}).statut, 0);
  const std::string avant = liste();
  fs::copy_file(archive(), chemin("copie.plagiat"));
  const std::vector<std::string> ajout = {"ajouter", "-j", "1", archive(), "grande", grande};
  // Le journal ne commence à croître qu'à l'écriture, après la lecture et l'analyse.
  const auto ecritureCommencee = [&] {
    std::error_code ec;
    return fs::file_size(archive() + "-wal", ec) > 0 && !ec;
  };
  const auto fini = [](pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
  };
  // La durée d'un ajout entier, sur un seul fil pour qu'il dure, et celle de son écriture.
  using Horloge = std::chrono::steady_clock;
  const auto debut = Horloge::now();
  const pid_t entier = demarrer(ajout, "entier");
  while (!ecritureCommencee() && !fini(entier))
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  const auto ecriture = Horloge::now();
  const Resultat r = attendre(entier, "entier");
  const auto duree = Horloge::now() - debut, dureeDEcriture = Horloge::now() - ecriture;
  ASSERT_EQ(r.statut, 0) << r.erreurs;
  const std::string apres = liste();
  ASSERT_NE(apres, avant);

  // Un essai sur deux tue l'ajout n'importe quand, l'autre pendant son écriture : avant les
  // neuf dixièmes de la durée mesurée, qu'un ajout répété, ses fichiers déjà en cache, ou une
  // machine chargée peuvent raccourcir ou allonger.
  std::mt19937 alea(17);
  int interrompus = 0, pendantLEcriture = 0;
  // Douze essais au moins ; jusqu'à trente-six tant qu'il n'y a pas eu six ajouts tués (la
  // durée mesurée du premier ne dit pas toujours celle des suivants).
  for (int essai = 0; essai < 36 && (essai < 12 || interrompus < 6); ++essai) {
    for (const std::string suffixe : {"", "-wal", "-shm"}) fs::remove(archive() + suffixe);
    fs::copy_file(chemin("copie.plagiat"), archive());
    const double part = std::uniform_real_distribution<double>(0.0, 0.9)(alea);
    const pid_t pid = demarrer(ajout, "tue");
    if (essai % 2 == 0) {
      std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::microseconds>(duree) *
                                  part);
    } else {
      while (!ecritureCommencee() && !fini(pid))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      std::this_thread::sleep_for(
          std::chrono::duration_cast<std::chrono::microseconds>(dureeDEcriture) * part);
    }
    kill(pid, SIGKILL);
    const Resultat tue = attendre(pid, "tue");
    verifierSaine();
    const std::string l = liste();
    EXPECT_TRUE(l == avant || l == apres) << "essai " << essai << " (" << tue.statut << ") :\n"
                                          << l;
    if (tue.statut == 128 + SIGKILL) ++interrompus;
    if (tue.statut == 128 + SIGKILL && essai % 2 == 1 && l == avant) ++pendantLEcriture;
  }
#ifndef PLAGIAT_SANITISE
  // L'essai a bien tué des écritures commencées (sous les sanitizers, la fin du processus,
  // qui cherche les fuites, allonge trop ce qui suit l'écriture pour le dire).
  EXPECT_GE(pendantLEcriture, 1);
#endif
  EXPECT_GE(interrompus, 6);
}

TEST_F(ArchiveCli, UnLecteurEtDesEcrituresEnMemeTemps) {
  const std::string a = grandeClasse("a", 300, 1), b = grandeClasse("b", 300, 2);
  ASSERT_EQ(lancer({"ajouter", archive(), "avant", classe}).statut, 0);
  const std::string avant = liste();
  // Deux ajouts à la fois : le second attend le premier, puis réussit.
  const pid_t pa = demarrer({"ajouter", archive(), "a", a}, "a");
  const pid_t pb = demarrer({"ajouter", archive(), "b", b}, "b");
  // Pendant ce temps, chaque lecture réussit et voit l'archive d'avant un ajout ou d'après.
  int lectures = 0;
  for (int fini = 0; fini == 0; ++lectures) {
    siginfo_t info{};
    // Fini quand les deux ajouts le sont, sans encore les attendre.
    fini = waitid(P_PID, static_cast<id_t>(pa), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pa;
    info = {};
    fini = fini && waitid(P_PID, static_cast<id_t>(pb), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pb;
    const std::string l = liste();
    const std::string a300 = "a : 300 soumissions, ajoutées le DATE\n",
                      b300 = "b : 300 soumissions, ajoutées le DATE\n",
                      quatre = "avant : 4 soumissions, ajoutées le DATE\n";
    const std::set<std::string> possibles = {
        quatre + "1 étiquette, 4 soumissions.\n",
        a300 + quatre + "2 étiquettes, 304 soumissions.\n",
        quatre + b300 + "2 étiquettes, 304 soumissions.\n",
        a300 + quatre + b300 + "3 étiquettes, 604 soumissions.\n"};
    EXPECT_TRUE(possibles.contains(l)) << l;
  }
  const Resultat ra = attendre(pa, "a"), rb = attendre(pb, "b");
  EXPECT_EQ(ra.statut, 0) << ra.erreurs;
  EXPECT_EQ(rb.statut, 0) << rb.erreurs;
  EXPECT_GE(lectures, 2);
  EXPECT_EQ(liste(),
            "a : 300 soumissions, ajoutées le DATE\navant : 4 soumissions, ajoutées le DATE\n"
            "b : 300 soumissions, ajoutées le DATE\n3 étiquettes, 604 soumissions.\n");
  verifierSaine();
}

TEST_F(ArchiveCli, DisquePleinEtLectureSeuleLaissentLArchiveCommeAvant) {
  ASSERT_EQ(lancer({"ajouter", archive(), "avant", classe}).statut, 0);
  const std::string avant = liste();
  const std::string grande = grandeClasse("grande", 200);
  // Le disque se remplit au milieu de l'écriture du journal.
  const Resultat plein =
      lancerBinaire(PLAGIAT_BINAIRE_plagiat_archive, {"ajouter", archive(), "grande", grande},
                    std::nullopt, std::nullopt,
                    {std::string("LD_PRELOAD=") + PLAGIAT_DISQUE_PLEIN,
                     "PLAGIAT_OCTETS_LIBRES=100000", "ASAN_OPTIONS=verify_asan_link_order=0"});
  EXPECT_EQ(plein.statut, 1);
  EXPECT_EQ(plein.erreurs,
            "plagiat-archive : archive " + archive() + " : disque plein, ou fichier trop grand\n");
  EXPECT_EQ(liste(), avant);
  verifierSaine();

  // En lecture seule, l'archive se lit mais ne s'écrit pas. root écrit partout : l'outil est
  // alors lancé sous un autre utilisateur.
  chmod(dossier.c_str(), 0777);
  chmod(archive().c_str(), 0444);
  binaire = copieLancable(PLAGIAT_BINAIRE_plagiat_archive);
  const auto autre = [] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
  };
  for (const std::string commande : {"ajouter", "retirer"}) {
    std::vector<std::string> arguments = {commande, archive(), "avant"};
    if (commande == "ajouter") arguments.push_back(grande);
    const Resultat r = lancerAvec(arguments, autre);
    EXPECT_EQ(r.statut, 1) << commande;
    EXPECT_EQ(r.erreurs, "plagiat-archive : archive " + archive() +
                             " : écriture impossible (permission refusée)\n")
        << commande;
  }
  const Resultat lu = lancerAvec({"lister", archive()}, autre);
  EXPECT_EQ(lu.statut, 0) << lu.erreurs;
  chmod(archive().c_str(), 0644);
  EXPECT_EQ(liste(), avant);
}

TEST_F(ArchiveCli, CeQuiNEstPasUneArchiveLisibleEstRefuse) {
  ASSERT_EQ(lancer({"ajouter", archive(), "tp", grandeClasse("grande", 200)}).statut, 0);
  // D'un schéma plus récent.
  fs::copy_file(archive(), chemin("recente.plagiat"));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(chemin("recente.plagiat").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  // Endommagée : des pages du milieu écrasées.
  fs::copy_file(archive(), chemin("abimee.plagiat"));
  {
    const int fd = open(chemin("abimee.plagiat").c_str(), O_WRONLY);
    const std::string dechets = repeter("\x5a\xa5", 8 * 1024);
    ASSERT_EQ(pwrite(fd, dechets.data(), dechets.size(),
                     static_cast<off_t>(fs::file_size(archive()) / 2 / 4096 * 4096)),
              static_cast<ssize_t>(dechets.size()));
    close(fd);
  }
  const std::string texte = fichier("notes.txt", repeter("une ligne de notes\n", 1000));
  const struct {
    std::string chemin;
    std::vector<std::string> commandes;
    std::string erreur;
  } cas[] = {
      {chemin("recente.plagiat"),
       {"lister", "verifier", "ajouter"},
       "schéma 7, plus récent que celui que lit cet outil (4) : mettez plagiat à jour"},
      {texte, {"lister", "retirer", "ajouter"}, "ce n'est pas une archive de plagiat-archive"},
      {chemin("absente.plagiat"), {"lister", "exporter", "verifier"}, "fichier ou dossier absent"},
      // Un fichier vide n'est pas une archive, ni pour la lire ni pour y écrire.
      {fichier("vide.plagiat", ""),
       {"lister", "ajouter", "retirer", "exporter", "verifier"},
       "ce n'est pas une archive de plagiat-archive (fichier vide)"},
  };
  for (const auto& c : cas) {
    for (const std::string& commande : c.commandes) {
      std::vector<std::string> arguments = {commande, c.chemin};
      if (commande != "lister" && commande != "verifier") arguments.push_back("tp");
      if (commande == "ajouter") arguments.push_back(classe);
      if (commande == "exporter") arguments.push_back(chemin("sortie"));
      const Resultat r = lancer(arguments);
      EXPECT_EQ(r.statut, 1) << commande << " " << c.chemin;
      EXPECT_EQ(r.erreurs, "plagiat-archive : archive " + c.chemin + " : " + c.erreur + "\n")
          << commande;
    }
  }
  EXPECT_EQ(contenu(texte), repeter("une ligne de notes\n", 1000));
  EXPECT_EQ(fs::file_size(chemin("vide.plagiat")), 0u);
  const Resultat abimee = lancer({"verifier", chemin("abimee.plagiat")});
  EXPECT_EQ(abimee.statut, 1);
  EXPECT_NE((abimee.sortie + abimee.erreurs).find("archive endommagée"), std::string::npos)
      << abimee.sortie << abimee.erreurs;
}

// Un disque presque plein, de plus en plus de place libre : chaque ajout, dans une archive déjà
// là ou nouvelle, réussit et laisse un fichier complet à lui seul (copié sans son journal, il
// se lit et se vérifie), ou échoue sur « disque plein » et laisse l'archive comme avant, la
// nouvelle absente, sans fichier provisoire ; jamais une archive qui ne se lit qu'avec son
// journal.
TEST_F(ArchiveCli, UnDisquePresquePleinNeLaissePasUneArchiveIncomplete) {
  const std::string grande = grandeClasse("grande", 200);
  ASSERT_EQ(lancer({"ajouter", chemin("origine.plagiat"), "avant", classe}).statut, 0);
  const std::string origine = contenu(chemin("origine.plagiat"));
  // La place que prend l'ajout quand elle ne manque pas.
  fs::copy_file(chemin("origine.plagiat"), chemin("reference.plagiat"));
  ASSERT_EQ(lancer({"ajouter", chemin("reference.plagiat"), "grande", grande}).statut, 0);
  const auto croissance = static_cast<long long>(fs::file_size(chemin("reference.plagiat")));
  const auto lire = [&](const std::string& a) {
    const Resultat l = lancer({"lister", a});
    const Resultat v = lancer({"verifier", a});
    EXPECT_EQ(v.statut, 0) << a << " : " << v.sortie << v.erreurs;
    return sansDates(l.sortie);
  };
  const std::string avant = lire(chemin("origine.plagiat"));
  const std::string apres = lire(chemin("reference.plagiat"));
  const std::string seulement =
      "grande : 200 soumissions, ajoutées le DATE\n"
      "1 étiquette, 200 soumissions.\n";
  int reussis = 0, refuses = 0;
  for (int dixiemes = 3; dixiemes <= 27; dixiemes += 3) {
    for (const bool nouvelle : {false, true}) {
      const std::string a = chemin(nouvelle ? "nouvelle.plagiat" : "plein.plagiat");
      for (const std::string suffixe : {"", "-wal", "-shm"}) fs::remove(a + suffixe);
      if (!nouvelle) ecrire(a, origine);
      const std::string libres = std::to_string(croissance * dixiemes / 10);
      const Resultat r = lancerBinaire(
          PLAGIAT_BINAIRE_plagiat_archive, {"ajouter", a, "grande", grande}, std::nullopt,
          std::nullopt,
          {std::string("LD_PRELOAD=") + PLAGIAT_DISQUE_PLEIN, "PLAGIAT_OCTETS_LIBRES=" + libres,
           "ASAN_OPTIONS=verify_asan_link_order=0"});
      const std::string cas = (nouvelle ? "nouvelle, " : "déjà là, ") + libres + " octets libres";
      // Ce que dit le fichier seul, sans son journal.
      const std::string seul = chemin("seul.plagiat");
      for (const std::string suffixe : {"", "-wal", "-shm"}) fs::remove(seul + suffixe);
      if (fs::exists(a)) fs::copy_file(a, seul);
      if (r.statut == 0) {
        ++reussis;
        EXPECT_EQ(r.sortie, "200 soumissions ajoutées sous l'étiquette grande.\n") << cas;
        EXPECT_EQ(lire(seul), nouvelle ? seulement : apres) << cas;
      } else {
        ++refuses;
        EXPECT_EQ(r.statut, 1) << cas;
        EXPECT_EQ(r.erreurs,
                  "plagiat-archive : archive " + a + " : disque plein, ou fichier trop grand\n")
            << cas;
        if (nouvelle) {
          EXPECT_FALSE(fs::exists(seul)) << cas;
        } else {
          EXPECT_EQ(lire(seul), avant) << cas;
        }
      }
      for (const auto& e : fs::directory_iterator(dossier)) {
        EXPECT_EQ(e.path().filename().string().find(".nouvelle.plagiat"), std::string::npos)
            << cas << " : " << e.path();
      }
    }
  }
  EXPECT_GE(reussis, 2);
  EXPECT_GE(refuses, 2);
}

// exporter écrit tout ou rien : un fichier trop gros pour le disque, après d'autres, ou deux
// fichiers d'une soumission au même nom, et le dossier reste tel qu'il était (absent, ou avec
// ce qu'il avait).
TEST_F(ArchiveCli, ExporterEcritToutOuRien) {
  const std::string d = chemin("classe3");
  for (const std::string e : {"alice", "bob", "zoe"}) fs::create_directories(d + "/" + e);
  ecrire(d + "/alice/tp.c", programme(1));
  ecrire(d + "/bob/tp.c", programme(2));
  // zoe, exportée la dernière, a un fichier de plus de 100 000 octets.
  ecrire(d + "/zoe/tp.c", repeter(programme(3), 40));
  ASSERT_EQ(lancer({"ajouter", archive(), "tp", d}).statut, 0);
  // Une étiquette dont alice a deux fichiers tp.c (une archive d'avant, qui les gardait).
  fs::copy_file(archive(), chemin("double.plagiat"));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(chemin("double.plagiat").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO fichier (soumission, rang, nom, taille, source) "
                         "SELECT (SELECT id FROM soumission WHERE nom = 'alice'), 1, 'tp.c', "
                         "taille, source FROM fichier WHERE soumission = "
                         "(SELECT id FROM soumission WHERE nom = 'bob')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  ASSERT_EQ(lancer({"exporter", archive(), "tp", chemin("deja")}).statut, 0);
  ASSERT_EQ(lancer({"retirer", archive(), "tp"}).statut, 0);
  ASSERT_EQ(lancer({"ajouter", archive(), "tp", d}).statut, 0);
  fs::rename(chemin("deja/alice"), chemin("deja/carole"));
  fs::remove_all(chemin("deja/bob"));
  fs::remove_all(chemin("deja/zoe"));
  const std::map<std::string, std::string> deja = arbre(chemin("deja"));
  const auto petitDisque = [] {
    const rlimit limite{100'000, 100'000};
    setrlimit(RLIMIT_FSIZE, &limite);
    signal(SIGXFSZ, SIG_IGN);
  };
  const struct {
    const char* nom;
    std::string archive;
    std::function<void()> avant;
    std::string erreur;  // après le dossier
  } cas[] = {
      {"disque plein", archive(), petitDisque, "/zoe/tp.c : fichier trop gros"},
      {"deux fichiers au même nom", chemin("double.plagiat"), [] {},
       "/alice/tp.c : deux fichiers de l'export ont ce chemin"},
  };
  for (const auto& c : cas) {
    for (const std::string& sortie : {chemin("nouveau/export"), chemin("deja")}) {
      const Resultat r = lancerAvec({"exporter", c.archive, "tp", sortie}, c.avant);
      EXPECT_EQ(r.statut, 1) << c.nom;
      EXPECT_EQ(r.erreurs, "plagiat-archive : export impossible : " + sortie + c.erreur + "\n")
          << c.nom;
      EXPECT_FALSE(fs::exists(chemin("nouveau"))) << c.nom;
      EXPECT_EQ(arbre(chemin("deja")), deja) << c.nom;
      std::size_t entrees = 0;
      for (const auto& e : fs::directory_iterator(chemin("deja"))) {
        (void)e;
        ++entrees;
      }
      EXPECT_EQ(entrees, 1u) << c.nom;  // carole, et pas de dossier provisoire
    }
  }
}

namespace {

// Les pages de l'archive `a` qui tiennent ces tables (toutes si `tables` est vide), comptées
// de 1.
std::vector<std::size_t> pagesDe(const std::string& a, const std::string& tables) {
  std::vector<std::size_t> pages;
  sqlite3* db = nullptr;
  sqlite3_open_v2(a.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* r = nullptr;
  const std::string sql = "SELECT pageno FROM dbstat" +
                          (tables.empty() ? std::string() : " WHERE name IN (" + tables + ")");
  sqlite3_prepare_v2(db, sql.c_str(), -1, &r, nullptr);
  while (sqlite3_step(r) == SQLITE_ROW) {
    pages.push_back(static_cast<std::size_t>(sqlite3_column_int64(r, 0)));
  }
  sqlite3_finalize(r);
  sqlite3_close(db);
  return pages;
}

// Les octets de l'archive, 100 octets écrasés au hasard dans chacune de ces pages (sauf la
// première, l'en-tête).
std::string abimer(std::string octets, const std::vector<std::size_t>& pages, unsigned graine) {
  std::mt19937 alea(graine);
  for (const std::size_t p : pages) {
    if (p < 2 || p * 4096 > octets.size()) continue;
    const std::size_t debut = (p - 1) * 4096 + 100 + alea() % 3800;
    for (std::size_t k = 0; k < 100; ++k) octets[debut + k] = static_cast<char>(alea());
  }
  return octets;
}

}  // namespace

// Une archive endommagée (100 octets écrasés dans chaque page de ses empreintes et de ses
// fréquences, que ni lister ni exporter ne lisent, ou dans chaque page) est refusée par toute
// commande qui l'ouvre, sans qu'elle y change rien ; verifier dit ses défauts.
TEST_F(ArchiveCli, UneArchiveEndommageeEstRefuseeParToutesLesCommandes) {
  ASSERT_EQ(lancer({"ajouter", chemin("saine.plagiat"), "tp", grandeClasse("grande", 200)}).statut,
            0);
  const std::string saine = contenu(chemin("saine.plagiat"));
  const struct {
    const char* nom;
    std::string tables;
  } cas[] = {{"empreintes et fréquences", "'empreinte', 'frequence'"}, {"toutes les pages", ""}};
  for (const auto& c : cas) {
    const std::string octets = abimer(saine, pagesDe(chemin("saine.plagiat"), c.tables), 5);
    for (const std::string suffixe : {"", "-wal", "-shm"}) fs::remove(archive() + suffixe);
    ecrire(archive(), octets);
    const std::vector<std::vector<std::string>> commandes = {
        {"lister", archive()},
        {"ajouter", archive(), "autre", classe},
        {"retirer", archive(), "tp"},
        {"exporter", archive(), "tp", chemin("sortie")}};
    for (const auto& arguments : commandes) {
      const Resultat r = lancer(arguments);
      EXPECT_EQ(r.statut, 1) << c.nom << " : " << arguments[0];
      EXPECT_EQ(r.erreurs, "plagiat-archive : archive " + archive() + " : archive endommagée\n")
          << c.nom << " : " << arguments[0];
      EXPECT_EQ(contenu(archive()), octets) << c.nom << " : " << arguments[0];
    }
    EXPECT_FALSE(fs::exists(chemin("sortie"))) << c.nom;
    const Resultat v = lancer({"verifier", archive()});
    EXPECT_EQ(v.statut, 1) << c.nom;
    EXPECT_TRUE(v.sortie.starts_with("défaut : SQLite : ") ||
                v.erreurs.find("archive endommagée") != std::string::npos)
        << c.nom << " : " << v.sortie << v.erreurs;
  }
}

// Une archive d'un schéma plus ancien : lister, verifier et exporter la lisent sans la changer
// d'un octet (un outil plus ancien la lit encore) ; un ajout la met à jour.
TEST_F(ArchiveCli, LireUneArchiveAncienneNeLaChangePas) {
  ASSERT_EQ(lancer({"ajouter", archive(), "tp", grandeClasse("grande", 20)}).statut, 0);
  const auto versionDe = [&] {
    sqlite3* db = nullptr;
    sqlite3_open_v2(archive().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* r = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &r, nullptr);
    const int v = sqlite3_step(r) == SQLITE_ROW ? sqlite3_column_int(r, 0) : -1;
    sqlite3_finalize(r);
    sqlite3_close(db);
    return v;
  };
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(archive().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "DELETE FROM parametres WHERE nom = 'empreintes_min'; "
                         "ALTER TABLE soumission DROP COLUMN taille; PRAGMA user_version = 1",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const std::string avant = contenu(archive());
  ASSERT_EQ(versionDe(), 1);
  const Resultat l = lancer({"lister", archive()});
  EXPECT_EQ(l.statut, 0) << l.erreurs;
  EXPECT_EQ(sansDates(l.sortie),
            "tp : 20 soumissions, ajoutées le DATE\n1 étiquette, 20 soumissions.\n");
  lancer({"verifier", archive()});
  EXPECT_EQ(lancer({"exporter", archive(), "tp", chemin("sortie")}).statut, 0);
  EXPECT_EQ(lancer({"retirer", archive(), "inconnue"}).statut, 1);
  EXPECT_EQ(versionDe(), 1);
  EXPECT_EQ(contenu(archive()), avant);
  const Resultat ajout = lancer({"ajouter", archive(), "autre", classe});
  EXPECT_EQ(ajout.statut, 0) << ajout.erreurs;
  EXPECT_EQ(versionDe(), 4);
}

// Une archive dans un dossier en lecture seule se lit (lister, verifier, exporter ailleurs) ;
// une écriture dit la vraie raison : le fichier, ou le dossier, qui ne s'écrit pas. root écrit
// partout : l'outil est lancé sous un autre utilisateur.
TEST_F(ArchiveCli, UnDossierEnLectureSeuleSeLitEtDitPourquoiIlNeSEcritPas) {
  const std::string ro = chemin("ro");
  fs::create_directories(ro);
  const std::string a = ro + "/passees.plagiat";
  ASSERT_EQ(lancer({"ajouter", a, "tp", classe}).statut, 0);
  ASSERT_FALSE(fs::exists(a + "-wal"));
  const std::string attendu = sansDates(lancer({"lister", a}).sortie);
  for (const std::string suffixe : {"-wal", "-shm"}) fs::remove(a + suffixe);
  fs::create_directories(chemin("exports"));
  chmod(dossier.c_str(), 0777);
  chmod(chemin("exports").c_str(), 0777);
  chmod(ro.c_str(), 0555);
  binaire = copieLancable(PLAGIAT_BINAIRE_plagiat_archive);
  // La classe aussi, qu'il doit pouvoir lire où que soit la construction.
  const std::string lisible = chemin("classe_lisible");
  fs::copy(classe, lisible, fs::copy_options::recursive);
  const auto autre = [] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
  };
  // Sans journal, puis avec le journal vide et la mémoire partagée qu'une lecture de root a
  // laissés, que cet utilisateur ne peut écrire.
  for (const bool journalDeRoot : {false, true}) {
    chmod(ro.c_str(), 0755);
    if (journalDeRoot) {
      ASSERT_EQ(lancer({"lister", a}).statut, 0);
    }
    ASSERT_EQ(fs::exists(a + "-shm"), journalDeRoot);
    chmod(ro.c_str(), 0555);
    const Resultat l = lancerAvec({"lister", a}, autre);
    EXPECT_EQ(l.statut, 0) << l.erreurs;
    EXPECT_EQ(sansDates(l.sortie), attendu);
    const Resultat v = lancerAvec({"verifier", a}, autre);
    EXPECT_EQ(v.statut, 0) << v.erreurs;
    const std::string vers = chemin(journalDeRoot ? "exports/b" : "exports/a");
    const Resultat e = lancerAvec({"exporter", a, "tp", vers}, autre);
    EXPECT_EQ(e.statut, 0) << e.erreurs;
    EXPECT_EQ(arbre(vers).size(), 5u);
  }
  // Le fichier ne s'écrit pas pour cet utilisateur ; puis il s'écrit, mais pas son dossier, où
  // son journal doit se créer ; puis son journal est là, mais à root.
  chmod(ro.c_str(), 0755);
  for (const std::string suffixe : {"-wal", "-shm"}) fs::remove(a + suffixe);
  chmod(ro.c_str(), 0555);
  const struct {
    mode_t droits;
    bool journalDeRoot;
    std::string raison;
  } ecritures[] = {
      {0644, false, "permission refusée"},
      {0666, false, "dossier " + ro + " : permission refusée"},
      {0666, true, a + "-wal : permission refusée"},
  };
  for (const auto& c : ecritures) {
    if (c.journalDeRoot) {
      chmod(ro.c_str(), 0755);
      chmod(a.c_str(), 0644);
      ASSERT_EQ(lancer({"lister", a}).statut, 0);
      chmod(ro.c_str(), 0555);
    }
    chmod(a.c_str(), c.droits);
    const std::string& raison = c.raison;
    for (const std::string commande : {"ajouter", "retirer"}) {
      std::vector<std::string> arguments = {commande, a, "tp"};
      if (commande == "ajouter") arguments.push_back(lisible);
      const Resultat r = lancerAvec(arguments, autre);
      EXPECT_EQ(r.statut, 1) << commande;
      EXPECT_EQ(r.erreurs,
                "plagiat-archive : archive " + a + " : écriture impossible (" + raison + ")\n")
          << commande;
    }
  }
  // Une archive nouvelle dans ce dossier.
  const Resultat n = lancerAvec({"ajouter", ro + "/nouvelle.plagiat", "tp", lisible}, autre);
  EXPECT_EQ(n.statut, 1);
  EXPECT_EQ(n.erreurs, "plagiat-archive : archive " + ro +
                           "/nouvelle.plagiat : écriture impossible (dossier " + ro +
                           " : permission refusée)\n");
  // Une écriture validée restée dans le journal (son auteur n'a pu le recopier) : lue avec lui
  // quand sa mémoire partagée est là, refusée avec la raison sinon, jamais lue sans lui.
  chmod(a.c_str(), 0644);
  chmod(ro.c_str(), 0755);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(a.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE etiquette SET nom = 'tp2'", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  ASSERT_GT(fs::file_size(a + "-wal"), 0u);
  chmod(ro.c_str(), 0555);
  const Resultat avecJournal = lancerAvec({"lister", a}, autre);
  EXPECT_EQ(avecJournal.statut, 0) << avecJournal.erreurs;
  EXPECT_EQ(sansDates(avecJournal.sortie).substr(0, 4), "tp2 ") << avecJournal.sortie;
  chmod(ro.c_str(), 0755);
  fs::remove(a + "-shm");
  chmod(ro.c_str(), 0555);
  const Resultat sansMemoire = lancerAvec({"lister", a}, autre);
  EXPECT_EQ(sansMemoire.statut, 1);
  EXPECT_EQ(sansMemoire.erreurs, "plagiat-archive : archive " + a +
                                     " : lecture impossible : son journal " + a +
                                     "-wal, pas encore recopié dans l'archive, ne s'ouvre pas "
                                     "(dossier " +
                                     ro + " : permission refusée)\n");
  chmod(ro.c_str(), 0755);
  EXPECT_EQ(sansDates(lancer({"lister", a}).sortie).substr(0, 4), "tp2 ");
}

// Une archive sur un système de fichiers monté en lecture seule (un montage lié, dans un
// espace de montage à part) : elle se lit, et une écriture le dit.
TEST_F(ArchiveCli, UnSupportEnLectureSeuleSeLitEtLeDit) {
  const std::string ro = chemin("monte");
  fs::create_directories(ro);
  const std::string a = ro + "/passees.plagiat";
  ASSERT_EQ(lancer({"ajouter", a, "tp", classe}).statut, 0);
  const std::string attendu = sansDates(lancer({"lister", a}).sortie);
  for (const std::string suffixe : {"-wal", "-shm"}) fs::remove(a + suffixe);
  // Dans l'espace de montage à part : le montage, puis chaque commande, ses sorties hors de lui.
  const std::string script =
      "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" \"$1\" || exit 77\n"
      "outil=\"$2\"; a=\"$3\"; d=\"$4\"; classe=\"$5\"\n"
      "\"$outil\" lister \"$a\" >\"$d/lister.sortie\" 2>\"$d/lister.erreurs\"; "
      "echo $? >\"$d/lister.statut\"\n"
      "\"$outil\" verifier \"$a\" >\"$d/verifier.sortie\" 2>\"$d/verifier.erreurs\"; "
      "echo $? >\"$d/verifier.statut\"\n"
      "\"$outil\" ajouter \"$a\" autre \"$classe\" >\"$d/ajouter.sortie\" "
      "2>\"$d/ajouter.erreurs\"; echo $? >\"$d/ajouter.statut\"\n";
  const Resultat r = lancerBinaire(
      "/usr/bin/unshare", {"-m", "--propagation", "private", "/bin/sh", "-c", script, "sh", ro,
                           PLAGIAT_BINAIRE_plagiat_archive, a, dossier, classe});
  if (r.statut != 0) {
    GTEST_SKIP() << "pas d'espace de montage à soi ni de montage en lecture seule ici (statut "
                 << r.statut << ") : " << r.erreurs;
  }
  const auto lu = [&](const std::string& nom) { return contenu(chemin(nom)); };
  EXPECT_EQ(lu("lister.statut"), "0\n") << lu("lister.erreurs");
  EXPECT_EQ(sansDates(lu("lister.sortie")), attendu);
  EXPECT_EQ(lu("verifier.statut"), "0\n") << lu("verifier.erreurs");
  EXPECT_EQ(lu("ajouter.statut"), "1\n");
  EXPECT_EQ(lu("ajouter.erreurs"), "plagiat-archive : archive " + a +
                                       " : écriture impossible (système de fichiers en "
                                       "lecture seule)\n");
}

// Une sortie standard pleine ou fermée après une écriture faite : le statut dit ce qui est
// arrivé à l'archive (0), et le bilan va sur l'erreur standard.
TEST_F(ArchiveCli, UneSortiePleineOuFermeeNeFaitPasEchouerCeQuiEstFait) {
  const struct {
    const char* nom;
    std::function<void()> avant;
    std::string raison;
  } sorties[] = {
      {"/dev/full", [] { dup2(open("/dev/full", O_WRONLY), 1); }, "plus de place sur le disque"},
      {"fermée", [] { close(1); }, "fermée"},
  };
  for (const auto& s : sorties) {
    for (const std::string suffixe : {"", "-wal", "-shm"}) fs::remove(archive() + suffixe);
    fs::remove_all(chemin("relus"));
    const std::string avertissement =
        "plagiat-archive : avertissement : sortie standard impossible à écrire (" + s.raison +
        ") ; ";
    const Resultat a = lancerAvec({"ajouter", archive(), "tp", classe}, s.avant);
    EXPECT_EQ(a.statut, 0) << s.nom;
    EXPECT_EQ(a.erreurs,
              avertissement + "l'ajout est fait : 4 soumissions ajoutées sous l'étiquette tp.\n")
        << s.nom;
    EXPECT_EQ(liste(), "tp : 4 soumissions, ajoutées le DATE\n1 étiquette, 4 soumissions.\n");
    const Resultat e = lancerAvec({"exporter", archive(), "tp", chemin("relus")}, s.avant);
    EXPECT_EQ(e.statut, 0) << s.nom;
    EXPECT_EQ(e.erreurs, avertissement +
                             "l'export est fait : 4 soumissions, 5 fichiers exportés "
                             "dans " +
                             chemin("relus") + ".\n")
        << s.nom;
    EXPECT_EQ(arbre(chemin("relus")).size(), 5u);
    const Resultat r = lancerAvec({"retirer", archive(), "tp"}, s.avant);
    EXPECT_EQ(r.statut, 0) << s.nom;
    EXPECT_EQ(r.erreurs,
              avertissement + "le retrait est fait : 4 soumissions retirées avec l'étiquette tp.\n")
        << s.nom;
    EXPECT_EQ(liste(), "Archive vide : aucune étiquette.\n");
    // Ce qui n'écrit rien d'autre que sa sortie échoue, lui.
    const Resultat l = lancerAvec({"lister", archive()}, s.avant);
    EXPECT_EQ(l.statut, 1) << s.nom;
  }
}

// Un premier ajout interrompu par SIGINT, SIGTERM ou SIGHUP, pendant qu'il écrit l'archive
// nouvelle ou juste avant : il ne laisse aucun fichier, ou une archive complète.
TEST_F(ArchiveCli, UnPremierAjoutInterrompuNeLaissePasDeFichier) {
  const std::string grande = grandeClasse("grande", 300);
  const std::string a = chemin("nouvelle/passees.plagiat");
  const auto fichiers = [&] {
    std::vector<std::string> noms;
    for (const auto& e : fs::directory_iterator(chemin("nouvelle"))) {
      noms.push_back(e.path().filename().string());
    }
    std::sort(noms.begin(), noms.end());
    return noms;
  };
  const auto enEcriture = [&] {
    for (const auto& e : fs::directory_iterator(chemin("nouvelle"))) {
      if (e.path().filename().string().find(".nouvelle-") != std::string::npos) return true;
    }
    return false;
  };
  const auto fini = [](pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
  };
  std::mt19937 alea(11);
  int interrompus = 0;
  for (int essai = 0; essai < 9; ++essai) {
    fs::remove_all(chemin("nouvelle"));
    fs::create_directories(chemin("nouvelle"));
    const int signal = std::array{SIGINT, SIGTERM, SIGHUP}[static_cast<std::size_t>(essai % 3)];
    const pid_t pid = demarrer({"ajouter", "-j", "1", a, "grande", grande}, "interrompu");
    while (!enEcriture() && !fini(pid)) std::this_thread::sleep_for(std::chrono::microseconds(100));
    std::this_thread::sleep_for(std::chrono::microseconds(alea() % 20'000));
    kill(pid, signal);
    const Resultat r = attendre(pid, "interrompu");
    if (r.statut == 128 + signal) ++interrompus;
    const std::vector<std::string> restes = fichiers();
    if (r.statut == 128 + signal && !fs::exists(a)) {
      EXPECT_EQ(restes, std::vector<std::string>{}) << "essai " << essai;
    } else {
      ASSERT_TRUE(fs::exists(a)) << "essai " << essai << " (" << r.statut << ")";
      for (const std::string& f : restes) {
        EXPECT_EQ(f.find(".nouvelle-"), std::string::npos) << "essai " << essai << " : " << f;
      }
      const Resultat v = lancer({"verifier", a});
      EXPECT_EQ(v.statut, 0) << "essai " << essai << " : " << v.sortie << v.erreurs;
      EXPECT_EQ(v.sortie, "Archive saine : 1 étiquette, 300 soumissions.\n") << "essai " << essai;
    }
  }
  EXPECT_GE(interrompus, 3);
}
