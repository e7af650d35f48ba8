// L'archive des soumissions passées dans un fichier SQLite.
#include "classe/passe/archive_sqlite.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "aides.hpp"
#include "classe/passe/archivage.hpp"
#include "classe/passe/verification.hpp"
#include "execution.hpp"

using namespace plagiat;

namespace {

using Fichiers = std::vector<std::pair<std::string, std::string>>;

// Une fonction d'étudiant différente pour chaque graine.
std::string fonctionNumero(int graine) {
  std::string s = "int f" + std::to_string(graine) + "(int *t, int n) {\n  int r = 0;\n";
  for (int k = 0; k < 6; ++k) {
    switch ((graine >> k) & 3) {
      case 0:
        s += "  for (int i = 0; i < n; i++) r += t[i];\n";
        break;
      case 1:
        s += "  if (r > n) { r = n; } else { r--; }\n";
        break;
      case 2:
        s += "  while (n > 0) { n = n / 2; r = r * 3; }\n";
        break;
      default:
        s += "  printf(\"%d\\n\", r);\n";
    }
  }
  return s + "  return r;\n}\n";
}

class ArchiveSqliteTest : public DossierTemporaire {
 protected:
  std::string fichierArchive() const { return chemin("archive.plagiat"); }

  std::unique_ptr<ArchivePassee> ouvrir(AccesALArchive acces = AccesALArchive::Ecriture) const {
    return ouvrirArchiveSqlite(fichierArchive(), acces);
  }

  static SoumissionAArchiver soumission(const std::string& nom, const Fichiers& f) {
    return aArchiver(nom, f, parametresNouveaux());
  }

  // Une archive d'une soumission : le fichier n'existe qu'après une première écriture.
  void creerArchive() const {
    ouvrir()->ajouter("tp", {soumission("alice", {{"a.c", fonctionNumero(1)}})}, 1);
  }

  // Exécute `sql` directement sur le fichier, comme le ferait un autre programme.
  void sql(const std::string& requete) const {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(fichierArchive().c_str(), &db), SQLITE_OK);
    char* erreur = nullptr;
    EXPECT_EQ(sqlite3_exec(db, requete.c_str(), nullptr, nullptr, &erreur), SQLITE_OK)
        << requete << " : " << (erreur != nullptr ? erreur : "");
    sqlite3_free(erreur);
    sqlite3_close(db);
  }

  // Le message de l'ErreurDArchive que lève `f`, ou "" s'il n'en lève pas.
  template <typename F>
  static std::string erreurDe(F f) {
    try {
      f();
    } catch (const ErreurDArchive& e) {
      return e.what();
    }
    return "";
  }
};

}  // namespace

TEST_F(ArchiveSqliteTest, AjouterListerRetirerEtFrequences) {
  const Fichiers commun = {{"tri.c", trier}};
  {
    auto a = ouvrir();
    const BilanDAjout bilan =
        a->ajouter("2023 tp1",
                   {soumission("alice", {{"a.c", fonctionNumero(1)}, {"tri.c", trier}}),
                    soumission("bob", {{"b.c", fonctionNumero(2)}})},
                   100);
    EXPECT_EQ(bilan.ajoutees, (std::vector<std::string>{"alice", "bob"}));
    a->ajouter("2024 tp1", {soumission("carole", commun)}, 200);
    a->ajouter("2024 tp1", {soumission("david", {{"d.c", fonctionNumero(4)}})}, 300);
    EXPECT_TRUE(verifier(*a).empty());
  }
  // Relue par une autre ouverture, en lecture.
  auto a = ouvrir(AccesALArchive::Lecture);
  const std::vector<EtiquetteArchivee> e = a->etiquettes();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].nom, "2023 tp1");
  EXPECT_EQ(e[0].soumissions, 2u);
  EXPECT_EQ(e[1].nom, "2024 tp1");
  EXPECT_EQ(e[1].premierAjout, 200);
  EXPECT_EQ(e[1].dernierAjout, 300);
  EXPECT_EQ(a->nombreDeSoumissions(), 4u);
  const std::vector<std::int64_t> ids = a->soumissionsDe("2023 tp1");
  ASSERT_EQ(ids.size(), 2u);
  const SoumissionArchivee alice = a->soumission(ids[0]);
  EXPECT_EQ(alice.nom, "alice");
  EXPECT_EQ(alice.etiquette, "2023 tp1");
  EXPECT_EQ(alice.fichiers, (Fichiers{{"a.c", fonctionNumero(1)}, {"tri.c", trier}}));
  // Un k-gramme du tri seul est dans alice et carole ; un de bob seul, dans bob.
  const auto propre = [&](const std::string& texte, const std::vector<std::string>& autres) {
    std::vector<std::uint64_t> ailleurs;
    for (const std::string& t : autres) {
      const auto k = soumission("x", {{"x.c", t}}).kgrammes;
      ailleurs.insert(ailleurs.end(), k.begin(), k.end());
    }
    std::sort(ailleurs.begin(), ailleurs.end());
    const auto siens = soumission("x", {{"x.c", texte}}).kgrammes;
    std::vector<std::uint64_t> seuls;
    std::set_difference(siens.begin(), siens.end(), ailleurs.begin(), ailleurs.end(),
                        std::back_inserter(seuls));
    EXPECT_FALSE(seuls.empty());
    return seuls.empty() ? 0 : seuls[0];
  };
  const std::vector<std::uint64_t> g = {
      propre(trier, {fonctionNumero(1), fonctionNumero(2), fonctionNumero(4)}),
      propre(fonctionNumero(2), {fonctionNumero(1), fonctionNumero(4), trier}), 12345};
  EXPECT_EQ(a->frequences(g), (std::vector<std::uint32_t>{2, 1, 0}));

  auto w = ouvrir();
  EXPECT_EQ(w->retirer("2023 tp1"), 2u);
  EXPECT_EQ(w->retirer("2023 tp1"), 0u);
  EXPECT_EQ(w->frequences(g), (std::vector<std::uint32_t>{1, 0, 0}));
  EXPECT_EQ(w->nombreDeSoumissions(), 2u);
  EXPECT_TRUE(verifier(*w).empty());
}

TEST_F(ArchiveSqliteTest, UnDoublonEstGardeUneFoisUnConflitNeChangeRien) {
  auto a = ouvrir();
  a->ajouter("tp", {soumission("alice", {{"a.c", trier}}), soumission("bob", {{"b.c", principal}})},
             1);
  const BilanDAjout bilan = a->ajouter(
      "tp", {soumission("alice", {{"a.c", trier}}), soumission("carole", {{"c.c", trier}})}, 2);
  EXPECT_EQ(bilan.ajoutees, std::vector<std::string>{"carole"});
  EXPECT_EQ(bilan.dejaArchivees, std::vector<std::string>{"alice"});
  // Sous une autre étiquette, la même soumission est une autre soumission.
  EXPECT_EQ(a->ajouter("tp bis", {soumission("alice", {{"a.c", trier}})}, 3).ajoutees.size(), 1u);
  // Même nom, autre contenu (un fichier de plus) : tout l'ajout échoue, david compris.
  const std::string erreur = erreurDe([&] {
    a->ajouter("tp",
               {soumission("david", {{"d.c", principal}}),
                soumission("bob", {{"b.c", principal}, {"c.c", trier}})},
               4);
  });
  EXPECT_NE(erreur.find("l'étiquette tp a déjà une soumission bob, d'un autre contenu"),
            std::string::npos)
      << erreur;
  EXPECT_EQ(a->nombreDeSoumissions(), 4u);
  EXPECT_EQ(a->etiquettes()[0].dernierAjout, 2);
  EXPECT_TRUE(verifier(*a).empty());
}

TEST_F(ArchiveSqliteTest, CeQuiNEstPasUneArchiveLisibleEstRefuse) {
  const std::string f = fichierArchive();
  const struct {
    const char* nom;
    std::function<void()> preparer;
    AccesALArchive acces;
    std::string attendu;
  } cas[] = {
      {"absente", [] {}, AccesALArchive::Lecture, "archive " + f + " : fichier ou dossier absent"},
      {"texte", [&] { ecrire(f, repeter("int x;\n", 1000)); }, AccesALArchive::Ecriture,
       "archive " + f + " : ce n'est pas une archive de plagiat-archive"},
      {"vide, en lecture", [&] { ecrire(f, ""); }, AccesALArchive::Lecture,
       "archive " + f + " : ce n'est pas une archive de plagiat-archive (fichier vide)"},
      {"vide, en écriture", [&] { ecrire(f, ""); }, AccesALArchive::Ecriture,
       "archive " + f + " : ce n'est pas une archive de plagiat-archive (fichier vide)"},
      {"autre base", [&] { sql("CREATE TABLE notes (eleve TEXT, note REAL)"); },
       AccesALArchive::Ecriture, "archive " + f + " : ce n'est pas une archive de plagiat-archive"},
      {"schéma plus récent",
       [&] {
         creerArchive();
         sql("PRAGMA user_version = " + std::to_string(versionDuSchema + 1));
       },
       AccesALArchive::Lecture,
       "archive " + f + " : schéma " + std::to_string(versionDuSchema + 1) +
           ", plus récent que celui que lit cet outil (" + std::to_string(versionDuSchema) +
           ") : mettez plagiat à jour"},
      // Des flux d'une autre forme canonique ne se comparent pas aux nouveaux, ni ne se
      // vérifient par eux : l'archive est refusée, en lecture comme en écriture.
      {"autre forme canonique",
       [&] {
         creerArchive();
         sql("UPDATE parametres SET valeur = 2 WHERE nom = 'forme'");
       },
       AccesALArchive::Lecture,
       "archive " + f +
           " : ses flux viennent de la forme canonique 2, cet outil fait la forme 1 : archivez "
           "de nouveau ses classes avec cette version"},
      {"autres k-grammes",
       [&] {
         creerArchive();
         sql("UPDATE parametres SET valeur = 7 WHERE nom = 'k'");
       },
       AccesALArchive::Ecriture,
       "archive " + f + " : ses k-grammes ont 7 symboles, ceux du score 9"},
  };
  for (const auto& c : cas) {
    std::filesystem::remove(f);
    c.preparer();
    EXPECT_EQ(erreurDe([&] { ouvrirArchiveSqlite(f, c.acces); }), c.attendu) << c.nom;
  }
  // Un fichier vide reste vide : ni la lecture ni l'écriture n'en font une archive.
  std::filesystem::remove(f);
  ecrire(f, "");
  for (const AccesALArchive acces : {AccesALArchive::Ecriture, AccesALArchive::Lecture}) {
    EXPECT_NE(erreurDe([&] { ouvrirArchiveSqlite(f, acces); }), "");
  }
  EXPECT_EQ(std::filesystem::file_size(f), 0u);
}

// Une archive absente ne devient un fichier qu'à sa première écriture réussie, complète :
// jusque-là, et si cette écriture échoue, il n'y a rien dans le dossier.
TEST_F(ArchiveSqliteTest, UneArchiveNouvelleNApparaitQuAPremiereEcritureReussie) {
  const auto fichiersDuDossier = [&] {
    std::vector<std::string> noms;
    for (const auto& e : std::filesystem::directory_iterator(dossier)) {
      noms.push_back(e.path().filename().string());
    }
    std::sort(noms.begin(), noms.end());
    return noms;
  };
  {
    auto a = ouvrir();
    EXPECT_EQ(a->nombreDeSoumissions(), 0u);
    EXPECT_EQ(a->parametres().fenetre, fenetreParDefaut);
    // Deux soumissions du même nom et d'autres contenus : l'ajout échoue.
    EXPECT_NE(erreurDe([&] {
                a->ajouter("tp",
                           {soumission("alice", {{"a.c", fonctionNumero(1)}}),
                            soumission("alice", {{"a.c", fonctionNumero(2)}})},
                           1);
              }),
              "");
    EXPECT_EQ(a->retirer("tp"), 0u);
  }
  EXPECT_EQ(fichiersDuDossier(), std::vector<std::string>{});
  {
    auto a = ouvrir();
    a->ajouter("tp", {soumission("alice", {{"a.c", fonctionNumero(1)}})}, 1);
    // Le fichier et son journal, que la connexion ouverte garde : plus de fichier provisoire.
    EXPECT_EQ(fichiersDuDossier(),
              (std::vector<std::string>{"archive.plagiat", "archive.plagiat-shm",
                                        "archive.plagiat-wal"}));
    // La même ouverture écrit ensuite dans le fichier publié.
    a->ajouter("tp", {soumission("bob", {{"b.c", fonctionNumero(2)}})}, 2);
    EXPECT_EQ(a->nombreDeSoumissions(), 2u);
  }
  EXPECT_EQ(fichiersDuDossier(), std::vector<std::string>{"archive.plagiat"});
  auto lue = ouvrir(AccesALArchive::Lecture);
  EXPECT_EQ(lue->nombreDeSoumissions(), 2u);
  EXPECT_TRUE(verifier(*lue).empty());

  // Deux ouvertures d'une archive absente : la seconde à écrire ajoute à celle de la première.
  std::filesystem::remove(fichierArchive());
  auto premiere = ouvrir();
  auto seconde = ouvrir();
  premiere->ajouter("a", {soumission("alice", {{"a.c", fonctionNumero(1)}})}, 1);
  seconde->ajouter("b", {soumission("bob", {{"b.c", fonctionNumero(2)}})}, 2);
  EXPECT_EQ(ouvrir(AccesALArchive::Lecture)->etiquettes().size(), 2u);
}

TEST_F(ArchiveSqliteTest, VerifierTrouveCeQuUnAutreProgrammeADerange) {
  const struct {
    const char* nom;
    std::string requete;
    std::string attendu;
  } cas[] = {
      {"empreinte effacée",
       "DELETE FROM empreinte WHERE valeur = (SELECT max(valeur) FROM empreinte)",
       "empreinte vannée manquante"},
      {"empreinte orpheline", "INSERT INTO empreinte VALUES (42, 9999)",
       "empreintes vannées au lieu de"},
      {"fréquence fausse",
       "UPDATE frequence SET soumissions = soumissions + 1 WHERE rowid IN "
       "(SELECT rowid FROM frequence LIMIT 1)",
       "fréquences des k-grammes : 1 fausses"},
      {"source abîmée", "UPDATE fichier SET source = substr(source, 1, 10) WHERE nom = 'b.c'",
       "fichier b.c de la soumission"},
      {"taille fausse", "UPDATE fichier SET taille = taille + 1 WHERE nom = 'b.c'",
       "fichier b.c de la soumission"},
      {"flux d'un autre",
       "UPDATE soumission SET flux = (SELECT flux FROM soumission WHERE nom = "
       "'bob') WHERE nom = 'alice'",
       "soumission tp / alice : flux canonique illisible ou différent"},
      {"fichier effacé", "DELETE FROM fichier WHERE nom = 'b.c'",
       "soumission tp / bob : aucun fichier"},
      {"étiquette vide", "INSERT INTO etiquette (nom) VALUES ('rien')",
       "étiquette rien sans soumission"},
      {"clé étrangère", "PRAGMA foreign_keys = OFF; DELETE FROM soumission WHERE nom = 'bob'",
       "de la table fichier sans la ligne de soumission"},
  };
  for (const auto& c : cas) {
    std::filesystem::remove(fichierArchive());
    ouvrir()->ajouter("tp",
                      {soumission("alice", {{"a.c", fonctionNumero(1)}}),
                       soumission("bob", {{"b.c", fonctionNumero(2)}})},
                      1);
    sql(c.requete);
    const std::vector<std::string> defauts = verifier(*ouvrir(AccesALArchive::Lecture));
    ASSERT_FALSE(defauts.empty()) << c.nom;
    if (HasFailure()) return;
    EXPECT_NE(defauts[0].find(c.attendu), std::string::npos) << c.nom << " : " << defauts[0];
  }
}

// Les empreintes se lisent dans leur ordre, chacune avec toutes les soumissions qui l'ont, tant
// que la lecture tient dans sa limite ; chaque soumission a la somme des poids des siennes.
TEST_F(ArchiveSqliteTest, PartagesPesesDansLaLimiteDeLecture) {
  // L'empreinte 1 dans une soumission, 2 dans trois, 3 dans toutes les six.
  std::vector<SoumissionAArchiver> classe;
  for (int e = 0; e < 6; ++e) {
    std::string nom = "e";
    nom += std::to_string(e);
    SoumissionAArchiver s = soumission(nom, {{"tp.c", fonctionNumero(e)}});
    s.empreintes = e == 0  ? std::vector<std::uint64_t>{1, 2, 3}
                   : e < 3 ? std::vector<std::uint64_t>{2, 3}
                           : std::vector<std::uint64_t>{3};
    classe.push_back(std::move(s));
  }
  auto archive = ouvrir();
  archive->ajouter("2024", classe, 1);
  const std::vector<std::int64_t> ids = archive->soumissionsDe("2024");
  const std::vector<EmpreintePesee> demande = {{1, 1.0}, {2, 0.5}, {3, 0.125}};
  const struct {
    const char* nom;
    std::vector<EmpreintePesee> demande;
    std::size_t lecturesMax;
    std::size_t candidates;
    double poidsDuPremier;
    std::size_t empreintesDuPremier;
  } cas[] = {
      {"la rare seule", demande, 1, 1, 1.0, 1},
      {"la suivante ne tient pas : arrêt", demande, 3, 1, 1.0, 1},
      {"les deux premières", demande, 4, 3, 1.5, 2},
      {"toutes", demande, 10, 6, 1.625, 3},
      {"la plus fréquente d'abord : rien", {{3, 0.125}, {1, 1.0}}, 5, 0, 0, 0},
      {"sans limite", demande, SIZE_MAX, 6, 1.625, 3},
  };
  for (const auto& c : cas) {
    const std::vector<Partage> p = archive->partages(c.demande, c.lecturesMax);
    ASSERT_EQ(p.size(), c.candidates) << c.nom;
    if (p.empty()) continue;
    EXPECT_EQ(p[0].soumission, ids[0]) << c.nom;
    EXPECT_DOUBLE_EQ(p[0].poids, c.poidsDuPremier) << c.nom;
    EXPECT_EQ(p[0].empreintes, c.empreintesDuPremier) << c.nom;
    for (std::size_t k = 1; k < p.size(); ++k) {
      EXPECT_TRUE(p[k - 1].poids > p[k].poids ||
                  (p[k - 1].poids == p[k].poids && p[k - 1].soumission < p[k].soumission))
          << c.nom;
    }
  }
}

// Une archive du schéma 1 garde ses empreintes telles quelles : sa fenêtre ne rétrécit pas,
// qu'elle soit lue telle quelle ou mise à jour.
TEST_F(ArchiveSqliteTest, UneArchiveDuSchemaUnSeLitEtSeMetAJourSansRetrecir) {
  ouvrir()->ajouter("tp", {soumission("alice", {{"a.c", fonctionNumero(1)}})}, 1);
  sql("DELETE FROM parametres WHERE nom = 'empreintes_min'; "
      "ALTER TABLE soumission DROP COLUMN taille; PRAGMA user_version = 1");
  const std::string avant = contenu(fichierArchive());
  const auto version = [&] {
    sqlite3* db = nullptr;
    sqlite3_open_v2(fichierArchive().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* r = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &r, nullptr);
    const int v = sqlite3_step(r) == SQLITE_ROW ? sqlite3_column_int(r, 0) : -1;
    sqlite3_finalize(r);
    sqlite3_close(db);
    return v;
  };
  // Ses soumissions n'ont pas de taille tant qu'elle n'est pas mise à jour.
  const SoumissionAArchiver alice = soumission("alice", {{"a.c", fonctionNumero(1)}});
  std::vector<EmpreintePesee> demande;
  for (const std::uint64_t v : alice.empreintes) demande.push_back({v, 1});
  // Lue, ouverte en écriture sans rien écrire, ou d'une écriture qui ne change rien : elle reste
  // telle quelle, octet pour octet.
  {
    auto lue = ouvrir(AccesALArchive::Lecture);
    EXPECT_EQ(lue->parametres().empreintesMin, 0u);
    ASSERT_EQ(lue->partages(demande, 1000).size(), 1u);
    EXPECT_EQ(lue->partages(demande, 1000)[0].taille, 0u);
    EXPECT_EQ(lue->etiquettes().size(), 1u);
    auto w = ouvrir();
    EXPECT_EQ(w->parametres().empreintesMin, 0u);
    EXPECT_EQ(w->retirer("inconnue"), 0u);
    EXPECT_EQ(w->ajouter("tp", {soumission("alice", {{"a.c", fonctionNumero(1)}})}, 2)
                  .dejaArchivees.size(),
              1u);
  }
  EXPECT_EQ(version(), 1);
  EXPECT_EQ(contenu(fichierArchive()), avant);
  // Un ajout la met à jour, dans sa transaction.
  ouvrir()->ajouter("tp", {soumission("bob", {{"b.c", fonctionNumero(2)}})}, 3);
  EXPECT_EQ(version(), versionDuSchema);
  EXPECT_EQ(ouvrir(AccesALArchive::Lecture)->parametres().empreintesMin, 0u);
  // La mise à jour a mesuré la soumission d'avant, comme un ajout l'aurait fait.
  ASSERT_GT(alice.taille, 0u);
  EXPECT_EQ(ouvrir(AccesALArchive::Lecture)->partages(demande, 1000).at(0).taille, alice.taille);
  EXPECT_EQ(std::filesystem::remove(fichierArchive()), true);
  EXPECT_EQ(ouvrir()->parametres().empreintesMin, empreintesMinParDefaut);
}

// Une lecture figée voit l'archive telle qu'elle était quand elle a commencé, du début à la
// fin, quoi qu'une autre connexion y retire ou y ajoute ; après elle, l'archive d'aujourd'hui.
TEST_F(ArchiveSqliteTest, UneLectureFigeeVoitUnSeulEtat) {
  const Fichiers alice = {{"a.c", fonctionNumero(1)}};
  ouvrir()->ajouter("avant", {soumission("alice", alice), soumission("bob", {{"b.c", trier}})}, 1);
  auto lecteur = ouvrir(AccesALArchive::Lecture);
  const std::vector<std::uint64_t> kgrammes = soumission("alice", alice).kgrammes;
  std::vector<std::int64_t> ids;
  {
    const LectureFigee figee(*lecteur);
    ids = lecteur->soumissionsDe("avant");
    ASSERT_EQ(ids.size(), 2u);
    {
      auto ecrivain = ouvrir();
      EXPECT_EQ(ecrivain->retirer("avant"), 2u);
      ecrivain->ajouter("apres", {soumission("carole", {{"c.c", principal}})}, 2);
    }
    const LectureFigee imbriquee(*lecteur);
    ASSERT_EQ(lecteur->etiquettes().size(), 1u);
    EXPECT_EQ(lecteur->etiquettes()[0].nom, "avant");
    EXPECT_EQ(lecteur->nombreDeSoumissions(), 2u);
    EXPECT_EQ(lecteur->soumission(ids[0]).fichiers, alice);
    EXPECT_EQ(lecteur->frequences(kgrammes)[0], 1u);
    const std::vector<EmpreintePesee> demande = {{soumission("alice", alice).empreintes[0], 1.0}};
    EXPECT_EQ(lecteur->partages(demande, 100).size(), 1u);
  }
  ASSERT_EQ(lecteur->etiquettes().size(), 1u);
  EXPECT_EQ(lecteur->etiquettes()[0].nom, "apres");
  EXPECT_EQ(lecteur->frequences(kgrammes)[0], 0u);
  EXPECT_TRUE(lecteur->soumissionsDe("avant").empty());
}
