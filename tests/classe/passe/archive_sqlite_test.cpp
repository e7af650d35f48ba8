// L'archive des soumissions passées dans un fichier SQLite.
#include "classe/passe/archive_sqlite.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "aides.hpp"
#include "classe/passe/archivage.hpp"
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
    EXPECT_TRUE(a->verifier().empty());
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
  EXPECT_TRUE(w->verifier().empty());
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
  EXPECT_TRUE(a->verifier().empty());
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
      {"autre base", [&] { sql("CREATE TABLE notes (eleve TEXT, note REAL)"); },
       AccesALArchive::Ecriture, "archive " + f + " : ce n'est pas une archive de plagiat-archive"},
      {"schéma plus récent",
       [&] {
         ouvrir();
         sql("PRAGMA user_version = " + std::to_string(versionDuSchema + 1));
       },
       AccesALArchive::Lecture,
       "archive " + f +
           " : schéma 3, plus récent que celui que lit cet outil (2) : mettez "
           "plagiat à jour"},
      // Des flux d'une autre forme canonique ne se comparent pas aux nouveaux, ni ne se
      // vérifient par eux : l'archive est refusée, en lecture comme en écriture.
      {"autre forme canonique",
       [&] {
         ouvrir();
         sql("UPDATE parametres SET valeur = 2 WHERE nom = 'forme'");
       },
       AccesALArchive::Lecture,
       "archive " + f +
           " : ses flux viennent de la forme canonique 2, cet outil fait la forme 1 : archivez "
           "de nouveau ses classes avec cette version"},
      {"autres k-grammes",
       [&] {
         ouvrir();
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
  // Un fichier vide devient une archive à la première écriture.
  std::filesystem::remove(f);
  ecrire(f, "");
  EXPECT_EQ(ouvrir()->nombreDeSoumissions(), 0u);
  EXPECT_EQ(ouvrir(AccesALArchive::Lecture)->parametres().fenetre, fenetreParDefaut);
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
    const std::vector<std::string> defauts = ouvrir(AccesALArchive::Lecture)->verifier();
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
    std::size_t lignesMax;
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
    const std::vector<Partage> p = archive->partages(c.demande, c.lignesMax);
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
  sql("DELETE FROM parametres WHERE nom = 'empreintes_min'; PRAGMA user_version = 1");
  EXPECT_EQ(ouvrir(AccesALArchive::Lecture)->parametres().empreintesMin, 0u);
  EXPECT_EQ(ouvrir()->parametres().empreintesMin, 0u);
  EXPECT_EQ(ouvrir(AccesALArchive::Lecture)->parametres().empreintesMin, 0u);
  EXPECT_EQ(std::filesystem::remove(fichierArchive()), true);
  EXPECT_EQ(ouvrir()->parametres().empreintesMin, empreintesMinParDefaut);
}
