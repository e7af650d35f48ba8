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

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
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

  // Une soumission nommée par son chemin absolu ne s'exporte pas hors du dossier.
  const std::string seul = fichier("seul.c", programme(4));
  ASSERT_EQ(lancer({"ajouter", archive(), "absolu", seul}).statut, 0);
  const Resultat e = lancer({"exporter", archive(), "absolu", chemin("sortie")});
  EXPECT_EQ(e.statut, 1);
  EXPECT_EQ(e.erreurs,
            "plagiat-archive : rien n'est exporté : le fichier seul.c de la soumission " + seul +
                " sortirait du dossier (nom vide, absolu ou qui remonte par ..)\n");
  EXPECT_FALSE(fs::exists(chemin("sortie")));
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
      {{"plagiat-archive", ""}, {"ajouter", "lister", "retirer", "exporter", "verifier"}},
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
  for (int essai = 0; essai < 12; ++essai) {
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
       "schéma 7, plus récent que celui que lit cet outil (2) : mettez plagiat à jour"},
      {texte, {"lister", "retirer", "ajouter"}, "ce n'est pas une archive de plagiat-archive"},
      {chemin("absente.plagiat"), {"lister", "exporter", "verifier"}, "fichier ou dossier absent"},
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
  const Resultat abimee = lancer({"verifier", chemin("abimee.plagiat")});
  EXPECT_EQ(abimee.statut, 1);
  EXPECT_NE((abimee.sortie + abimee.erreurs).find("archive endommagée"), std::string::npos)
      << abimee.sortie << abimee.erreurs;
}
