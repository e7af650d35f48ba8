// plagiat-classe avec les années passées : une classe archivée par plagiat-archive, puis une
// classe nouvelle comparée à elle-même et à l'archive.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "execution.hpp"
#include "programmes.hpp"
#include "sorties.hpp"

namespace {

// "p7" : un nom numéroté (écrit sans "p" + std::to_string, où g++ 12 voit à tort un
// chevauchement).
std::string numero(const char* prefixe, unsigned k) {
  std::string nom = prefixe;
  nom += std::to_string(k);
  return nom;
}

class PasseesCli : public DossierTemporaire {
 protected:
  Resultat classe(const std::vector<std::string>& arguments) const {
    return lancerBinaire(PLAGIAT_BINAIRE_plagiat_classe, arguments);
  }
  Resultat archive(const std::vector<std::string>& arguments) const {
    return lancerBinaire(PLAGIAT_BINAIRE_plagiat_archive, arguments);
  }
  // Écrit ces soumissions (nom, texte) dans le dossier `nom`, une par sous-dossier NOM/tp.c.
  void ecrireClasse(const std::string& nom,
                    const std::vector<std::pair<std::string, std::string>>& soumissions) const {
    for (const auto& [etudiant, texte] : soumissions) {
      std::filesystem::create_directories(chemin(nom + "/" + etudiant));
      fichier(nom + "/" + etudiant + "/tp.c", texte);
    }
  }
  // Le pavage de la paire JSON dont les noms sont a et b : le score, ramené à sa classe, dépend
  // d'elle, non le pavage.
  static std::string pavageDe(const std::string& json, const std::string& a, const std::string& b) {
    const std::string cle = "\"a\":\"" + a + "\",\"b\":\"" + b + "\",\"score\":";
    const std::size_t debut = json.find(cle);
    if (debut == std::string::npos) return "";
    const std::string pavage = "\"signaux\":{\"pavage\":";
    const std::size_t valeur = json.find(pavage, debut) + pavage.size();
    return json.substr(valeur, json.find(',', valeur) - valeur);
  }
};

// Zoé a rendu cette année le programme de Bob, archivé l'an dernier : la paire est trouvée
// (la soumission de la classe d'abord),
// avec l'étiquette, au pavage qu'elle aurait si les deux classes n'en faisaient qu'une ; ce qui
// ne ressemble à rien de la classe ne la rejoint pas.
TEST_F(PasseesCli, UneCopieDeLAnDernierEstTrouvee) {
  // Des programmes sans rien de commun avec ceux de programme().
  const std::string fiche =
      "struct fiche { int age; double taille; };\n"
      "void montrer(struct fiche f) { printf(\"%d %f\\n\", f.age, f.taille); }\n"
      "int main(void) { struct fiche f = {20, 1.8}; montrer(f); return 0; }\n";
  const std::string suite =
      "long suite(long n) { return n < 2 ? n : suite(n - 1) + suite(n - 2); }\n"
      "int main(void) { long n; if (scanf(\"%ld\", &n) == 1) printf(\"%ld\\n\", suite(n)); }\n";
  const std::string calcul =
      "double calcul(char op, double a, double b) {\n  switch (op) {\n    case '+': return a + b;\n"
      "    case '-': return a - b;\n    case '*': return a * b;\n    default: return a / b;\n"
      "  }\n}\n";
  const std::string copie =
      "void copier(char *d, const char *s) {\n  while ((*d++ = *s++) != 0) {\n  }\n}\n";
  const std::string somme = "int somme(int a, int b) { return a + b; }\n";
  ecrireClasse("an_dernier",
               {{"bob", programme(1)}, {"carole", fiche}, {"david", suite}, {"eve", calcul}});
  // Zoé a repris Bob et ajouté du sien : un score qui dépend des fréquences de rareté.
  ecrireClasse("cette_annee",
               {{"zoe", programme(1) + programme(9)}, {"yann", copie}, {"xavier", somme}});
  const Resultat ajout =
      archive({"ajouter", chemin("passees.plagiat"), "2025 TP3", chemin("an_dernier")});
  ASSERT_EQ(ajout.statut, 0) << ajout.erreurs;

  const Resultat texte = classe({"--archive", chemin("passees.plagiat"), chemin("cette_annee")});
  ASSERT_EQ(texte.statut, 0) << texte.erreurs;
  // Bob, et une autre archivée que quelques marques (des formats de printf) rapprochent de Zoé
  // dans une archive si petite qu'elles y sont rares : comparée, non signalée.
  EXPECT_EQ(lignes(texte.sortie)[0],
            "3 soumissions, 5 paires (dont 2 avec 2 soumissions des années passées) ; 1 signalée.");
  EXPECT_NE(texte.sortie.find("  zoe ~ bob [2025 TP3]\n"), std::string::npos) << texte.sortie;
  for (const char* autre : {"carole", "david", "eve"}) {
    EXPECT_EQ(texte.sortie.find(autre), std::string::npos) << autre;
  }

  const Resultat json =
      classe({"--format", "json", "--archive", chemin("passees.plagiat"), chemin("cette_annee")});
  ASSERT_EQ(json.statut, 0) << json.erreurs;
  EXPECT_NE(json.sortie.find("\"soumissions\":[\"xavier\",\"yann\",\"zoe\"]"), std::string::npos);
  EXPECT_NE(json.sortie.find("\"etiquette\":\"2025 TP3\""), std::string::npos);
  // Les deux classes en une : le même pavage pour la même paire.
  std::filesystem::copy(chemin("an_dernier"), chemin("ensemble"),
                        std::filesystem::copy_options::recursive);
  std::filesystem::copy(chemin("cette_annee"), chemin("ensemble"),
                        std::filesystem::copy_options::recursive);
  const Resultat ensemble = classe({"--format", "json", chemin("ensemble")});
  ASSERT_EQ(ensemble.statut, 0) << ensemble.erreurs;
  const std::string score = pavageDe(ensemble.sortie, "bob", "zoe");
  ASSERT_FALSE(score.empty()) << ensemble.sortie.substr(0, 400);
  EXPECT_NE(score, "100");
  EXPECT_EQ(pavageDe(json.sortie, "zoe", "bob"), score);

  // La page compte à part la soumission de l'archive.
  const Resultat page = classe({"--html", chemin("rapport.html"), "--archive",
                                chemin("passees.plagiat"), chemin("cette_annee")});
  ASSERT_EQ(page.statut, 0) << page.erreurs;
  EXPECT_NE(contenu(chemin("rapport.html"))
                .find("3 soumissions comparées, et 2 soumissions des années passées qui leur "
                      "ressemblent ;"),
            std::string::npos);
  // La carte est celle de la classe seule : ses trois soumissions, sans celle de l'archive.
  EXPECT_NE(contenu(chemin("rapport.html")).find("<section id=\"carte-des-scores\">"),
            std::string::npos);
  EXPECT_NE(contenu(chemin("rapport.html")).find("\"ordreDeLaCarte\":["), std::string::npos);

  const Resultat csv =
      classe({"--format", "csv", "--archive", chemin("passees.plagiat"), chemin("cette_annee")});
  EXPECT_EQ(lignes(csv.sortie)[0].substr(lignes(csv.sortie)[0].rfind(',') + 1), "etiquette_b");
}

// La même archive donnée deux fois, par le même chemin ou par un autre, n'est lue qu'une fois :
// sinon chaque paire avec elle viendrait deux fois et ses fréquences compteraient double.
TEST_F(PasseesCli, ArchiveDonneeDeuxFois) {
  ecrireClasse("an_dernier", {{"bob", programme(1)}, {"carole", programme(2)}});
  ecrireClasse(
      "cette_annee",
      {{"zoe", programme(1) + programme(9)}, {"yann", programme(3)}, {"xavier", programme(4)}});
  ASSERT_EQ(archive({"ajouter", chemin("p.plagiat"), "2025", chemin("an_dernier")}).statut, 0);
  const Resultat une =
      classe({"--format", "csv", "--archive", chemin("p.plagiat"), chemin("cette_annee")});
  ASSERT_EQ(une.statut, 0) << une.erreurs;
  EXPECT_EQ(une.erreurs, "");
  const std::string autre = dossier + "/./p.plagiat";
  const Resultat deux = classe({"--format", "csv", "--archive", chemin("p.plagiat"), "--archive",
                                autre, "--archive", chemin("p.plagiat"), chemin("cette_annee")});
  ASSERT_EQ(deux.statut, 0) << deux.erreurs;
  EXPECT_EQ(deux.sortie, une.sortie);
  EXPECT_EQ(deux.erreurs, "plagiat-classe : archive " + autre + " : la même que " +
                              chemin("p.plagiat") +
                              ", lue une seule fois\n"
                              "plagiat-classe : archive " +
                              chemin("p.plagiat") + " : la même que " + chemin("p.plagiat") +
                              ", lue une seule fois\n");
}

// Une archive absente ou qui n'en est pas une : une erreur d'option, avant tout travail.
TEST_F(PasseesCli, ArchiveIllisible) {
  ecrireClasse("classe", {{"a", programme(1)}, {"b", programme(2)}});
  fichier("pas_une_archive.plagiat", "bonjour\n");
  for (const std::string& a : {chemin("absente.plagiat"), chemin("pas_une_archive.plagiat")}) {
    const Resultat r = classe({"--archive", a, chemin("classe")});
    EXPECT_EQ(r.statut, 2) << a;
    EXPECT_EQ(r.erreurs.rfind("plagiat-classe : ", 0), 0u) << r.erreurs;
    EXPECT_NE(r.erreurs.find(a), std::string::npos) << r.erreurs;
    EXPECT_TRUE(r.sortie.empty());
  }
}

// Une recherche dans l'archive pendant qu'une autre commande y retire puis y rajoute, encore et
// encore, l'étiquette où sont les originaux de la classe : chaque recherche réussit et voit
// l'archive d'avant ou d'après une écriture, jamais un mélange des deux (des paires en moins,
// une soumission trouvée puis disparue) ; chaque export aussi, toute l'étiquette ou aucune.
TEST_F(PasseesCli, UneRechercheVoitUnSeulEtatPendantLesEcritures) {
  std::vector<std::pair<std::string, std::string>> mobile, fixe, cetteAnnee;
  for (unsigned k = 0; k < 150; ++k) mobile.emplace_back(numero("m", k), programme(1000 + k));
  for (unsigned k = 0; k < 40; ++k) fixe.emplace_back(numero("f", k), programme(2000 + k));
  for (unsigned k = 0; k < 30; ++k)
    cetteAnnee.emplace_back(numero("e", k), programme(1000 + 5 * k));
  for (unsigned k = 0; k < 10; ++k)
    cetteAnnee.emplace_back(numero("g", k), programme(2000 + 3 * k));
  ecrireClasse("mobile", mobile);
  ecrireClasse("fixe", fixe);
  ecrireClasse("classe", cetteAnnee);
  const std::string a = chemin("passees.plagiat");
  ASSERT_EQ(archive({"ajouter", a, "fixe", chemin("fixe")}).statut, 0);
  ASSERT_EQ(archive({"ajouter", a, "mobile", chemin("mobile")}).statut, 0);
  const Resultat avec = classe({"--archive", a, chemin("classe")});
  ASSERT_EQ(avec.statut, 0) << avec.erreurs;
  ASSERT_EQ(archive({"retirer", a, "mobile"}).statut, 0);
  const Resultat sans = classe({"--archive", a, chemin("classe")});
  ASSERT_EQ(sans.statut, 0) << sans.erreurs;
  ASSERT_NE(avec.sortie, sans.sortie);
  ASSERT_EQ(archive({"ajouter", a, "mobile", chemin("mobile")}).statut, 0);

  // L'écrivain : retirer, ajouter, tant que l'arrêt n'est pas demandé (400 écritures au plus).
  const std::string arret = chemin("arret");
  const std::string outil = PLAGIAT_BINAIRE_plagiat_archive;
  const std::string mobiles = chemin("mobile");
  const pid_t ecrivain = fork();
  if (ecrivain == 0) {
    for (int k = 0; k < 400 && access(arret.c_str(), F_OK) != 0; ++k) {
      const pid_t p = fork();
      if (p == 0) {
        const int nul = open("/dev/null", O_WRONLY);
        dup2(nul, 1);
        dup2(nul, 2);
        if (k % 2 == 0) {
          execl(outil.c_str(), outil.c_str(), "retirer", a.c_str(), "mobile", nullptr);
        } else {
          execl(outil.c_str(), outil.c_str(), "ajouter", a.c_str(), "mobile", mobiles.c_str(),
                nullptr);
        }
        _exit(127);
      }
      int etat = 0;
      waitpid(p, &etat, 0);
    }
    _exit(0);
  }
  int vuesAvec = 0, vuesSans = 0;
  for (int essai = 0; essai < 12; ++essai) {
    const Resultat r = classe({"--archive", a, chemin("classe")});
    EXPECT_EQ(r.statut, 0) << "essai " << essai << " : " << r.erreurs;
    EXPECT_TRUE(r.sortie == avec.sortie || r.sortie == sans.sortie)
        << "essai " << essai << " : " << r.sortie.substr(0, r.sortie.find('\n'));
    vuesAvec += r.sortie == avec.sortie;
    vuesSans += r.sortie == sans.sortie;
    const std::string vers = chemin("export" + std::to_string(essai));
    const Resultat e = archive({"exporter", a, "mobile", vers});
    if (e.statut == 0) {
      std::size_t n = 0;
      for (const auto& f : std::filesystem::recursive_directory_iterator(vers)) {
        n += f.is_regular_file() ? 1 : 0;
      }
      EXPECT_EQ(n, 150u) << "essai " << essai;
    } else {
      EXPECT_EQ(e.erreurs, "plagiat-archive : archive " + a + " : aucune étiquette mobile\n")
          << "essai " << essai;
      EXPECT_FALSE(std::filesystem::exists(vers));
    }
  }
  fichier("arret", "");
  int etat = 0;
  waitpid(ecrivain, &etat, 0);
  EXPECT_EQ(vuesAvec + vuesSans, 12);
}

// --archive sur une archive endommagée : refusée (une page abîmée, à l'ouverture ; une source
// dont la somme de contrôle ne correspond plus, quand elle est lue), sans rien changer ; sur
// une archive d'un schéma plus ancien : lue telle quelle, sans la mettre à jour ; dans un
// dossier en lecture seule, pour un utilisateur qui ne peut y écrire : lue.
TEST_F(PasseesCli, LArchiveLueTelleQuelleOuRefuseeSiEndommagee) {
  std::vector<std::pair<std::string, std::string>> passees, cetteAnnee;
  for (unsigned k = 0; k < 60; ++k) passees.emplace_back(numero("p", k), programme(10 + k));
  for (unsigned k = 0; k < 5; ++k) cetteAnnee.emplace_back(numero("e", k), programme(10 + k));
  ecrireClasse("passees", passees);
  ecrireClasse("classe", cetteAnnee);
  const std::string a = chemin("passees.plagiat");
  ASSERT_EQ(archive({"ajouter", a, "tp", chemin("passees")}).statut, 0);
  const Resultat attendu = classe({"--archive", a, chemin("classe")});
  ASSERT_EQ(attendu.statut, 0) << attendu.erreurs;
  const auto executer = [](const std::string& fichier, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(fichier.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
  };

  // 100 octets écrasés dans chaque page des fréquences, que la recherche lit une à une.
  const std::string abimee = chemin("abimee.plagiat");
  std::string octets = contenu(a);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(a.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* r = nullptr;
    sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = 'frequence'", -1, &r, nullptr);
    std::mt19937 alea(3);
    while (sqlite3_step(r) == SQLITE_ROW) {
      const auto p = static_cast<std::size_t>(sqlite3_column_int64(r, 0));
      const std::size_t debut = (p - 1) * 4096 + 100 + alea() % 3800;
      for (std::size_t k = 0; k < 100; ++k) octets[debut + k] = static_cast<char>(alea());
    }
    sqlite3_finalize(r);
    sqlite3_close(db);
  }
  fichier("abimee.plagiat", octets);
  const Resultat r = classe({"--archive", abimee, chemin("classe")});
  EXPECT_EQ(r.statut, 2);
  EXPECT_EQ(r.erreurs.substr(0, r.erreurs.find('\n')),
            "plagiat-classe : archive " + abimee + " : archive endommagée");
  EXPECT_TRUE(r.sortie.empty());
  EXPECT_EQ(contenu(abimee), octets);

  // Une source de p0, que la classe a copiée, un octet changé dans son bloc compressé.
  const std::string source = chemin("source.plagiat");
  std::filesystem::copy_file(a, source);
  executer(source,
           "UPDATE fichier SET source = substr(source, 1, 30) || "
           "char((unicode(substr(source, 31, 1)) + 1) % 128) || substr(source, 32) "
           "WHERE soumission = (SELECT id FROM soumission WHERE nom = 'p0')");
  const Resultat s = classe({"--archive", source, chemin("classe")});
  EXPECT_EQ(s.statut, 1);
  EXPECT_NE(s.erreurs.find("plagiat-classe : archive " + source +
                           " : archive endommagée (fichier tp.c de la soumission n° "),
            std::string::npos)
      << s.erreurs;

  // D'un schéma plus ancien.
  const std::string ancienne = chemin("ancienne.plagiat");
  std::filesystem::copy_file(a, ancienne);
  executer(ancienne,
           "DELETE FROM parametres WHERE nom = 'empreintes_min'; PRAGMA user_version = 1");
  const std::string avant = contenu(ancienne);
  const Resultat lue = classe({"--archive", ancienne, chemin("classe")});
  EXPECT_EQ(lue.statut, 0) << lue.erreurs;
  EXPECT_EQ(contenu(ancienne), avant);

  // Dans un dossier en lecture seule, pour un autre utilisateur que root.
  std::filesystem::create_directories(chemin("ro"));
  std::filesystem::copy_file(a, chemin("ro/passees.plagiat"));
  chmod(dossier.c_str(), 0777);
  chmod(chemin("ro").c_str(), 0555);
  const std::string outil = copieLancable(PLAGIAT_BINAIRE_plagiat_classe);
  const std::string sortie = chemin("ro.sortie"), erreurs = chemin("ro.erreurs");
  const std::string lueDansRo = chemin("ro/passees.plagiat"), classeLue = chemin("classe");
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(open(sortie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), 1);
    dup2(open(erreurs.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), 2);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    execl(outil.c_str(), outil.c_str(), "--archive", lueDansRo.c_str(), classeLue.c_str(), nullptr);
    _exit(127);
  }
  int etat = 0;
  waitpid(pid, &etat, 0);
  EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0) << contenu(erreurs);
  EXPECT_EQ(contenu(sortie), attendu.sortie);
  chmod(chemin("ro").c_str(), 0755);
}

}  // namespace

// La classe archivée en cours d'année, puis cherchée dans l'archive : aucun étudiant n'est
// comparé à lui-même, l'erreur standard le dit une fois ; une copie sous un autre nom reste
// trouvée ; --sauf-etiquette écarte toute une étiquette.
TEST_F(PasseesCli, LaClasseDejaArchiveeNEstPasCompareeAElleMeme) {
  ecrireClasse("classe", {{"ana", programme(1)}, {"ben", programme(2)}, {"cleo", programme(3)}});
  ecrireClasse("autre", {{"dan", programme(2)}});
  const std::string a = chemin("passees.plagiat");
  ASSERT_EQ(archive({"ajouter", a, "2026", chemin("classe")}).statut, 0);
  ASSERT_EQ(archive({"ajouter", a, "2025", chemin("autre")}).statut, 0);
  const Resultat r = classe({"--tout", "--archive", a, chemin("classe")});
  ASSERT_EQ(r.statut, 0) << r.erreurs;
  EXPECT_EQ(r.erreurs,
            "plagiat-classe : 3 soumissions de la classe sont déjà dans l'archive sous l'étiquette "
            "2026 : elles ne sont pas comparées à elles-mêmes\n");
  EXPECT_EQ(r.sortie.find("[2026]"), std::string::npos) << r.sortie;
  EXPECT_NE(r.sortie.find("ben ~ dan [2025]"), std::string::npos) << r.sortie;
  const Resultat sauf =
      classe({"--tout", "--archive", a, "--sauf-etiquette", "2025", chemin("classe")});
  ASSERT_EQ(sauf.statut, 0) << sauf.erreurs;
  EXPECT_EQ(sauf.sortie.find("[2025]"), std::string::npos) << sauf.sortie;
}
