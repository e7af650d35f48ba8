/*
 * Keeps past submissions in one SQLite file: their compressed texts, their fingerprints, and for
 * k-grams the count of submissions holding them. The constructor either opens the archive at the
 * path or, when writing to a path that doesn't exist, builds a provisional file that publier
 * renames after the first successful addition. Additions and removals each run in one transaction,
 * bring the schema up to date first, and end in validerEcriture, which reserves disk space before
 * committing. The searches weigh fingerprints shared with archived submissions, and can be grouped
 * between commencerLecture and finirLecture to see one unchanging state. The connection, the
 * parameters, the schema version and a cache of sizes are shared by these paths, so one object
 * serves one thread at a time.
 */
#include "classe/passe/archive_sqlite.hpp"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <new>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "classe/passe/archivage.hpp"
#include "classe/passe/compression.hpp"
#include "classe/passe/fichier_d_archive.hpp"
#include "classe/passe/schema_sqlite.hpp"
#include "classe/passe/sqlite.hpp"
#include "lecture.hpp"

namespace plagiat {

namespace {

// The connection may change during the object's life: publier closes the one on the provisional
// file and opens another on the final name. No statement may therefore outlive the method that
// prepared it.
class ArchiveSqlite final : public ArchivePassee {
 public:
  ArchiveSqlite(const std::string& chemin, AccesALArchive acces, ParametresDArchive nouvelle)
      : chemin_(chemin), acces_(acces) {
    // lstat does not follow links, so a link whose target is missing counts as existing and goes
    // to ouvrirExistante. The same holds for errors other than ENOENT: a new archive is started
    // just when the name itself is free. The parameters in nouvelle are ignored when something is
    // already there.
    struct stat etat {};
    if (acces == AccesALArchive::Ecriture && lstat(chemin.c_str(), &etat) != 0 && errno == ENOENT) {
      preparerNouvelle(nouvelle);
    } else {
      ouvrirExistante();
    }
  }

  ParametresDArchive parametres() override { return parametres_; }

  // Adds the batch whole or not at all. Submissions already present with the same content are
  // reported and skipped, so an interrupted addition can simply be run again; a different content
  // under the same label and name aborts everything.
  BilanDAjout ajouter(const std::string& etiquette,
                      const std::vector<SoumissionAArchiver>& soumissions,
                      std::int64_t date) override {
    BilanDAjout bilan;
    {
      const Base& base = *base_;
      Transaction t(base, true);
      // Must come before the statements below are prepared: the INSERT into soumission names the
      // taille column, which archives older than schema 3 lack.
      migrerSiBesoin();
      Requete(base, "INSERT OR IGNORE INTO etiquette (nom) VALUES (?1)").lier(1, etiquette).faire();
      // The id is read back with a SELECT because the insertion above does nothing when the label
      // exists, and sqlite3_last_insert_rowid would then give the id of some earlier row.
      Requete idEtiquette(base, "SELECT id FROM etiquette WHERE nom = ?1");
      idEtiquette.lier(1, etiquette);
      if (!idEtiquette.suivante()) base.echec(SQLITE_CORRUPT);
      const std::int64_t e = idEtiquette.entier(0);
      idEtiquette.remettre();
      Requete existante(base, "SELECT id FROM soumission WHERE etiquette = ?1 AND nom = ?2");
      Requete soumission(base,
                         "INSERT INTO soumission (etiquette, nom, ajout, flux, taille) "
                         "VALUES (?1, ?2, ?3, ?4, ?5)");
      Requete fichier(base,
                      "INSERT INTO fichier (soumission, rang, nom, taille, source) "
                      "VALUES (?1, ?2, ?3, ?4, ?5)");
      Requete empreinte(base,
                        "INSERT OR IGNORE INTO empreinte (valeur, soumission) VALUES (?1, ?2)");
      std::unordered_map<std::uint64_t, std::int64_t> frequences;
      for (const SoumissionAArchiver& s : soumissions) {
        existante.lier(1, e).lier(2, s.nom);
        // This also catches a name repeated within the batch, since the connection sees its own
        // uncommitted rows: the second one is either identical, and listed as already archived, or
        // different, and the whole addition fails.
        if (existante.suivante()) {
          const std::int64_t id = existante.entier(0);
          existante.remettre();
          // The comparison covers names, texts and the order of the files, because fichiers
          // returns them by rank. It decompresses the stored copy, so a damaged one raises an
          // error here instead of passing for a difference.
          if (fichiers(id) != s.fichiers) {
            throw ErreurDArchive("archive " + chemin_ + " : l'étiquette " + etiquette +
                                 " a déjà une soumission " + s.nom +
                                 ", d'un autre contenu (retirez l'étiquette pour la remplacer)");
          }
          bilan.dejaArchivees.push_back(s.nom);
          continue;
        }
        const std::string flux = fluxCompresse(s.flux);
        soumission.lier(1, e).lier(2, s.nom).lier(3, date).lierOctets(4, flux);
        soumission.lier(5, static_cast<std::int64_t>(s.taille)).faire();
        // Read before the files are inserted, as a later insertion can change what this function
        // returns.
        const std::int64_t id = sqlite3_last_insert_rowid(base.db());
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
        // SQLite integers are signed 64-bit, so signe converts the unsigned fingerprint before it
        // is bound; nonSigne does the reverse when reading. Queries must go through the same
        // conversion to find the row.
        for (const std::uint64_t v : s.empreintes) empreinte.lier(1, signe(v)).lier(2, id).faire();
        // Gathers the change per k-gram over the whole batch: one found in three new submissions
        // gets +3, written in a single adjustment below. Skipped submissions contribute nothing,
        // as they were counted when first added.
        for (const std::uint64_t g : s.kgrammes) ++frequences[g];
        bilan.ajoutees.push_back(s.nom);
      }
      // Rien d'ajouté : rien ne change, pas même le schéma.
      if (bilan.ajoutees.empty()) return bilan;
      ajusterFrequences(*base_, frequences);
      validerEcriture(t);
    }
    // Placed after the block on purpose: the transaction and the prepared statements are gone by
    // now, and publier can close the connection.
    if (provisoire_.actif()) return publier(etiquette, soumissions, date, bilan);
    return bilan;
  }

  std::vector<EtiquetteArchivee> etiquettes() override {
    std::vector<EtiquetteArchivee> liste;
    Transaction t(*base_, false);
    // The LEFT JOIN keeps labels that have no submission, and count(s.id) gives them 0 where
    // count(*) would give 1.
    Requete r(*base_,
              "SELECT e.nom, count(s.id), min(s.ajout), max(s.ajout) FROM etiquette e "
              "LEFT JOIN soumission s ON s.etiquette = e.id GROUP BY e.id ORDER BY e.nom");
    while (r.suivante()) {
      liste.push_back(
          {r.texte(0), static_cast<std::size_t>(r.entier(1)), r.entier(2), r.entier(3)});
    }
    return liste;
  }

  // Removes a label with its submissions and returns how many there were. Fingerprints and k-grams
  // are computed again from the stored stream, with the archive's own parameters, so indexation
  // must keep giving what it gave at the addition; otherwise rows and counts would be left behind.
  std::size_t retirer(const std::string& etiquette) override {
    const Base& base = *base_;
    Transaction t(base, true);
    migrerSiBesoin();
    Requete r(base,
              "SELECT s.id, s.flux FROM soumission s JOIN etiquette e ON s.etiquette = e.id "
              "WHERE e.nom = ?1");
    r.lier(1, etiquette);
    Requete empreinte(base, "DELETE FROM empreinte WHERE valeur = ?1 AND soumission = ?2");
    std::unordered_map<std::uint64_t, std::int64_t> frequences;
    std::size_t retirees = 0;
    while (r.suivante()) {
      const std::int64_t id = r.entier(0);
      const std::optional<std::vector<std::uint32_t>> flux = fluxDecompresse(r.octets(1));
      if (!flux) {
        // Without the stream there is no telling which fingerprints to delete or which counts to
        // lower, so the whole removal is given up and the archive stays as it was.
        throw ErreurDArchive("archive " + chemin_ +
                             " : archive endommagée (flux de la soumission n° " +
                             std::to_string(id) + " illisible)");
      }
      const Indexation index = indexation(*flux, parametres_);
      for (const std::uint64_t v : index.empreintes) {
        empreinte.lier(1, signe(v)).lier(2, id).faire();
      }
      // Mirrors the addition with negative changes: a k-gram found in two of the removed
      // submissions ends at -2.
      for (const std::uint64_t g : index.kgrammes) --frequences[g];
      if (parametres_.marques) {
        // The marks come from the text of the files, not from the stream, which is why the files
        // are decompressed here. They are taken out of both the fingerprints and the frequencies.
        for (const std::uint64_t m : empreintesDesMarques(soumission(id).fichiers)) {
          empreinte.lier(1, signe(m)).lier(2, id).faire();
          --frequences[m];
        }
      }
      ++retirees;
    }
    Requete(base, "DELETE FROM etiquette WHERE nom = ?1").lier(1, etiquette).faire();
    // Une étiquette inconnue : rien ne change, pas même le schéma.
    if (retirees == 0 && sqlite3_changes(base.db()) == 0) return 0;
    // Also reached for a label that existed without submissions: its row has been deleted and the
    // change is committed, although the result is 0.
    ajusterFrequences(*base_, frequences);
    validerEcriture(t);
    return retirees;
  }

  std::vector<std::int64_t> soumissionsDe(const std::string& etiquette) override {
    std::vector<std::int64_t> ids;
    Requete r(*base_,
              "SELECT s.id FROM soumission s JOIN etiquette e ON s.etiquette = e.id "
              "WHERE e.nom = ?1 ORDER BY s.nom");
    r.lier(1, etiquette);
    while (r.suivante()) ids.push_back(r.entier(0));
    return ids;
  }

  SoumissionArchivee soumission(std::int64_t id) override {
    // The label, the name and the files take several queries; the transaction makes them come from
    // the same state of the archive.
    Transaction t(*base_, false);
    Requete r(*base_,
              "SELECT e.nom, s.nom FROM soumission s JOIN etiquette e ON s.etiquette = e.id "
              "WHERE s.id = ?1");
    r.lier(1, id);
    if (!r.suivante()) {
      throw ErreurDArchive("archive " + chemin_ + " : aucune soumission n° " + std::to_string(id));
    }
    SoumissionArchivee s{id, r.texte(0), r.texte(1), {}};
    r.remettre();
    s.fichiers = fichiers(id);
    return s;
  }

  std::size_t nombreDeSoumissions() override {
    return static_cast<std::size_t>(entierDe(*base_, "SELECT count(*) FROM soumission"));
  }

  // Finds the submissions sharing the given fingerprints, heaviest total first, reading at most
  // about lecturesMax rows. Fingerprints are taken in the caller's order and the search stops at
  // the first one that doesn't fit, so those that matter most should come first.
  std::vector<Partage> partages(std::span<const EmpreintePesee> empreintes,
                                std::size_t lecturesMax) override {
    Transaction t(*base_, false);
    Requete r(*base_, "SELECT soumission FROM empreinte WHERE valeur = ?1 LIMIT ?2");
    std::unordered_map<std::int64_t, Partage> comptes;
    std::vector<std::int64_t> ayants;
    // Capped so that adding 1 for the LIMIT below still fits in a signed 64-bit integer, even if
    // the caller passes the largest size_t to mean no limit.
    std::size_t restantes = std::min<std::size_t>(lecturesMax, INT64_MAX - 1);
    for (const EmpreintePesee& e : empreintes) {
      // Une ligne de plus que ce qui reste dit que l'empreinte ne tient plus.
      ayants.clear();
      r.lier(1, signe(e.valeur)).lier(2, static_cast<std::int64_t>(restantes) + 1);
      while (r.suivante()) ayants.push_back(r.entier(0));
      // A fingerprint counts whole or not at all, or the submissions read first would be favoured.
      // With lecturesMax at 10 and a first fingerprint held by 6 submissions, 4 reads remain; the
      // second is asked for 5 rows, and if 5 come back the search ends without counting any of
      // them.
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
    // Les tailles, d'une archive qui les garde (schéma 3), lues dans l'ordre des ids.
    std::sort(liste.begin(), liste.end(),
              [](const Partage& a, const Partage& b) { return a.soumission < b.soumission; });
    // Lues une fois par lecture figée : une classe en demande des milliers à chaque soumission.
    if (lectures_ == 0 || tailles_.empty()) tailles_ = taillesDesSoumissions(*base_, version_);
    for (Partage& p : liste) {
      // A size of 0 makes the searched pair the smallest possible for this id, so lower_bound
      // lands on its entry if there is one. This needs tailles_ sorted by id. A submission with no
      // known size keeps the default of Partage.
      const auto lue = std::lower_bound(tailles_.begin(), tailles_.end(),
                                        std::make_pair(p.soumission, std::size_t{0}));
      if (lue != tailles_.end() && lue->first == p.soumission) p.taille = lue->second;
    }
    // Outside a frozen read another connection may write between two calls, so the sizes must not
    // be kept.
    if (lectures_ == 0) tailles_.clear();
    // The id settles equal weights, so the result does not depend on the order of the hash table.
    std::sort(liste.begin(), liste.end(), [](const Partage& a, const Partage& b) {
      return a.poids != b.poids ? a.poids > b.poids : a.soumission < b.soumission;
    });
    return liste;
  }

  // Gives one count per requested k-gram, in the same order, with 0 for those the archive doesn't
  // have. The transaction keeps the counts from mixing the states before and after someone else's
  // write.
  std::vector<std::uint32_t> frequences(std::span<const std::uint64_t> kgrammes) override {
    Transaction t(*base_, false);
    Requete r(*base_, "SELECT soumissions FROM frequence WHERE kgramme = ?1");
    std::vector<std::uint32_t> df;
    df.reserve(kgrammes.size());
    for (const std::uint64_t g : kgrammes) {
      r.lier(1, signe(g));
      df.push_back(r.suivante() ? static_cast<std::uint32_t>(r.entier(0)) : 0);
      r.remettre();
    }
    return df;
  }

  // Returns the defects as text instead of throwing, so that one check can report several. An
  // empty list means that SQLite found nothing wrong in the structure or the foreign keys.
  std::vector<std::string> defautsDuStockage() override {
    const Base& base = *base_;
    std::vector<std::string> defauts;
    {
      Requete r(base, "PRAGMA integrity_check");
      while (r.suivante()) {
        // A sound database answers with the single row "ok"; other rows each describe a problem.
        if (const std::string l = r.texte(0); l != "ok") defauts.push_back("SQLite : " + l);
      }
    }
    Requete r(base, "PRAGMA foreign_key_check");
    while (r.suivante()) {
      defauts.push_back("ligne " + std::to_string(r.entier(1)) + " de la table " + r.texte(0) +
                        " sans la ligne de " + r.texte(2) + " qu'elle désigne");
    }
    return defauts;
  }

  // Made to go through a damaged archive to its end: an unreadable stream is passed on as an empty
  // optional and unreadable files as a message in illisible, so one bad submission doesn't hide
  // the next ones. The callback runs while the query is still open.
  void parcourirSoumissions(const std::function<void(const SoumissionRangee&)>& voir) override {
    Requete r(*base_,
              "SELECT s.id, e.nom, s.nom, s.flux FROM soumission s "
              "JOIN etiquette e ON s.etiquette = e.id ORDER BY s.id");
    while (r.suivante()) {
      SoumissionRangee s{r.entier(0), r.texte(1), r.texte(2), fluxDecompresse(r.octets(3)), {}, ""};
      try {
        s.fichiers = fichiers(s.id);
      } catch (const ErreurDArchive& e) {
        s.illisible = e.what();
      }
      voir(s);
    }
  }

  bool aLEmpreinte(std::uint64_t valeur, std::int64_t soumission) override {
    Requete r(*base_, "SELECT 1 FROM empreinte WHERE valeur = ?1 AND soumission = ?2");
    r.lier(1, signe(valeur)).lier(2, soumission);
    const bool la = r.suivante();
    r.remettre();
    return la;
  }

  std::size_t nombreDEmpreintes() override {
    return static_cast<std::size_t>(entierDe(*base_, "SELECT count(*) FROM empreinte"));
  }

  // The counts are passed on as stored, in 64 bits and with their sign, whereas frequences narrows
  // them to 32 bits; a negative count thus remains visible to the caller.
  void parcourirFrequences(const std::function<void(std::uint64_t, std::int64_t)>& voir) override {
    Requete r(*base_, "SELECT kgramme, soumissions FROM frequence");
    while (r.suivante()) voir(nonSigne(r.entier(0)), r.entier(1));
  }

  std::vector<std::string> etiquettesSansSoumission() override {
    std::vector<std::string> noms;
    Requete r(*base_,
              "SELECT nom FROM etiquette WHERE id NOT IN (SELECT etiquette FROM soumission)");
    while (r.suivante()) noms.push_back(r.texte(0));
    return noms;
  }

  // Frozen reads nest: the outermost call opens the transaction and the others just raise the
  // counter, so each successful call needs its own finirLecture.
  void commencerLecture() override {
    if (lectures_++ > 0) return;
    try {
      base_->executer("BEGIN");
      // Une transaction ne lit l'archive qu'à sa première lecture : celle-ci la fige.
      entierDe(*base_, "SELECT count(*) FROM sqlite_schema");
    } catch (...) {
      // Only the outermost call gets this far, so going back to 0 undoes exactly its own
      // increment.
      lectures_ = 0;
      // Autocommit at 0 means that BEGIN succeeded and the transaction is still open; left so, it
      // would make the next BEGIN fail.
      if (sqlite3_get_autocommit(base_->db()) == 0) {
        sqlite3_exec(base_->db(), "ROLLBACK", nullptr, nullptr, nullptr);
      }
      throw;
    }
  }

  void finirLecture() noexcept override {
    // A call without a matching commencerLecture is ignored, so the unsigned counter can't go
    // below zero. Inner calls leave the transaction open.
    if (lectures_ == 0 || --lectures_ > 0) return;
    tailles_.clear();
    if (sqlite3_get_autocommit(base_->db()) == 0) {
      // Nothing was written, so a rollback ends the read without losing anything. Calling
      // sqlite3_exec directly yields an error code, not an exception, which noexcept requires.
      sqlite3_exec(base_->db(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
  }

 private:
  // La connexion réglée : attente des écritures des autres, clés étrangères ; en écriture, le
  // fichier grandit par pages, pour que la place d'une écriture se réserve (validerEcriture).
  void connecter(int drapeaux, const std::string& fichier = "") {
    base_.reset();
    // NOMUTEX drops SQLite's lock on the connection: two threads must not use this object at once.
    // When fichier is given, that file is opened, while chemin_ remains the name of the archive.
    base_.emplace(chemin_, drapeaux | SQLITE_OPEN_NOMUTEX, fichier);
    sqlite3_busy_timeout(base_->db(), attenteMaxMs);
    // SQLite does not enforce foreign keys by default and the setting belongs to the connection,
    // so it has to be made again at each opening.
    base_->executer("PRAGMA foreign_keys = ON");
  }

  [[noreturn]] void ecritureImpossible() const {
    const std::string obstacle = obstacleALEcriture(chemin_);
    // When SQLite reports the file as read-only but no obstacle can be named, the message falls
    // back on the text for a denied access.
    throw ErreurDArchive("archive " + chemin_ + " : écriture impossible (" +
                         (obstacle.empty() ? raison(EACCES) : obstacle) + ")");
  }

  // La première lecture de l'archive, celle qui ouvre son journal : le code de SQLite.
  int sonder() const {
    // Uses the SQLite calls directly to return the code instead of throwing: ouvrirExistante needs
    // it to tell a journal that can't be opened from other failures.
    sqlite3_stmt* r = nullptr;
    int code = sqlite3_prepare_v2(base_->db(), "PRAGMA application_id", -1, &r, nullptr);
    if (code == SQLITE_OK) {
      code = sqlite3_step(r);
      if (code == SQLITE_ROW || code == SQLITE_DONE) code = SQLITE_OK;
    }
    // Run on every path, failure included; sqlite3_finalize accepts a null statement.
    sqlite3_finalize(r);
    return code;
  }

  // Une archive déjà là : en lecture seule pour la lire, sans la changer ; lue telle qu'en son
  // fichier si son journal ne peut s'ouvrir (support ou dossier en lecture seule) et qu'il n'a
  // rien en attente.
  void ouvrirExistante() {
    const bool ecriture = acces_ == AccesALArchive::Ecriture;
    connecter(ecriture ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
    // SQLite may silently open a write-protected file read-only even when asked for both, so the
    // opening succeeding proves nothing. Testing here gives the reason at once, before any work is
    // done.
    if (ecriture &&
        (sqlite3_db_readonly(base_->db(), "main") == 1 || !obstacleALEcriture(chemin_).empty())) {
      ecritureImpossible();
    }
    int code = sonder();
    if (code != SQLITE_OK && journalInaccessible(*base_, code)) {
      if (ecriture) ecritureImpossible();
      if (journalEnAttente(chemin_)) {
        throw ErreurDArchive("archive " + chemin_ + " : lecture impossible : son journal " +
                             chemin_ + "-wal, pas encore recopié dans l'archive, ne s'ouvre pas (" +
                             raisonDuJournal(chemin_) + ")");
      }
      // In immutable mode SQLite ignores the journal and takes no locks. That is why a journal
      // with pending content was refused just above: its writes would be missing from what is
      // read.
      connecter(SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, uriImmuable(chemin_));
      code = sonder();
    }
    if (code != SQLITE_OK) base_->echec(code);
    if (ecriture) {
      // The chunk size is one page. With none set, the size hint given in validerEcriture would
      // reserve no space on disk.
      int page = static_cast<int>(entierDe(*base_, "PRAGMA page_size"));
      sqlite3_file_control(base_->db(), "main", SQLITE_FCNTL_CHUNK_SIZE, &page);
    }
    const std::int64_t application = entierDe(*base_, "PRAGMA application_id");
    const std::int64_t version = entierDe(*base_, "PRAGMA user_version");
    const std::int64_t tables = entierDe(*base_, "SELECT count(*) FROM sqlite_schema");
    // Another application's database stops here. A blank file, with its identifier, version and
    // table count at 0, gets through this test and the next, and is refused by the one on
    // application == 0 with a message saying that the file is empty.
    if (application != identifiantDApplication &&
        (version != 0 || tables != 0 || application != 0)) {
      throw ErreurDArchive("archive " + chemin_ + " : ce n'est pas une archive de plagiat-archive");
    }
    if (version > versionDuSchema) {
      throw ErreurDArchive("archive " + chemin_ + " : schéma " + std::to_string(version) +
                           ", plus récent que celui que lit cet outil (" +
                           std::to_string(versionDuSchema) + ") : mettez plagiat à jour");
    }
    if (application == 0) {
      throw ErreurDArchive("archive " + chemin_ +
                           " : ce n'est pas une archive de plagiat-archive (fichier vide)");
    }
    if (version < versionLisibleTelleQuelle) {
      if (!ecriture) {
        throw ErreurDArchive("archive " + chemin_ + " : schéma " + std::to_string(version) +
                             ", à mettre à jour par un ajout ou un retrait");
      }
      // An archive this old can't be used as it is, so it is migrated at once in a transaction of
      // its own. For the later versions, migration waits for the first real addition or removal.
      Transaction t(*base_, true);
      aMigrer_ = true;
      migrerSiBesoin();
      t.valider();
    }
    aMigrer_ = version < versionDuSchema;
    version_ = version;
    lireParametres();
    // Skipped for verification, which must be able to open a damaged archive to list its defects
    // through defautsDuStockage.
    if (acces_ != AccesALArchive::Verification) {
      // Le contrôle rapide de SQLite : chaque page lue, sa structure vérifiée (pas le contenu
      // des lignes, que vérifie verifier).
      Requete r(*base_, "PRAGMA quick_check(1)");
      const bool saine = !r.suivante() || r.texte(0) == "ok";
      r.remettre();
      if (!saine) throw ErreurDArchive("archive " + chemin_ + " : archive endommagée");
    }
  }

  // Une archive nouvelle, dans son fichier provisoire jusqu'à sa première écriture.
  void preparerNouvelle(const ParametresDArchive& nouvelle) {
    if (const int e = provisoire_.creer(chemin_); e != 0) {
      if (e == EACCES || e == EPERM || e == EROFS) {
        throw ErreurDArchive("archive " + chemin_ + " : écriture impossible (dossier " +
                             dossierDe(chemin_) + " : " + raison(e) + ")");
      }
      throw ErreurDArchive("archive " + chemin_ + " : ouverture impossible (" + raison(e) + ")");
    }
    // Opens the provisional file; until publier succeeds, nothing exists under the archive's own
    // name.
    connecter(SQLITE_OPEN_READWRITE, provisoire_.nom());
    int page = static_cast<int>(entierDe(*base_, "PRAGMA page_size"));
    sqlite3_file_control(base_->db(), "main", SQLITE_FCNTL_CHUNK_SIZE, &page);
    creer(nouvelle);
    // Read back from the file, so the parameters go through the same checks as those of an
    // existing archive.
    lireParametres();
  }

  // La première écriture validée dans le fichier provisoire : il prend le nom de l'archive,
  // complet (son journal recopié et effacé), sans jamais remplacer un fichier de ce nom. Si
  // une autre écriture a créé l'archive entre-temps, l'ajout s'y refait.
  BilanDAjout publier(const std::string& etiquette,
                      const std::vector<SoumissionAArchiver>& soumissions, std::int64_t date,
                      const BilanDAjout& bilan) {
    int journal = 0, recopiees = 0;
    const int code = sqlite3_wal_checkpoint_v2(base_->db(), "main", SQLITE_CHECKPOINT_TRUNCATE,
                                               &journal, &recopiees);
    if (code != SQLITE_OK) base_->echec(code);
    // The connection must be closed before the renaming: SQLite names the journal after the
    // database file, and a journal still in use would no longer match the new name. The last close
    // also removes it.
    base_.reset();
    // Content left in the journal means it couldn't be copied back; renaming the file alone would
    // publish an incomplete archive.
    if (journalEnAttente(provisoire_.nom())) {
      throw ErreurDArchive("archive " + chemin_ + " : disque plein, ou fichier trop grand");
    }
    const int e = nommerSansRemplacer(provisoire_.nom(), chemin_);
    if (e == EEXIST) {
      provisoire_.effacer();
      // Saved first because ouvrirExistante overwrites parametres_ with those of the archive just
      // found.
      const ParametresDArchive voulus = parametres_;
      ouvrirExistante();
      // The submissions were indexed by the caller with the wanted parameters; fingerprints
      // computed with another k or another window could not be compared with those already stored.
      if (parametres_.k != voulus.k || parametres_.fenetre != voulus.fenetre ||
          parametres_.empreintesMin != voulus.empreintesMin || parametres_.forme != voulus.forme) {
        throw ErreurDArchive("archive " + chemin_ +
                             " : créée par une autre écriture pendant cet ajout, avec d'autres "
                             "paramètres : rien n'est ajouté, relancez l'ajout");
      }
      // The first report is dropped with the provisional file. The new one may differ: a
      // submission the other writer has also added now comes out as already archived.
      return ajouter(etiquette, soumissions, date);
    }
    if (e != 0) {
      throw ErreurDArchive("archive " + chemin_ + " : écriture impossible (" + raison(e) + ")");
    }
    provisoire_.publie();
    ouvrirExistante();
    return bilan;
  }

  void lireParametres() {
    // Starts from the defaults, so nothing survives from an archive opened earlier. Names not
    // recognised below are ignored.
    parametres_ = ParametresDArchive{};
    parametres_.marques = false;  // une archive d'avant ne le dit pas
    Requete r(*base_, "SELECT nom, valeur FROM parametres");
    while (r.suivante()) {
      const std::string nom = r.texte(0);
      if (nom == "k") parametres_.k = static_cast<std::size_t>(r.entier(1));
      if (nom == "fenetre") parametres_.fenetre = static_cast<std::size_t>(r.entier(1));
      if (nom == "empreintes_min") {
        parametres_.empreintesMin = static_cast<std::size_t>(r.entier(1));
      }
      if (nom == "forme") parametres_.forme = static_cast<int>(r.entier(1));
      if (nom == "marques") parametres_.marques = r.entier(1) != 0;
    }
    // Catches both a missing row and a stored zero.
    if (parametres_.k == 0 || parametres_.fenetre == 0) {
      throw ErreurDArchive("archive " + chemin_ + " : archive endommagée (paramètres absents)");
    }
    if (const std::string ecart = ecartDeParametres(parametres_); !ecart.empty()) {
      throw ErreurDArchive("archive " + chemin_ + " : " + ecart);
    }
  }

  void creer(const ParametresDArchive& p) {
    const Base& base = *base_;
    const std::string wal = "PRAGMA journal_mode = WAL";
    Requete mode(base, wal);
    if (!mode.suivante() || mode.texte(0) != "wal") base.echec(SQLITE_CANTOPEN);
    mode.remettre();
    Transaction t(base, true);
    // The first step creates the table parametres that the insertions below need; the remaining
    // steps run after them, as they would on an older archive.
    base.executer(etapesDuSchema[0]);
    Requete r(base, "INSERT INTO parametres (nom, valeur) VALUES (?1, ?2)");
    r.lier(1, std::string_view("k")).lier(2, static_cast<std::int64_t>(p.k)).faire();
    r.lier(1, std::string_view("fenetre")).lier(2, static_cast<std::int64_t>(p.fenetre)).faire();
    r.lier(1, std::string_view("empreintes_min"))
        .lier(2, static_cast<std::int64_t>(p.empreintesMin))
        .faire();
    r.lier(1, std::string_view("forme")).lier(2, std::int64_t{p.forme}).faire();
    r.lier(1, std::string_view("marques")).lier(2, std::int64_t{p.marques}).faire();
    for (std::size_t v = 1; v < etapesDuSchema.size(); ++v) base.executer(etapesDuSchema[v]);
    base.executer("PRAGMA application_id = " + std::to_string(identifiantDApplication));
    base.executer("PRAGMA user_version = " + std::to_string(versionDuSchema));
    t.valider();
  }

  // Dans la transaction d'écriture ouverte : les étapes du schéma qui manquent à l'archive,
  // validées avec elle.
  void migrerSiBesoin() {
    if (!aMigrer_) return;
    // Read again inside the write transaction, since another process may have migrated the archive
    // after it was opened here; the loop then has nothing left to run. The version is also the
    // index of the first missing step: an archive at schema 2 starts with etapesDuSchema[2].
    const std::int64_t version = entierDe(*base_, "PRAGMA user_version");
    for (auto v = static_cast<std::size_t>(std::max<std::int64_t>(version, 0));
         v < etapesDuSchema.size(); ++v) {
      base_->executer(etapesDuSchema[v]);
    }
    // After the steps, because the sizes go into a column they add.
    if (version < 3) mesurerLesTailles();
    base_->executer("PRAGMA user_version = " + std::to_string(versionDuSchema));
  }

  // Dans la mise à jour au schéma 3 : la taille des soumissions d'avant, de leur flux.
  void mesurerLesTailles() {
    // When ouvrirExistante migrates a very old archive, the parameters haven't been read yet, and
    // indexation needs them to measure.
    if (parametres_.k == 0) lireParametres();
    Requete r(*base_, "SELECT id, flux FROM soumission WHERE taille IS NULL");
    Requete taille(*base_, "UPDATE soumission SET taille = ?2 WHERE id = ?1");
    while (r.suivante()) {
      const std::optional<std::vector<std::uint32_t>> flux = fluxDecompresse(r.octets(1));
      if (!flux) continue;  // verifier le dira ; la recherche s'en passe
      taille.lier(1, r.entier(0))
          .lier(2, static_cast<std::int64_t>(indexation(*flux, parametres_).taille))
          .faire();
    }
  }

  // Valide l'écriture `t` : d'abord la place que prendra le fichier, son journal recopié,
  // réservée sur le disque (un disque plein fait alors échouer l'écriture, l'archive comme
  // avant) ; puis le journal recopié dans le fichier, qui se suffit dès lors à lui-même.
  void validerEcriture(Transaction& t) {
    const Base& base = *base_;
    // Inside the transaction the page count already includes the pages being added: 1000 pages of
    // 4096 bytes ask for 4,096,000 bytes.
    sqlite3_int64 octets = entierDe(base, "PRAGMA page_count") * entierDe(base, "PRAGMA page_size");
    if (sqlite3_file_control(base.db(), "main", SQLITE_FCNTL_SIZE_HINT, &octets) != SQLITE_OK) {
      throw ErreurDArchive("archive " + chemin_ + " : disque plein, ou fichier trop grand");
    }
    t.valider();
    // Changed after the commit only: if it throws, the migration is undone with the rest and must
    // run again at the next write.
    aMigrer_ = false;
    version_ = versionDuSchema;
    int journal = 0, recopiees = 0;
    // PASSIVE copies what it can without waiting for other connections.
    const int code = sqlite3_wal_checkpoint_v2(base.db(), "main", SQLITE_CHECKPOINT_PASSIVE,
                                               &journal, &recopiees);
    // Occupée : une autre connexion recopie le journal en ce moment.
    if (code != SQLITE_OK && (code & 0xFF) != SQLITE_BUSY) {
      // At this point the write is already committed. The error concerns the copy into the main
      // file, and repeating the addition would find its submissions already archived.
      throw ErreurDArchive("archive " + chemin_ + " : écriture validée dans son journal " +
                           chemin_ + "-wal mais pas recopiée dans l'archive (" +
                           base.raisonDe(code) + ") : ne la copiez pas sans lui");
    }
  }

  // Les fichiers de la soumission `id`, décompressés.
  std::vector<std::pair<std::string, std::string>> fichiers(std::int64_t id) {
    std::vector<std::pair<std::string, std::string>> f;
    Requete r(*base_,
              "SELECT nom, taille, source FROM fichier WHERE soumission = ?1 ORDER BY rang");
    r.lier(1, id);
    while (r.suivante()) {
      std::string nom = r.texte(0);
      std::optional<std::string> texte = decompresser(r.octets(2));
      // The stored size is a second check: a text that decompresses to another length is treated
      // as damage too.
      if (!texte || static_cast<std::int64_t>(texte->size()) != r.entier(1)) {
        r.remettre();
        throw ErreurDArchive("archive " + chemin_ + " : archive endommagée (fichier " + nom +
                             " de la soumission n° " + std::to_string(id) + " illisible)");
      }
      f.emplace_back(std::move(nom), std::move(*texte));
    }
    return f;
  }

  std::string chemin_;
  AccesALArchive acces_;
  // Avant la connexion : détruit après elle, il efface le fichier qu'elle a fermé.
  Provisoire provisoire_;
  // Optional because the connection is opened after construction has begun, and is closed and
  // replaced by connecter and publier.
  std::optional<Base> base_;
  ParametresDArchive parametres_;
  // Set when the archive's schema is older than versionDuSchema; the next write then migrates it
  // in its own transaction.
  bool aMigrer_ = false;
  std::int64_t version_ = versionDuSchema;                     // du schéma lu
  std::size_t lectures_ = 0;                                   // lectures figées imbriquées
  std::vector<std::pair<std::int64_t, std::size_t>> tailles_;  // pendant une lecture figée
};

}  // namespace

std::unique_ptr<ArchivePassee> ouvrirArchiveSqlite(const std::string& chemin, AccesALArchive acces,
                                                   ParametresDArchive nouvelle) {
  // Tested before SQLite is involved, for a plain message that the file doesn't exist. In writing,
  // a missing file is a normal case, left to the constructor.
  if (acces != AccesALArchive::Ecriture) {
    std::error_code ec;
    if (!std::filesystem::exists(chemin, ec)) {
      throw ErreurDArchive("archive " + chemin + " : " + raison(ENOENT));
    }
  }
  return std::make_unique<ArchiveSqlite>(chemin, acces, nouvelle);
}

}  // namespace plagiat
