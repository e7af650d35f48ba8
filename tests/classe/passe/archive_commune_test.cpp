// Ce que toute archive doit faire, où qu'elle soit gardée : les mêmes cas sur le fichier SQLite
// et sur une base PostgreSQL. La moitié PostgreSQL demande un serveur : PLAGIAT_PG_ESSAI, la
// chaîne de connexion (de la forme clé=valeur) d'une base où l'utilisateur peut créer des
// bases (chaque test a la sienne, effacée à la fin). Sans elle, cette moitié est sautée, sauf si
// PLAGIAT_PG_EXIGE est posée (l'intégration continue), où elle échoue.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "classe/passe/archivage.hpp"
#include "classe/passe/archive_postgresql.hpp"
#include "classe/passe/archive_sqlite.hpp"
#include "classe/passe/recherche.hpp"
#include "classe/passe/verification.hpp"
#include "classe/score/soumission.hpp"
#include "execution.hpp"

using namespace plagiat;

namespace {

using Fichiers = std::vector<std::pair<std::string, std::string>>;

// Une fonction d'étudiant différente pour chaque graine : des instructions d'une forme et
// d'opérateurs tirés d'elle.
std::string programme(unsigned graine, int instructions = 12) {
  const char* operateurs[] = {"+", "-", "*", "/", "%", "&", "|", "^"};
  const char* comparaisons[] = {"<", ">", "<=", ">=", "==", "!="};
  unsigned x = graine * 2654435761u + 1;
  const auto tirer = [&](unsigned n) {
    x = x * 1103515245u + 12345u;
    return (x >> 16) % n;
  };
  std::string s = "int f(int a, int b, int *t) {\n";
  for (int i = 0; i < instructions; ++i) {
    const std::string o = operateurs[tirer(8)], p = operateurs[tirer(8)];
    const std::string c = comparaisons[tirer(6)];
    switch (tirer(3)) {
      case 0:
        s += "  if (a " + c + " b) { a = a " + o + " t[b]; } else { b = b " + p + " 2; }\n";
        break;
      case 1:
        s += "  while (b " + c + " a) { b = b " + o + " 1; t[a] = t[b] " + p + " a; }\n";
        break;
      default:
        s += "  a = (a " + o + " b) " + p + " t[a " + o + " 3];\n";
    }
  }
  return s + "  return a;\n}\n";
}

SoumissionAArchiver soumission(const std::string& nom, const Fichiers& f) {
  return aArchiver(nom, f, parametresNouveaux());
}

// Une connexion d'essai au serveur, pour créer et effacer les bases des tests.
std::string executerSurLeServeur(const std::string& connexion, const std::string& sql) {
  PGconn* c = PQconnectdb(connexion.c_str());
  std::string erreur;
  if (PQstatus(c) != CONNECTION_OK) {
    erreur = PQerrorMessage(c);
  } else {
    PGresult* r = PQexec(c, sql.c_str());
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
      erreur = PQresultErrorMessage(r);
    }
    PQclear(r);
  }
  PQfinish(c);
  return erreur;
}

enum class Stockage { Sqlite, Postgresql };

class ArchiveCommune : public DossierTemporaire, public ::testing::WithParamInterface<Stockage> {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    if (GetParam() == Stockage::Sqlite) {
      lieu_ = chemin("archive.plagiat");
      return;
    }
    const char* serveur = std::getenv("PLAGIAT_PG_ESSAI");
    if (serveur == nullptr || *serveur == '\0') {
      if (std::getenv("PLAGIAT_PG_EXIGE") != nullptr) {
        FAIL() << "PLAGIAT_PG_EXIGE est posée mais PLAGIAT_PG_ESSAI ne donne aucun serveur";
      }
      GTEST_SKIP() << "pas de serveur PostgreSQL (PLAGIAT_PG_ESSAI) : moitié PostgreSQL sautée";
    }
    serveur_ = serveur;
    static std::atomic<int> compteur{0};
    base_ = "plagiat_essai_" + std::to_string(getpid()) + "_" + std::to_string(compteur++);
    const std::string erreur = executerSurLeServeur(serveur_, "CREATE DATABASE " + base_);
    ASSERT_EQ(erreur, "");
    lieu_ = serveur_ + " dbname=" + base_;
  }

  void TearDown() override {
    if (!base_.empty()) {
      executerSurLeServeur(serveur_, "DROP DATABASE IF EXISTS " + base_ + " WITH (FORCE)");
    }
    DossierTemporaire::TearDown();
  }

  std::unique_ptr<ArchivePassee> ouvrir(AccesALArchive acces = AccesALArchive::Ecriture) const {
    return ouvrirArchive(lieu_, acces);
  }

  // Exécute `sql` directement dans l'archive, comme le ferait un autre programme.
  void sql(const std::string& postgresql, const std::string& sqlite) const {
    if (GetParam() == Stockage::Postgresql) {
      ASSERT_EQ(executerSurLeServeur(lieu_, postgresql), "");
    } else {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(lieu_.c_str(), &db), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(db, sqlite.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    }
  }

  std::string lieu_;
  std::string serveur_;
  std::string base_;
};

std::string nomDuStockage(const ::testing::TestParamInfo<Stockage>& s) {
  return s.param == Stockage::Sqlite ? "Sqlite" : "Postgresql";
}

std::string erreurDe(const std::function<void()>& f) {
  try {
    f();
  } catch (const ErreurDArchive& e) {
    return e.what();
  }
  return "";
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(DeuxStockages, ArchiveCommune,
                         ::testing::Values(Stockage::Sqlite, Stockage::Postgresql), nomDuStockage);

// Ajouter, relire, lister, retirer : les mêmes réponses des deux stockages, octet pour octet,
// les noms rangés par octets (B avant a), les fréquences celles des soumissions gardées.
TEST_P(ArchiveCommune, AjouterLireListerRetirer) {
  auto archive = ouvrir();
  const Fichiers alice = {{"a.c", programme(1)},
                          {"lib/b.c", std::string("\xC3\xA9t\xC3\xA9") + '\0' + "x"}};
  const std::vector<SoumissionAArchiver> classe = {soumission("alice", alice),
                                                   soumission("Bob", {{"b.c", programme(2)}}),
                                                   soumission("carole", {{"c.c", programme(1)}})};
  BilanDAjout bilan = archive->ajouter("2023 tp1", classe, 1000);
  EXPECT_EQ(bilan.ajoutees, (std::vector<std::string>{"alice", "Bob", "carole"}));
  bilan = archive->ajouter("2023 tp1", {classe[0]}, 2000);
  EXPECT_TRUE(bilan.ajoutees.empty());
  EXPECT_EQ(bilan.dejaArchivees, std::vector<std::string>{"alice"});
  EXPECT_EQ(erreurDe([&] {
              archive->ajouter("2023 tp1", {soumission("alice", {{"a.c", programme(3)}})}, 3);
            }),
            "archive " + lieu_ +
                " : l'étiquette 2023 tp1 a déjà une soumission alice, d'un autre contenu "
                "(retirez l'étiquette pour la remplacer)");
  archive->ajouter("2024", {soumission("dan", {{"d.c", programme(4)}})}, 3000);

  auto lue = ouvrir(AccesALArchive::Lecture);
  const std::vector<EtiquetteArchivee> e = lue->etiquettes();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].nom, "2023 tp1");
  EXPECT_EQ(e[0].soumissions, 3u);
  EXPECT_EQ(e[0].premierAjout, 1000);
  EXPECT_EQ(e[0].dernierAjout, 1000);
  EXPECT_EQ(lue->nombreDeSoumissions(), 4u);
  const std::vector<std::int64_t> ids = lue->soumissionsDe("2023 tp1");
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(lue->soumission(ids[0]).nom, "Bob");
  const SoumissionArchivee a = lue->soumission(ids[1]);
  EXPECT_EQ(a.etiquette, "2023 tp1");
  EXPECT_EQ(a.fichiers, alice);
  // Chaque k-gramme compté une fois par soumission qui l'a (carole a le programme d'alice).
  const SoumissionAArchiver dan = soumission("dan", {{"d.c", programme(4)}});
  std::unordered_map<std::uint64_t, std::uint32_t> attendues;
  for (const SoumissionAArchiver* s : {&classe[0], &classe[1], &classe[2], &dan}) {
    for (const std::uint64_t g : s->kgrammes) ++attendues[g];
  }
  const std::vector<std::uint32_t> f = lue->frequences(classe[0].kgrammes);
  for (std::size_t k = 0; k < f.size(); ++k) EXPECT_EQ(f[k], attendues[classe[0].kgrammes[k]]);
  EXPECT_GE(f[0], 2u);
  EXPECT_EQ(lue->frequences(std::vector<std::uint64_t>{12345}), std::vector<std::uint32_t>{0});
  // Les partages d'alice : elle-même et carole, avec leur taille.
  std::vector<EmpreintePesee> demande;
  for (const std::uint64_t v : classe[0].empreintes) demande.push_back({v, 1});
  const std::vector<Partage> p = lue->partages(demande, 1000);
  ASSERT_GE(p.size(), 2u);
  EXPECT_EQ(p[0].empreintes, classe[0].empreintes.size());
  EXPECT_EQ(p[0].taille, classe[0].taille);
  EXPECT_TRUE(verifier(*lue).empty());

  EXPECT_EQ(archive->retirer("inconnue"), 0u);
  EXPECT_EQ(archive->retirer("2023 tp1"), 3u);
  EXPECT_EQ(lue->nombreDeSoumissions(), 1u);
  const std::vector<std::uint32_t> restantes = lue->frequences(classe[0].kgrammes);
  for (std::size_t k = 0; k < f.size(); ++k) {
    EXPECT_EQ(restantes[k],
              std::count(dan.kgrammes.begin(), dan.kgrammes.end(), classe[0].kgrammes[k]));
  }
  EXPECT_TRUE(verifier(*lue).empty());
  EXPECT_EQ(erreurDe([&] { lue->soumission(ids[0]); }),
            "archive " + lieu_ + " : aucune soumission n° " + std::to_string(ids[0]));
}

// Des ajouts et des retraits à la fois, chacun sur sa connexion, des mêmes k-grammes : rien ne
// se perd, les fréquences restent exactes, chaque classe est là une fois ; un lecteur figé
// pendant ce temps voit du début à la fin le même état, fait de classes entières.
TEST_P(ArchiveCommune, EcrituresSimultaneesEtLectureFigee) {
  ouvrir()->ajouter("depart", {soumission("x", {{"x.c", programme(0)}})}, 1);
  constexpr int ecrivains = 6;
  constexpr int parClasse = 5;
  auto lecteur = ouvrir(AccesALArchive::Lecture);
  lecteur->commencerLecture();
  const std::size_t avant = lecteur->nombreDeSoumissions();
  std::vector<std::thread> fils;
  std::atomic<int> echecs{0};
  for (int w = 0; w < ecrivains; ++w) {
    fils.emplace_back([&, w] {
      try {
        auto archive = ouvrir();
        for (int tour = 0; tour < 3; ++tour) {
          std::vector<SoumissionAArchiver> classe;
          for (int s = 0; s < parClasse; ++s) {
            // Des programmes communs à tous les écrivains, et un propre à chacun.
            std::string nom = "e";  // (GCC 12 voit à tort un recouvrement dans "e" + …)
            nom += std::to_string(s);
            classe.push_back(soumission(
                nom, {{"tp.c", programme(static_cast<unsigned>(s == 0 ? 100 + w : s))}}));
          }
          const std::string etiquette = "w" + std::to_string(w) + " t" + std::to_string(tour);
          archive->ajouter(etiquette, classe, 10);
          if (tour == 1) archive->retirer(etiquette);
        }
      } catch (const std::exception& e) {
        ++echecs;
        ADD_FAILURE() << e.what();
      }
    });
  }
  // Pendant les écritures, le lecteur figé ne voit rien changer.
  for (int k = 0; k < 20; ++k) EXPECT_EQ(lecteur->nombreDeSoumissions(), avant);
  for (std::thread& f : fils) f.join();
  EXPECT_EQ(lecteur->nombreDeSoumissions(), avant);
  lecteur->finirLecture();
  EXPECT_EQ(echecs.load(), 0);
  EXPECT_EQ(lecteur->nombreDeSoumissions(), avant + ecrivains * 2 * parClasse);
  for (const EtiquetteArchivee& e : lecteur->etiquettes()) {
    EXPECT_EQ(e.soumissions, e.nom == "depart" ? 1u : static_cast<std::size_t>(parClasse));
    EXPECT_EQ(e.nom.find(" t1"), std::string::npos);
  }
  EXPECT_EQ(verifier(*lecteur), std::vector<std::string>{});
}

// Ce qui n'est pas une archive, ou d'un schéma plus récent, est refusé, en lecture comme en
// écriture, sans être changé.
TEST_P(ArchiveCommune, BaseEtrangereOuSchemaPlusRecentRefusee) {
  const bool pg = GetParam() == Stockage::Postgresql;
  // Vide : pas une archive à lire (SQLite : absente).
  EXPECT_NE(erreurDe([&] { ouvrir(AccesALArchive::Lecture); }), "");
  sql("CREATE TABLE clients (id integer)", "CREATE TABLE clients (id integer)");
  for (const AccesALArchive acces : {AccesALArchive::Lecture, AccesALArchive::Ecriture}) {
    EXPECT_EQ(erreurDe([&] { ouvrir(acces); }),
              "archive " + lieu_ + " : ce n'est pas une archive de plagiat-archive");
  }
  sql("DROP TABLE clients", "DROP TABLE clients");
  if (!pg) std::filesystem::remove(lieu_);
  ouvrir()->ajouter("tp", {soumission("a", {{"a.c", programme(1)}})}, 1);
  const int version = pg ? versionDuSchemaPostgresql : versionDuSchema;
  sql("UPDATE plagiat_archive SET version = " + std::to_string(version + 1),
      "PRAGMA user_version = " + std::to_string(version + 1));
  EXPECT_EQ(erreurDe([&] { ouvrir(AccesALArchive::Lecture); }),
            "archive " + lieu_ + " : schéma " + std::to_string(version + 1) +
                ", plus récent que celui que lit cet outil (" + std::to_string(version) +
                ") : mettez plagiat à jour");
}

// La recherche des candidates rend les mêmes soumissions des deux stockages : une courte
// reprise dans une longue nouvelle, et la longue archivée d'une courte nouvelle.
TEST_P(ArchiveCommune, LaRechercheTrouveLesCopiesPartielles) {
  auto archive = ouvrir();
  std::string longue;
  for (unsigned g = 200; g < 240; ++g) longue += programme(g, 8);
  std::vector<SoumissionAArchiver> classe;
  for (unsigned e = 0; e < 8; ++e) {
    classe.push_back(soumission("autre" + std::to_string(e), {{"tp.c", programme(20 + e)}}));
  }
  classe.push_back(soumission("courte", {{"tp.c", programme(7)}}));
  classe.push_back(soumission("longue", {{"tp.c", longue + programme(8)}}));
  archive->ajouter("2023", classe, 1);
  const auto nomsDesCandidates = [&](const Soumission& s) {
    Pesee pesee;
    pesee.frequences.soumissions = classe.size() + 1;
    const std::vector<std::uint32_t> f = archive->frequences(s.index.distinctes);
    for (std::size_t k = 0; k < f.size(); ++k) {
      pesee.frequences.parKgramme[s.index.distinctes[k]] = f[k] + 1;
    }
    std::vector<std::string> noms;
    for (const Partage& p : candidatesDansLArchive(*archive, s, pesee)) {
      noms.push_back(archive->soumission(p.soumission).nom);
    }
    return noms;
  };
  std::string autreLongue;
  for (unsigned g = 300; g < 340; ++g) autreLongue += programme(g, 8);
  const std::vector<std::string> a =
      nomsDesCandidates(preparer("n1", {{"tp.c", autreLongue + programme(7)}}));
  EXPECT_NE(std::find(a.begin(), a.end(), "courte"), a.end());
  const std::vector<std::string> b = nomsDesCandidates(preparer("n2", {{"tp.c", programme(8)}}));
  EXPECT_NE(std::find(b.begin(), b.end(), "longue"), b.end());
}

// Le serveur qui ne répond pas, la base absente, un mot de passe dans la chaîne : des messages
// qui nomment le serveur, jamais le mot de passe.
TEST(ArchivePostgresql, LesConnexionsImpossiblesSontDitesSansLeMotDePasse) {
  EXPECT_TRUE(estUneConnexion("postgresql://prof@serveur/archive"));
  EXPECT_TRUE(estUneConnexion("service=departement"));
  EXPECT_FALSE(estUneConnexion("passees.plagiat"));
  EXPECT_FALSE(estUneConnexion("dossier/a=b.plagiat"));
  const std::string secret = "s3cr3t-tres-long";
  const std::string e = erreurDe([&] {
    ouvrirArchive("postgresql://prof:" + secret + "@serveur.univ/archive", AccesALArchive::Lecture);
  });
  EXPECT_EQ(e.find(secret), std::string::npos) << e;
  EXPECT_NE(e.find("serveur.univ"), std::string::npos) << e;
  EXPECT_NE(e.find("PGPASSFILE"), std::string::npos) << e;
  const std::string absent = erreurDe(
      [&] { ouvrirArchive("host=/nulle/part user=prof dbname=archive", AccesALArchive::Lecture); });
  EXPECT_EQ(absent.rfind("archive host=/nulle/part user=prof dbname=archive : connexion "
                         "impossible au serveur /nulle/part:",
                         0),
            0u)
      << absent;
  if (const char* serveur = std::getenv("PLAGIAT_PG_ESSAI"); serveur != nullptr && *serveur) {
    const std::string lieu = std::string(serveur) + " dbname=plagiat_base_absente";
    EXPECT_NE(erreurDe([&] {
                ouvrirArchive(lieu, AccesALArchive::Lecture);
              }).find("n'a pas de base plagiat_base_absente"),
              std::string::npos);
  }
}
