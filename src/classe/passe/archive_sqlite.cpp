#include "classe/passe/archive_sqlite.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <string_view>
#include <unordered_map>

#include "classe/passe/archivage.hpp"
#include "classe/passe/compression.hpp"
#include "classe/passe/sqlite.hpp"
#include "lecture.hpp"

namespace plagiat {

namespace {

// "PLAG" : ce qui distingue une archive de plagiat-archive d'une autre base SQLite.
constexpr std::int64_t identifiantDApplication = 0x504C4147;

// Les étapes du schéma : la k-ième mène de la version k à la version k + 1. Une version
// nouvelle ajoute son étape à la fin, sans toucher aux précédentes.
//
// Les empreintes vannées n'ont pas de clé étrangère : SQLite chercherait alors celles d'une
// soumission retirée dans toute la table, faute d'un second index qui doublerait leur place.
// retirer les efface une à une par leur clé, recalculées du flux ; verifier s'assure qu'il
// n'en reste aucune d'une soumission absente. La fréquence d'un k-gramme est le nombre de
// soumissions archivées qui l'ont.
//
// La version 2 rétrécit la fenêtre des soumissions courtes (empreintes_min) ; une archive
// d'avant garde ses empreintes telles qu'elles ont été calculées, sans rétrécir : sans ce
// paramètre, elle se lit telle quelle.
constexpr std::array<std::string_view, 2> etapesDuSchema = {
    R"(
CREATE TABLE parametres (nom TEXT PRIMARY KEY, valeur INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE etiquette (id INTEGER PRIMARY KEY, nom TEXT NOT NULL UNIQUE);
CREATE TABLE soumission (
  id INTEGER PRIMARY KEY,
  etiquette INTEGER NOT NULL REFERENCES etiquette (id) ON DELETE CASCADE,
  nom TEXT NOT NULL,
  ajout INTEGER NOT NULL,
  flux BLOB NOT NULL,
  UNIQUE (etiquette, nom));
CREATE TABLE fichier (
  id INTEGER PRIMARY KEY,
  soumission INTEGER NOT NULL REFERENCES soumission (id) ON DELETE CASCADE,
  rang INTEGER NOT NULL,
  nom TEXT NOT NULL,
  taille INTEGER NOT NULL,
  source BLOB NOT NULL,
  UNIQUE (soumission, rang));
CREATE TABLE empreinte (
  valeur INTEGER NOT NULL,
  soumission INTEGER NOT NULL,
  PRIMARY KEY (valeur, soumission)) WITHOUT ROWID;
CREATE TABLE frequence (kgramme INTEGER PRIMARY KEY, soumissions INTEGER NOT NULL);
)",
    R"(
INSERT OR IGNORE INTO parametres (nom, valeur) VALUES ('empreintes_min', 0);
)"};
static_assert(etapesDuSchema.size() == versionDuSchema);

std::int64_t signe(std::uint64_t v) {
  return std::bit_cast<std::int64_t>(v);
}
std::uint64_t nonSigne(std::int64_t v) {
  return std::bit_cast<std::uint64_t>(v);
}

// Le flux, quatre octets par symbole, de poids faible en premier, compressé.
std::string fluxCompresse(const std::vector<std::uint32_t>& flux) {
  std::string octets(4 * flux.size(), '\0');
  for (std::size_t i = 0; i < flux.size(); ++i) {
    for (std::size_t o = 0; o < 4; ++o) {
      octets[4 * i + o] = static_cast<char>((flux[i] >> (8 * o)) & 0xFF);
    }
  }
  return compresser(octets);
}

std::optional<std::vector<std::uint32_t>> fluxDecompresse(std::string_view compresse) {
  const std::optional<std::string> octets = decompresser(compresse);
  if (!octets || octets->size() % 4 != 0) return std::nullopt;
  std::vector<std::uint32_t> flux(octets->size() / 4);
  for (std::size_t i = 0; i < flux.size(); ++i) {
    for (std::size_t o = 0; o < 4; ++o) {
      flux[i] |= std::uint32_t{static_cast<unsigned char>((*octets)[4 * i + o])} << (8 * o);
    }
  }
  return flux;
}

class ArchiveSqlite final : public ArchivePassee {
 public:
  ArchiveSqlite(const std::string& chemin, AccesALArchive acces, ParametresDArchive nouvelle)
      : base_(chemin, SQLITE_OPEN_READWRITE |
                          (acces == AccesALArchive::Ecriture ? SQLITE_OPEN_CREATE : 0) |
                          SQLITE_OPEN_NOMUTEX) {
    sqlite3_busy_timeout(base_.db(), attenteMaxMs);
    base_.executer("PRAGMA foreign_keys = ON");
    if (acces == AccesALArchive::Ecriture && sqlite3_db_readonly(base_.db(), "main") == 1) {
      throw ErreurDArchive("archive " + chemin + " : écriture impossible (" + raison(EACCES) + ")");
    }
    const std::int64_t application = entierDe(base_, "PRAGMA application_id");
    const std::int64_t version = entierDe(base_, "PRAGMA user_version");
    const std::int64_t tables = entierDe(base_, "SELECT count(*) FROM sqlite_schema");
    if (application != identifiantDApplication &&
        (version != 0 || tables != 0 || application != 0)) {
      throw ErreurDArchive("archive " + chemin + " : ce n'est pas une archive de plagiat-archive");
    }
    if (version > versionDuSchema) {
      throw ErreurDArchive("archive " + chemin + " : schéma " + std::to_string(version) +
                           ", plus récent que celui que lit cet outil (" +
                           std::to_string(versionDuSchema) + ") : mettez plagiat à jour");
    }
    if (application == 0) {
      if (acces == AccesALArchive::Lecture) {
        throw ErreurDArchive("archive " + chemin +
                             " : ce n'est pas une archive de plagiat-archive (fichier vide)");
      }
      creer(nouvelle);
    } else if (version < versionDuSchema) {
      if (acces == AccesALArchive::Lecture && version < versionLisibleTelleQuelle) {
        throw ErreurDArchive("archive " + chemin + " : schéma " + std::to_string(version) +
                             ", à mettre à jour par un ajout ou un retrait");
      }
      migrer(version);
    }
    Requete r(base_, "SELECT nom, valeur FROM parametres");
    while (r.ligne()) {
      const std::string nom = r.texte(0);
      if (nom == "k") parametres_.k = static_cast<std::size_t>(r.entier(1));
      if (nom == "fenetre") parametres_.fenetre = static_cast<std::size_t>(r.entier(1));
      if (nom == "empreintes_min") {
        parametres_.empreintesMin = static_cast<std::size_t>(r.entier(1));
      }
      if (nom == "forme") parametres_.forme = static_cast<int>(r.entier(1));
    }
    if (parametres_.k == 0 || parametres_.fenetre == 0) {
      throw ErreurDArchive("archive " + chemin + " : archive endommagée (paramètres absents)");
    }
    if (const std::string ecart = ecartDeParametres(parametres_); !ecart.empty()) {
      throw ErreurDArchive("archive " + chemin + " : " + ecart);
    }
  }

  ParametresDArchive parametres() override { return parametres_; }

  BilanDAjout ajouter(const std::string& etiquette,
                      const std::vector<SoumissionAArchiver>& soumissions,
                      std::int64_t date) override {
    BilanDAjout bilan;
    Transaction t(base_, true);
    Requete(base_, "INSERT OR IGNORE INTO etiquette (nom) VALUES (?1)").lier(1, etiquette).faire();
    Requete idEtiquette(base_, "SELECT id FROM etiquette WHERE nom = ?1");
    idEtiquette.lier(1, etiquette);
    if (!idEtiquette.ligne()) base_.echec(SQLITE_CORRUPT);
    const std::int64_t e = idEtiquette.entier(0);
    idEtiquette.remettre();
    Requete existante(base_, "SELECT id FROM soumission WHERE etiquette = ?1 AND nom = ?2");
    Requete soumission(
        base_, "INSERT INTO soumission (etiquette, nom, ajout, flux) VALUES (?1, ?2, ?3, ?4)");
    Requete fichier(base_,
                    "INSERT INTO fichier (soumission, rang, nom, taille, source) "
                    "VALUES (?1, ?2, ?3, ?4, ?5)");
    Requete empreinte(base_,
                      "INSERT OR IGNORE INTO empreinte (valeur, soumission) VALUES (?1, ?2)");
    std::unordered_map<std::uint64_t, std::int64_t> frequences;
    for (const SoumissionAArchiver& s : soumissions) {
      existante.lier(1, e).lier(2, s.nom);
      if (existante.ligne()) {
        const std::int64_t id = existante.entier(0);
        existante.remettre();
        if (fichiers(id) != s.fichiers) {
          throw ErreurDArchive("archive " + base_.chemin() + " : l'étiquette " + etiquette +
                               " a déjà une soumission " + s.nom +
                               ", d'un autre contenu (retirez l'étiquette pour la remplacer)");
        }
        bilan.dejaArchivees.push_back(s.nom);
        continue;
      }
      const std::string flux = fluxCompresse(s.flux);
      soumission.lier(1, e).lier(2, s.nom).lier(3, date).lierOctets(4, flux).faire();
      const std::int64_t id = sqlite3_last_insert_rowid(base_.db());
      for (std::size_t rang = 0; rang < s.fichiers.size(); ++rang) {
        const auto& [nom, texte] = s.fichiers[rang];
        const std::string source = compresser(texte);
        fichier.lier(1, id)
            .lier(2, static_cast<std::int64_t>(rang))
            .lier(3, nom)
            .lier(4, static_cast<std::int64_t>(texte.size()))
            .lierOctets(5, source)
            .faire();
      }
      for (const std::uint64_t v : s.empreintes) empreinte.lier(1, signe(v)).lier(2, id).faire();
      for (const std::uint64_t g : s.kgrammes) ++frequences[g];
      bilan.ajoutees.push_back(s.nom);
    }
    ajusterFrequences(frequences);
    t.valider();
    return bilan;
  }

  std::vector<EtiquetteArchivee> etiquettes() override {
    std::vector<EtiquetteArchivee> liste;
    Transaction t(base_, false);
    Requete r(base_,
              "SELECT e.nom, count(s.id), min(s.ajout), max(s.ajout) FROM etiquette e "
              "LEFT JOIN soumission s ON s.etiquette = e.id GROUP BY e.id ORDER BY e.nom");
    while (r.ligne()) {
      liste.push_back(
          {r.texte(0), static_cast<std::size_t>(r.entier(1)), r.entier(2), r.entier(3)});
    }
    return liste;
  }

  std::size_t retirer(const std::string& etiquette) override {
    Transaction t(base_, true);
    Requete r(base_,
              "SELECT s.id, s.flux FROM soumission s JOIN etiquette e ON s.etiquette = e.id "
              "WHERE e.nom = ?1");
    r.lier(1, etiquette);
    Requete empreinte(base_, "DELETE FROM empreinte WHERE valeur = ?1 AND soumission = ?2");
    std::unordered_map<std::uint64_t, std::int64_t> frequences;
    std::size_t retirees = 0;
    while (r.ligne()) {
      const std::int64_t id = r.entier(0);
      const std::optional<std::vector<std::uint32_t>> flux = fluxDecompresse(r.octets(1));
      if (!flux) {
        throw ErreurDArchive("archive " + base_.chemin() +
                             " : archive endommagée (flux de la "
                             "soumission n° " +
                             std::to_string(id) + " illisible)");
      }
      const Indexation index = indexation(*flux, parametres_);
      for (const std::uint64_t v : index.empreintes) {
        empreinte.lier(1, signe(v)).lier(2, id).faire();
      }
      for (const std::uint64_t g : index.kgrammes) --frequences[g];
      ++retirees;
    }
    Requete(base_, "DELETE FROM etiquette WHERE nom = ?1").lier(1, etiquette).faire();
    ajusterFrequences(frequences);
    t.valider();
    return retirees;
  }

  std::vector<std::int64_t> soumissionsDe(const std::string& etiquette) override {
    std::vector<std::int64_t> ids;
    Requete r(base_,
              "SELECT s.id FROM soumission s JOIN etiquette e ON s.etiquette = e.id "
              "WHERE e.nom = ?1 ORDER BY s.nom");
    r.lier(1, etiquette);
    while (r.ligne()) ids.push_back(r.entier(0));
    return ids;
  }

  SoumissionArchivee soumission(std::int64_t id) override {
    Transaction t(base_, false);
    Requete r(base_,
              "SELECT e.nom, s.nom FROM soumission s JOIN etiquette e ON s.etiquette = e.id "
              "WHERE s.id = ?1");
    r.lier(1, id);
    if (!r.ligne()) {
      throw ErreurDArchive("archive " + base_.chemin() + " : aucune soumission n° " +
                           std::to_string(id));
    }
    SoumissionArchivee s{id, r.texte(0), r.texte(1), {}};
    r.remettre();
    s.fichiers = fichiers(id);
    return s;
  }

  std::size_t nombreDeSoumissions() override {
    return static_cast<std::size_t>(entierDe(base_, "SELECT count(*) FROM soumission"));
  }

  std::vector<Partage> partages(std::span<const EmpreintePesee> empreintes,
                                std::size_t lignesMax) override {
    Transaction t(base_, false);
    Requete r(base_, "SELECT soumission FROM empreinte WHERE valeur = ?1 LIMIT ?2");
    std::unordered_map<std::int64_t, Partage> comptes;
    std::vector<std::int64_t> ayants;
    std::size_t restantes = std::min<std::size_t>(lignesMax, INT64_MAX - 1);
    for (const EmpreintePesee& e : empreintes) {
      // Une ligne de plus que ce qui reste dit que l'empreinte ne tient plus.
      ayants.clear();
      r.lier(1, signe(e.valeur)).lier(2, static_cast<std::int64_t>(restantes) + 1);
      while (r.ligne()) ayants.push_back(r.entier(0));
      if (ayants.size() > restantes) break;
      restantes -= ayants.size();
      for (const std::int64_t id : ayants) {
        Partage& p = comptes[id];
        p.soumission = id;
        ++p.empreintes;
        p.poids += e.poids;
      }
    }
    std::vector<Partage> liste;
    liste.reserve(comptes.size());
    for (const auto& [id, p] : comptes) liste.push_back(p);
    std::sort(liste.begin(), liste.end(), [](const Partage& a, const Partage& b) {
      return a.poids != b.poids ? a.poids > b.poids : a.soumission < b.soumission;
    });
    return liste;
  }

  std::vector<std::uint32_t> frequences(std::span<const std::uint64_t> kgrammes) override {
    Transaction t(base_, false);
    Requete r(base_, "SELECT soumissions FROM frequence WHERE kgramme = ?1");
    std::vector<std::uint32_t> df;
    df.reserve(kgrammes.size());
    for (const std::uint64_t g : kgrammes) {
      r.lier(1, signe(g));
      df.push_back(r.ligne() ? static_cast<std::uint32_t>(r.entier(0)) : 0);
      r.remettre();
    }
    return df;
  }

  std::vector<std::string> verifier() override {
    std::vector<std::string> defauts;
    Transaction t(base_, false);
    {
      Requete r(base_, "PRAGMA integrity_check");
      while (r.ligne()) {
        if (const std::string l = r.texte(0); l != "ok") defauts.push_back("SQLite : " + l);
      }
    }
    {
      Requete r(base_, "PRAGMA foreign_key_check");
      while (r.ligne()) {
        defauts.push_back("ligne " + std::to_string(r.entier(1)) + " de la table " + r.texte(0) +
                          " sans la ligne de " + r.texte(2) + " qu'elle désigne");
      }
    }
    if (!defauts.empty()) return defauts;  // le reste lirait des pages endommagées
    Requete r(base_,
              "SELECT s.id, e.nom, s.nom, s.flux FROM soumission s "
              "JOIN etiquette e ON s.etiquette = e.id ORDER BY s.id");
    Requete empreinte(base_, "SELECT 1 FROM empreinte WHERE valeur = ?1 AND soumission = ?2");
    std::unordered_map<std::uint64_t, std::int64_t> attendues;
    std::int64_t empreintes = 0;
    while (r.ligne()) {
      const std::int64_t id = r.entier(0);
      const std::string nom = r.texte(1) + " / " + r.texte(2);
      std::vector<std::pair<std::string, std::string>> f;
      try {
        f = fichiers(id);
      } catch (const ErreurDArchive& e) {
        defauts.push_back(e.what());
        continue;
      }
      if (f.empty()) defauts.push_back("soumission " + nom + " : aucun fichier");
      const SoumissionAArchiver a = aArchiver(r.texte(2), std::move(f), parametres_);
      if (fluxDecompresse(r.octets(3)) != a.flux) {
        defauts.push_back("soumission " + nom +
                          " : flux canonique illisible ou différent de celui "
                          "de ses sources");
      }
      for (const std::uint64_t v : a.empreintes) {
        empreinte.lier(1, signe(v)).lier(2, id);
        if (!empreinte.ligne()) {
          defauts.push_back("soumission " + nom + " : empreinte vannée manquante");
          break;
        }
        empreinte.remettre();
      }
      empreintes += static_cast<std::int64_t>(a.empreintes.size());
      for (const std::uint64_t g : a.kgrammes) ++attendues[g];
    }
    if (const std::int64_t n = entierDe(base_, "SELECT count(*) FROM empreinte"); n != empreintes) {
      defauts.push_back(std::to_string(n) + " empreintes vannées au lieu de " +
                        std::to_string(empreintes));
    }
    Requete frequence(base_, "SELECT kgramme, soumissions FROM frequence");
    std::size_t lues = 0;
    std::size_t fausses = 0;
    while (frequence.ligne()) {
      ++lues;
      const auto g = attendues.find(nonSigne(frequence.entier(0)));
      if (g == attendues.end() || g->second != frequence.entier(1)) ++fausses;
    }
    if (fausses > 0 || lues != attendues.size()) {
      defauts.push_back("fréquences des k-grammes : " + std::to_string(fausses) + " fausses, " +
                        std::to_string(lues) + " au lieu de " + std::to_string(attendues.size()));
    }
    Requete vides(base_,
                  "SELECT nom FROM etiquette WHERE id NOT IN (SELECT etiquette FROM soumission)");
    while (vides.ligne()) defauts.push_back("étiquette " + vides.texte(0) + " sans soumission");
    return defauts;
  }

 private:
  void creer(const ParametresDArchive& p) {
    const std::string wal = "PRAGMA journal_mode = WAL";
    Requete mode(base_, wal);
    if (!mode.ligne() || mode.texte(0) != "wal") base_.echec(SQLITE_CANTOPEN);
    mode.remettre();
    Transaction t(base_, true);
    // Une autre écriture a pu la créer pendant l'attente.
    if (entierDe(base_, "PRAGMA application_id") == 0) {
      base_.executer(etapesDuSchema[0]);
      Requete r(base_, "INSERT INTO parametres (nom, valeur) VALUES (?1, ?2)");
      r.lier(1, std::string_view("k")).lier(2, static_cast<std::int64_t>(p.k)).faire();
      r.lier(1, std::string_view("fenetre")).lier(2, static_cast<std::int64_t>(p.fenetre)).faire();
      r.lier(1, std::string_view("empreintes_min"))
          .lier(2, static_cast<std::int64_t>(p.empreintesMin))
          .faire();
      r.lier(1, std::string_view("forme")).lier(2, std::int64_t{p.forme}).faire();
      for (std::size_t v = 1; v < etapesDuSchema.size(); ++v) base_.executer(etapesDuSchema[v]);
      base_.executer("PRAGMA application_id = " + std::to_string(identifiantDApplication));
      base_.executer("PRAGMA user_version = " + std::to_string(versionDuSchema));
    }
    t.valider();
  }

  void migrer(std::int64_t depuis) {
    Transaction t(base_, true);
    const std::int64_t version = entierDe(base_, "PRAGMA user_version");
    for (auto v = static_cast<std::size_t>(std::max(version, depuis)); v < etapesDuSchema.size();
         ++v) {
      base_.executer(etapesDuSchema[v]);
    }
    base_.executer("PRAGMA user_version = " + std::to_string(versionDuSchema));
    t.valider();
  }

  // Les fichiers de la soumission `id`, décompressés.
  std::vector<std::pair<std::string, std::string>> fichiers(std::int64_t id) {
    std::vector<std::pair<std::string, std::string>> f;
    Requete r(base_, "SELECT nom, taille, source FROM fichier WHERE soumission = ?1 ORDER BY rang");
    r.lier(1, id);
    while (r.ligne()) {
      std::string nom = r.texte(0);
      std::optional<std::string> texte = decompresser(r.octets(2));
      if (!texte || static_cast<std::int64_t>(texte->size()) != r.entier(1)) {
        r.remettre();
        throw ErreurDArchive("archive " + base_.chemin() + " : archive endommagée (fichier " + nom +
                             " de la soumission n° " + std::to_string(id) + " illisible)");
      }
      f.emplace_back(std::move(nom), std::move(*texte));
    }
    return f;
  }

  // Ajoute à la fréquence de chaque k-gramme sa variation, et efface celles qui tombent à
  // zéro.
  void ajusterFrequences(const std::unordered_map<std::uint64_t, std::int64_t>& variations) {
    Requete r(
        base_,
        "INSERT INTO frequence (kgramme, soumissions) VALUES (?1, ?2) "
        "ON CONFLICT (kgramme) DO UPDATE SET soumissions = soumissions + excluded.soumissions");
    Requete nulle(base_, "DELETE FROM frequence WHERE kgramme = ?1 AND soumissions <= 0");
    for (const auto& [g, d] : variations) {
      r.lier(1, signe(g)).lier(2, d).faire();
      if (d < 0) nulle.lier(1, signe(g)).faire();
    }
  }

  Base base_;
  ParametresDArchive parametres_;
};

}  // namespace

std::unique_ptr<ArchivePassee> ouvrirArchiveSqlite(const std::string& chemin, AccesALArchive acces,
                                                   ParametresDArchive nouvelle) {
  if (acces == AccesALArchive::Lecture) {
    std::error_code ec;
    if (!std::filesystem::exists(chemin, ec)) {
      throw ErreurDArchive("archive " + chemin + " : " + raison(ENOENT));
    }
  }
  return std::make_unique<ArchiveSqlite>(chemin, acces, nouvelle);
}

}  // namespace plagiat
