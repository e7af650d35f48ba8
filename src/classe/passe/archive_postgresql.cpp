/*
 * Keeps an archive of submissions in a PostgreSQL database, over one libpq connection. Opening
 * parses the connection string, connects, recognises the database or creates the schema in it,
 * then reads the parameters. After that the queries go through executer, which turns server errors
 * into exceptions; additions and removals run inside enTransaction, which starts them again when
 * the server reports a conflict. The stored frequencies are not derived by the server: ajouter and
 * retirer tally the changes and ajusterFrequences applies them before the same COMMIT. Frozen
 * readings hold one read-only transaction open across calls.
 */
#include "classe/passe/archive_postgresql.hpp"

#include <endian.h>
#include <libpq-fe.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "classe/passe/archivage.hpp"
#include "classe/passe/compression.hpp"
#include "classe/passe/schema_sqlite.hpp"

namespace plagiat {

namespace {

// Le schéma, par étapes comme celui de SQLite (schema_sqlite.hpp) : la k-ième mène de la
// version k à la version k + 1. Les tris par nom se font octet par octet (COLLATE "C"), comme
// dans SQLite, quelle que soit la langue de la base.
constexpr std::string_view etapesPostgresql[] = {
    R"(
CREATE TABLE plagiat_archive (application bigint NOT NULL, version bigint NOT NULL);
CREATE TABLE parametres (nom text PRIMARY KEY, valeur bigint NOT NULL);
CREATE TABLE etiquette (id bigserial PRIMARY KEY, nom text NOT NULL UNIQUE);
CREATE TABLE soumission (
  id bigserial PRIMARY KEY,
  etiquette bigint NOT NULL REFERENCES etiquette (id) ON DELETE CASCADE,
  nom text NOT NULL,
  ajout bigint NOT NULL,
  flux bytea NOT NULL,
  taille bigint NOT NULL,
  UNIQUE (etiquette, nom));
CREATE TABLE fichier (
  soumission bigint NOT NULL REFERENCES soumission (id) ON DELETE CASCADE,
  rang bigint NOT NULL,
  nom text NOT NULL,
  taille bigint NOT NULL,
  source bytea NOT NULL,
  PRIMARY KEY (soumission, rang));
ALTER TABLE soumission ALTER COLUMN flux SET STORAGE EXTERNAL;
ALTER TABLE fichier ALTER COLUMN source SET STORAGE EXTERNAL;
CREATE TABLE empreinte (
  valeur bigint NOT NULL,
  soumission bigint NOT NULL,
  PRIMARY KEY (valeur, soumission)) PARTITION BY HASH (valeur);
CREATE TABLE frequence (kgramme bigint PRIMARY KEY, soumissions bigint NOT NULL);
)"};
// Adding a step without raising versionDuSchemaPostgresql, or the reverse, stops the compilation
// at the assertion below.
constexpr std::size_t etapesConnues = sizeof(etapesPostgresql) / sizeof(etapesPostgresql[0]);
static_assert(etapesConnues == versionDuSchemaPostgresql);

// Une transaction que le serveur a dû annuler (interblocage, conflit de sérialisation, ligne
// créée par une autre transaction en même temps) : elle se refait.
struct AReprendre {};

// Un résultat de libpq, libéré à la fin de sa portée ; ses colonnes en format binaire.
class Resultat {
 public:
  // Takes ownership of r. The move constructor leaves null behind, and PQclear accepts null, so a
  // result is freed exactly once.
  explicit Resultat(PGresult* r) : r_(r) {}
  Resultat(const Resultat&) = delete;
  Resultat& operator=(const Resultat&) = delete;
  Resultat(Resultat&& autre) noexcept : r_(std::exchange(autre.r_, nullptr)) {}
  ~Resultat() { PQclear(r_); }

  const PGresult* brut() const { return r_; }
  int lignes() const { return PQntuples(r_); }
  // Reads a bigint, sent as eight bytes in network order. A null or a column of another width
  // gives 0, so queries must return bigint: a plain SELECT 1 is a four-byte integer and would read
  // as 0, hence the casts to bigint in the queries.
  std::int64_t entier(int ligne, int c) const {
    std::uint64_t v = 0;
    if (PQgetisnull(r_, ligne, c) || PQgetlength(r_, ligne, c) != 8) return 0;
    std::memcpy(&v, PQgetvalue(r_, ligne, c), 8);
    return static_cast<std::int64_t>(be64toh(v));
  }
  // The length comes from libpq and not from a terminator, so a bytea holding zero bytes arrives
  // whole.
  std::string texte(int ligne, int c) const {
    return {PQgetvalue(r_, ligne, c), static_cast<std::size_t>(PQgetlength(r_, ligne, c))};
  }

 private:
  PGresult* r_;
};

// Un tableau de bigint en texte pour le serveur : {1,2,3}.
template <typename T>
std::string tableau(const std::vector<T>& valeurs) {
  // A size above 1 means a value already follows the brace, so a comma is due; an empty vector
  // gives {}. bigint is signed, so unsigned hashes pass through signe, as they must in each query
  // that looks one up.
  std::string t = "{";
  for (const T v : valeurs) {
    if (t.size() > 1) t += ',';
    if constexpr (std::is_same_v<T, std::uint64_t>) {
      t += std::to_string(signe(v));
    } else {
      t += std::to_string(v);
    }
  }
  return t + "}";
}

// La première ligne d'un message de libpq.
std::string premiereLigne(const char* message) {
  // libpq messages may span several lines and end with a newline; a null message gives an empty
  // string.
  std::string m = message != nullptr ? message : "";
  if (const auto fin = m.find('\n'); fin != std::string::npos) m.resize(fin);
  return m;
}

// An archive bound to one connection, which its methods share along with whatever transaction is
// open on it. They must therefore not be called from several threads at once, and a write must not
// start while a frozen reading is open.
class ArchivePostgresql final : public ArchivePassee {
 public:
  ArchivePostgresql(const std::string& connexion, AccesALArchive acces,
                    const ParametresDArchive& nouvelle)
      : nom_(connexion) {
    // The final 1 in the call below lets libpq expand dbname as a whole connection string. The
    // keys placed after it win over the same keys in that string, so the encoding is UTF8 whatever
    // the caller wrote.
    const char* cles[] = {"dbname", "application_name", "client_encoding", nullptr};
    const char* valeurs[] = {connexion.c_str(), "plagiat-archive", "UTF8", nullptr};
    base_ = PQconnectdbParams(cles, valeurs, 1);
    // Null means that libpq could not allocate the connection. A failed connection still yields an
    // object, from which refuser reads the reason before freeing it.
    if (base_ == nullptr) throw std::bad_alloc();
    if (PQstatus(base_) != CONNECTION_OK) refuser();
    serveur_ = std::string(PQhost(base_)) + ":" + PQport(base_);
    // Without this, libpq would print the server's notices on standard error.
    PQclear(PQexec(base_, "SET client_min_messages = warning"));
    try {
      ouvrir(acces, nouvelle);
    } catch (...) {
      PQfinish(base_);  // le destructeur d'un objet inachevé ne le fera pas
      throw;
    }
  }
  ~ArchivePostgresql() override { PQfinish(base_); }

  ParametresDArchive parametres() override { return parametres_; }

  BilanDAjout ajouter(const std::string& etiquette,
                      const std::vector<SoumissionAArchiver>& soumissions,
                      std::int64_t date) override {
    // The report and the tallies are created inside the lambda, so an attempt that starts again
    // begins from empty ones.
    return enTransaction([&] {
      BilanDAjout bilan;
      // DO NOTHING returns no id when the label already exists, hence the separate SELECT that
      // reads and locks the row in both cases.
      executer("INSERT INTO etiquette (nom) VALUES ($1) ON CONFLICT (nom) DO NOTHING", {etiquette});
      // La ligne de l'étiquette verrouillée : deux ajouts sous elle se suivent, et un retrait
      // attend la fin de celui-ci.
      const Resultat id =
          executer("SELECT id FROM etiquette WHERE nom = $1 FOR UPDATE", {etiquette});
      if (id.lignes() == 0) throw AReprendre{};  // retirée entre-temps
      const std::string e = std::to_string(id.entier(0, 0));
      std::unordered_map<std::uint64_t, std::int64_t> frequences;
      for (const SoumissionAArchiver& s : soumissions) {
        // Rows inserted earlier in this loop are visible here. A name given twice in one call with
        // the same files is added the first time and reported as already archived the second; with
        // other files it fails the whole addition.
        const Resultat existante =
            executer("SELECT id FROM soumission WHERE etiquette = $1 AND nom = $2", {e, s.nom});
        if (existante.lignes() > 0) {
          // Compares the decompressed files with their names and their order, so the same files in
          // another order count as another content.
          if (fichiers(existante.entier(0, 0)) != s.fichiers) {
            throw ErreurDArchive("archive " + nom_ + " : l'étiquette " + etiquette +
                                 " a déjà une soumission " + s.nom +
                                 ", d'un autre contenu (retirez l'étiquette pour la remplacer)");
          }
          bilan.dejaArchivees.push_back(s.nom);
          continue;
        }
        // The trailing {3} is the zero-based index of the parameter sent as raw bytes, $4, the
        // compressed flux; the others travel as text. For the files below it is {4}, the source.
        const Resultat nouvelle = executer(
            "INSERT INTO soumission (etiquette, nom, ajout, flux, taille) "
            "VALUES ($1, $2, $3, $4, $5) RETURNING id",
            {e, s.nom, std::to_string(date), fluxCompresse(s.flux), std::to_string(s.taille)}, {3});
        const std::string sid = std::to_string(nouvelle.entier(0, 0));
        // The rank records the order of the files, which fichiers restores with ORDER BY rang and
        // on which the comparison of contents above depends.
        for (std::size_t rang = 0; rang < s.fichiers.size(); ++rang) {
          const auto& [nom, texte] = s.fichiers[rang];
          executer(
              "INSERT INTO fichier (soumission, rang, nom, taille, source) "
              "VALUES ($1, $2, $3, $4, $5)",
              {sid, std::to_string(rang), nom, std::to_string(texte.size()), compresser(texte)},
              {4});
        }
        executer(
            "INSERT INTO empreinte (valeur, soumission) SELECT unnest($1::bigint[]), $2 "
            "ON CONFLICT DO NOTHING",
            {tableau(s.empreintes), sid});
        // Counts submissions, not occurrences, which holds because s.kgrammes has no repeats. If
        // two added submissions have the same k-gram, its variation is +2 and its row is written
        // once.
        for (const std::uint64_t g : s.kgrammes) ++frequences[g];
        bilan.ajoutees.push_back(s.nom);
      }
      // Returning without COMMIT makes enTransaction roll back. A label inserted above for an
      // empty list of submissions disappears with it, so no empty label is left.
      if (bilan.ajoutees.empty()) return std::optional<BilanDAjout>(bilan);  // annulée
      // Frequency rows are shared between labels, so additions under different labels can wait for
      // each other here; the COMMIT that follows at once releases the rows.
      ajusterFrequences(frequences);
      executer("COMMIT");
      return std::optional<BilanDAjout>(bilan);
    });
  }

  std::vector<EtiquetteArchivee> etiquettes() override {
    // count(s.id) skips nulls: a label without submissions still yields one row from the LEFT
    // JOIN, and count(*) would say 1 instead of 0.
    const Resultat r = executer(
        "SELECT e.nom, count(s.id), coalesce(min(s.ajout), 0), coalesce(max(s.ajout), 0) "
        "FROM etiquette e LEFT JOIN soumission s ON s.etiquette = e.id "
        "GROUP BY e.id, e.nom ORDER BY e.nom COLLATE \"C\"");
    std::vector<EtiquetteArchivee> liste;
    for (int l = 0; l < r.lignes(); ++l) {
      liste.push_back({r.texte(l, 0), static_cast<std::size_t>(r.entier(l, 1)), r.entier(l, 2),
                       r.entier(l, 3)});
    }
    return liste;
  }

  std::size_t retirer(const std::string& etiquette) override {
    // The values to delete are computed again from the stored flux, with the parameters fixed at
    // the archive's creation. They must match what aArchiver produced; otherwise rows would stay
    // in empreinte and the frequencies would drift.
    return enTransaction([&]() -> std::optional<std::size_t> {
      const Resultat id =
          executer("SELECT id FROM etiquette WHERE nom = $1 FOR UPDATE", {etiquette});
      if (id.lignes() == 0) return 0;  // inconnue : annulée, rien ne change
      const std::string e = std::to_string(id.entier(0, 0));
      const Resultat r = executer("SELECT id, flux FROM soumission WHERE etiquette = $1", {e});
      std::unordered_map<std::uint64_t, std::int64_t> frequences;
      for (int l = 0; l < r.lignes(); ++l) {
        const std::optional<std::vector<std::uint32_t>> flux = fluxDecompresse(r.texte(l, 1));
        if (!flux) {
          throw ErreurDArchive("archive " + nom_ + " : archive endommagée (flux de la " +
                               "soumission n° " + std::to_string(r.entier(l, 0)) + " illisible)");
        }
        const Indexation index = indexation(*flux, parametres_);
        std::vector<std::uint64_t> empreintes = index.empreintes;
        // Marks come from the source texts and not from the flux, so the files are read again.
        // This has to happen before the label is deleted, since the files go with it.
        if (parametres_.marques) {
          for (const std::uint64_t m : empreintesDesMarques(soumission(r.entier(l, 0)).fichiers)) {
            empreintes.push_back(m);
            --frequences[m];
          }
        }
        // The primary key of empreinte begins with valeur, so giving the values lets the server
        // find the rows by index, where the submission alone would not.
        executer("DELETE FROM empreinte WHERE valeur = ANY($1::bigint[]) AND soumission = $2",
                 {tableau(empreintes), std::to_string(r.entier(l, 0))});
        for (const std::uint64_t g : index.kgrammes) --frequences[g];
      }
      // The cascade removes the submissions and their files. empreinte has no foreign key, which
      // is why its rows were deleted one submission at a time above.
      executer("DELETE FROM etiquette WHERE id = $1", {e});
      ajusterFrequences(frequences);
      executer("COMMIT");
      return static_cast<std::size_t>(r.lignes());
    });
  }

  std::vector<std::int64_t> soumissionsDe(const std::string& etiquette) override {
    // An unknown label gives an empty list, the same as a label without submissions.
    const Resultat r = executer(
        "SELECT s.id FROM soumission s JOIN etiquette e ON s.etiquette = e.id "
        "WHERE e.nom = $1 ORDER BY s.nom COLLATE \"C\"",
        {etiquette});
    std::vector<std::int64_t> ids;
    for (int l = 0; l < r.lignes(); ++l) ids.push_back(r.entier(l, 0));
    return ids;
  }

  SoumissionArchivee soumission(std::int64_t id) override {
    const Resultat r = executer(
        "SELECT e.nom, s.nom FROM soumission s JOIN etiquette e ON s.etiquette = e.id "
        "WHERE s.id = $1",
        {std::to_string(id)});
    if (r.lignes() == 0) {
      throw ErreurDArchive("archive " + nom_ + " : aucune soumission n° " + std::to_string(id));
    }
    return {id, r.texte(0, 0), r.texte(0, 1), fichiers(id)};
  }

  std::size_t nombreDeSoumissions() override {
    return static_cast<std::size_t>(executer("SELECT count(*) FROM soumission").entier(0, 0));
  }

  std::vector<Partage> partages(std::span<const EmpreintePesee> empreintes,
                                std::size_t lecturesMax) override {
    // Accumulates per submission the count and the weight of the shared prints. The prints are
    // expected to be distinct: one given twice would add its weight twice.
    std::unordered_map<std::int64_t, Partage> comptes;
    // The cap keeps restantes + 1 within a bigint for the LIMIT below.
    std::size_t restantes = std::min<std::size_t>(lecturesMax, INT64_MAX - 1);
    for (const EmpreintePesee& e : empreintes) {
      // Une ligne de plus que ce qui reste dit que l'empreinte ne tient plus.
      const Resultat r = executer("SELECT soumission FROM empreinte WHERE valeur = $1 LIMIT $2",
                                  {std::to_string(signe(e.valeur)), std::to_string(restantes + 1)});
      const auto n = static_cast<std::size_t>(r.lignes());
      // Stops before counting this print at all, so a print contributes all its submissions or
      // none. With lecturesMax 5 and prints held by 3, 1 and 4 submissions, 2 then 1 readings
      // remain; the third query asks for 2 rows, gets 2, and the loop ends.
      if (n > restantes) break;
      restantes -= n;
      for (int l = 0; l < r.lignes(); ++l) {
        Partage& p = comptes[r.entier(l, 0)];
        p.soumission = r.entier(l, 0);
        ++p.empreintes;
        p.poids += e.poids;
      }
    }
    std::vector<std::int64_t> ids;
    for (const auto& [id, p] : comptes) ids.push_back(id);
    // One query fetches the sizes of all the submissions found. One that has no row in soumission
    // keeps the size 0 of a new Partage, and a negative size is brought to 0 before the unsigned
    // conversion.
    const Resultat tailles =
        executer("SELECT id, taille FROM soumission WHERE id = ANY($1::bigint[])", {tableau(ids)});
    for (int l = 0; l < tailles.lignes(); ++l) {
      comptes[tailles.entier(l, 0)].taille =
          static_cast<std::size_t>(std::max<std::int64_t>(tailles.entier(l, 1), 0));
    }
    std::vector<Partage> liste;
    liste.reserve(comptes.size());
    for (const auto& [id, p] : comptes) liste.push_back(p);
    // Breaking ties by id makes the order independent of how the hash map happens to iterate.
    std::sort(liste.begin(), liste.end(), [](const Partage& a, const Partage& b) {
      return a.poids != b.poids ? a.poids > b.poids : a.soumission < b.soumission;
    });
    return liste;
  }

  std::vector<std::uint32_t> frequences(std::span<const std::uint64_t> kgrammes) override {
    // K-grams without a row in frequence are missing from the join and keep this 0. For {7, 9}
    // where only 9 is stored, with 4 submissions, the result is {0, 4}.
    std::vector<std::uint32_t> df(kgrammes.size(), 0);
    const Resultat r = executer(
        "SELECT t.i, f.soumissions FROM unnest($1::bigint[]) WITH ORDINALITY AS t (g, i) "
        "JOIN frequence f ON f.kgramme = t.g",
        {tableau(std::vector<std::uint64_t>(kgrammes.begin(), kgrammes.end()))});
    for (int l = 0; l < r.lignes(); ++l) {
      // WITH ORDINALITY numbers from 1. The rows may come in any order, since each one carries its
      // position.
      const auto i = static_cast<std::size_t>(r.entier(l, 0) - 1);
      if (i < df.size()) df[i] = static_cast<std::uint32_t>(r.entier(l, 1));
    }
    return df;
  }

  std::vector<std::string> defautsDuStockage() override {
    std::vector<std::string> defauts;
    // The server enforces the foreign keys of the other tables; empreinte has none, so its link to
    // soumission is checked by this query.
    const std::int64_t orphelines =
        executer(
            "SELECT count(*) FROM empreinte e "
            "WHERE NOT EXISTS (SELECT 1 FROM soumission s WHERE s.id = e.soumission)")
            .entier(0, 0);
    if (orphelines > 0) {
      defauts.push_back(std::to_string(orphelines) +
                        " empreintes vannées d'une soumission absente");
    }
    return defauts;
  }

  void parcourirSoumissions(const std::function<void(const SoumissionRangee&)>& voir) override {
    parcourir(
        "SELECT s.id, e.nom, s.nom, s.flux FROM soumission s "
        "JOIN etiquette e ON s.etiquette = e.id ORDER BY s.id",
        [&](const Resultat& r) {
          // The files of the whole packet are fetched in one query rather than one per submission.
          std::vector<std::int64_t> ids;
          for (int l = 0; l < r.lignes(); ++l) ids.push_back(r.entier(l, 0));
          const Resultat f = executer(
              "SELECT soumission, nom, taille, source FROM fichier "
              "WHERE soumission = ANY($1::bigint[]) ORDER BY soumission, rang",
              {tableau(ids)});
          // Both results are sorted by submission id, so x only moves forward and a single pass
          // hands each submission its files. A submission without files leaves x where it is.
          int x = 0;
          for (int l = 0; l < r.lignes(); ++l) {
            SoumissionRangee s{r.entier(l, 0),
                               r.texte(l, 1),
                               r.texte(l, 2),
                               fluxDecompresse(r.texte(l, 3)),
                               {},
                               ""};
            for (; x < f.lignes() && f.entier(x, 0) == s.id; ++x) {
              const std::optional<std::string> texte = decompresser(f.texte(x, 3));
              // A text that decompresses to a length other than the recorded one is treated as
              // damaged. Unlike fichiers, which throws, this notes the reason and goes on, so the
              // remaining files and submissions are still visited.
              if (!texte || static_cast<std::int64_t>(texte->size()) != f.entier(x, 2)) {
                s.illisible = "archive " + nom_ + " : archive endommagée (fichier " +
                              f.texte(x, 1) + " de la soumission n° " + std::to_string(s.id) +
                              " illisible)";
              } else {
                s.fichiers.emplace_back(f.texte(x, 1), *texte);
              }
            }
            voir(s);
          }
        });
  }

  bool aLEmpreinte(std::uint64_t valeur, std::int64_t soumission) override {
    return executer("SELECT 1::bigint FROM empreinte WHERE valeur = $1 AND soumission = $2",
                    {std::to_string(signe(valeur)), std::to_string(soumission)})
               .lignes() > 0;
  }

  std::size_t nombreDEmpreintes() override {
    // Counts pairs of value and submission: a value held by three submissions counts three times,
    // and stored marks are included.
    return static_cast<std::size_t>(executer("SELECT count(*) FROM empreinte").entier(0, 0));
  }

  void parcourirFrequences(const std::function<void(std::uint64_t, std::int64_t)>& voir) override {
    // The k-grams come in no particular order; nonSigne undoes the conversion made by signe when
    // they were stored.
    parcourir("SELECT kgramme, soumissions FROM frequence", [&](const Resultat& r) {
      for (int l = 0; l < r.lignes(); ++l) voir(nonSigne(r.entier(l, 0)), r.entier(l, 1));
    });
  }

  std::vector<std::string> etiquettesSansSoumission() override {
    const Resultat r = executer(
        "SELECT nom FROM etiquette e WHERE NOT EXISTS "
        "(SELECT 1 FROM soumission s WHERE s.etiquette = e.id) ORDER BY nom COLLATE \"C\"");
    std::vector<std::string> noms;
    for (int l = 0; l < r.lignes(); ++l) noms.push_back(r.texte(l, 0));
    return noms;
  }

  void commencerLecture() override {
    // Only the outermost reading opens a transaction; nested ones just raise the counter.
    if (lectures_++ > 0) return;
    try {
      executer("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
      // Une transaction REPEATABLE READ prend son instantané à sa première requête.
      executer("SELECT 1::bigint");
    } catch (...) {
      // When this throws inside the LectureFigee constructor, its destructor does not run and
      // finirLecture is not called, so the counter must be reset here.
      lectures_ = 0;
      annuler();
      throw;
    }
  }

  void finirLecture() noexcept override {
    // With two nested readings the counter goes from 2 to 1 and nothing happens, then from 1 to 0
    // and the transaction ends. It wrote nothing, so a rollback ends it as well as a commit would.
    if (lectures_ == 0 || --lectures_ > 0) return;
    annuler();
  }

 private:
  // Pourquoi la connexion n'a pu se faire : le serveur, la base et l'utilisateur nommés, jamais
  // le mot de passe.
  [[noreturn]] void refuser() {
    // The strings from PQhost, PQerrorMessage and the like belong to the connection, so they are
    // copied before PQfinish frees it.
    const char* hote = PQhost(base_);
    const std::string serveur = std::string(hote != nullptr ? hote : "?") + ":" +
                                (PQport(base_) != nullptr ? PQport(base_) : "?");
    const std::string message = premiereLigne(PQerrorMessage(base_));
    const std::string base = PQdb(base_) != nullptr ? PQdb(base_) : "?";
    const std::string utilisateur = PQuser(base_) != nullptr ? PQuser(base_) : "?";
    std::string raison;
    // The cause is recognised by the English wording of the message. A server answering in another
    // language may fall through to the general case, which quotes the first line as it came.
    if (message.find("password") != std::string::npos ||
        message.find("authentication") != std::string::npos ||
        (message.find("role") != std::string::npos &&
         message.find("does not exist") != std::string::npos)) {
      raison = "le serveur " + serveur + " refuse l'identification de l'utilisateur " +
               utilisateur + " (mot de passe à donner par PGPASSFILE ou ~/.pgpass)";
    } else if (message.find("database") != std::string::npos &&
               message.find("does not exist") != std::string::npos) {
      raison = "le serveur " + serveur + " n'a pas de base " + base;
    } else {
      raison = "connexion impossible au serveur " + serveur + " (" + message + ")";
    }
    PQfinish(base_);
    base_ = nullptr;
    throw ErreurDArchive("archive " + nom_ + " : " + raison);
  }

  // Exécute `sql` avec ces paramètres (en texte, sauf ceux de `binaires`, des octets) ; les
  // colonnes du résultat en binaire.
  Resultat executer(const std::string& sql, const std::vector<std::string>& parametres = {},
                    const std::vector<int>& binaires = {}) {
    std::vector<const char*> valeurs;
    std::vector<int> longueurs, formats;
    for (std::size_t p = 0; p < parametres.size(); ++p) {
      // These pointers refer to the caller's strings, which outlive the call. libpq ignores the
      // length of a text parameter and reads up to its terminator; the lengths matter for the
      // binary ones.
      valeurs.push_back(parametres[p].data());
      longueurs.push_back(static_cast<int>(parametres[p].size()));
      formats.push_back(
          std::find(binaires.begin(), binaires.end(), static_cast<int>(p)) != binaires.end() ? 1
                                                                                             : 0);
    }
    // No parameter types are given, so the server infers them from the query; this is why arrays
    // are written $1::bigint[]. The last argument, 1, asks for binary columns, as Resultat::entier
    // expects.
    Resultat r(PQexecParams(base_, sql.c_str(), static_cast<int>(parametres.size()), nullptr,
                            valeurs.data(), longueurs.data(), formats.data(), 1));
    const PGresult* brut = r.brut();
    const ExecStatusType etat = PQresultStatus(brut);
    if (etat == PGRES_COMMAND_OK || etat == PGRES_TUPLES_OK) return r;
    // libpq accepts a null result in these calls: its status is a fatal error and it has no
    // SQLSTATE, so the code is empty and the cases below decide.
    const char* code = PQresultErrorField(brut, PG_DIAG_SQLSTATE);
    const std::string c = code != nullptr ? code : "";
    // Deadlock, serialization failure and unique violation, in that order. enTransaction catches
    // AReprendre and runs the whole transaction again.
    if (c == "40P01" || c == "40001" || c == "23505") throw AReprendre{};
    if (PQstatus(base_) != CONNECTION_OK) {
      throw ErreurDArchive("archive " + nom_ + " : connexion au serveur " + serveur_ + " perdue (" +
                           premiereLigne(PQerrorMessage(base_)) +
                           ") : l'opération en cours n'est pas faite");
    }
    throw ErreurDArchive("archive " + nom_ + " : erreur du serveur " + serveur_ + " (" +
                         premiereLigne(PQresultErrorMessage(brut)) + ")");
  }

  void annuler() noexcept {
    // Does nothing outside a transaction, so it can be called after a COMMIT. On a broken
    // connection the status is unknown, the ROLLBACK fails and its result is dropped, which keeps
    // the method usable from noexcept code and from handlers.
    if (base_ != nullptr && PQtransactionStatus(base_) != PQTRANS_IDLE) {
      PQclear(PQexec(base_, "ROLLBACK"));
    }
  }

  // `ecrire` dans une transaction, refaite si le serveur l'a annulée (AReprendre) ; ce qu'elle
  // n'a pas validée est annulé.
  template <typename F>
  typename std::invoke_result_t<F>::value_type enTransaction(F ecrire) {
    // ecrire may run up to twenty times, so it must not change anything outside the database that
    // a second run would not reset. It issues COMMIT itself; when it returns without doing so, the
    // annuler after it rolls the work back. A conflict on the twentieth attempt is reported, with
    // no pause between attempts.
    for (int essai = 1;; ++essai) {
      try {
        executer("BEGIN");
        auto resultat = ecrire();
        annuler();
        return resultat.value();
      } catch (const AReprendre&) {
        annuler();
        if (essai == 20) {
          throw ErreurDArchive("archive " + nom_ + " : trop d'écritures simultanées, relancez");
        }
      } catch (...) {
        annuler();
        throw;
      }
    }
  }

  // Les lignes de `sql`, par paquets, à travers un curseur (dans la lecture figée s'il y en a
  // une, sinon dans une transaction à elles).
  void parcourir(const std::string& sql, const std::function<void(const Resultat&)>& voir) {
    // Without a frozen reading, a transaction is needed for the cursor to exist, and it gives the
    // queries made by voir the same snapshot. voir may read through this connection but must not
    // call parcourir again: the cursor name would already be taken.
    const bool seule = PQtransactionStatus(base_) == PQTRANS_IDLE;
    if (seule) executer("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    try {
      executer("DECLARE parcours NO SCROLL CURSOR FOR " + sql);
      for (;;) {
        // Bounds what is held in memory at once. For 2500 rows the fetches return 1000, 1000, 500
        // and then 0, which ends the loop.
        const Resultat r = executer("FETCH 1000 FROM parcours");
        if (r.lignes() == 0) break;
        voir(r);
      }
      // Inside a frozen reading the transaction goes on, so the cursor has to be closed for the
      // next parcourir to reuse its name.
      executer("CLOSE parcours");
    } catch (...) {
      if (seule) annuler();
      throw;
    }
    if (seule) annuler();
  }

  // Dans la transaction ouverte : la fréquence de chaque k-gramme ajustée de sa variation, les
  // lignes verrouillées dans l'ordre des k-grammes (deux écritures ne s'attendent jamais l'une
  // l'autre en cercle), et celles qui tombent à zéro effacées.
  void ajusterFrequences(const std::unordered_map<std::uint64_t, std::int64_t>& variations) {
    // The map gives each k-gram once, which the INSERT below requires: ON CONFLICT DO UPDATE
    // refuses to touch the same row twice in one command. Sorting follows the signed values, the
    // order in which the server compares them.
    std::vector<std::pair<std::int64_t, std::int64_t>> triees;
    for (const auto& [g, d] : variations) triees.emplace_back(signe(g), d);
    std::sort(triees.begin(), triees.end());
    std::vector<std::int64_t> g, d;
    for (const auto& [x, y] : triees) {
      g.push_back(x);
      d.push_back(y);
    }
    executer(
        "INSERT INTO frequence (kgramme, soumissions) "
        "SELECT g, d FROM unnest($1::bigint[], $2::bigint[]) AS t (g, d) ORDER BY g "
        "ON CONFLICT (kgramme) DO UPDATE SET soumissions = frequence.soumissions + "
        "excluded.soumissions",
        {tableau(g), tableau(d)});
    // A stored count of 3 with a variation of -3 becomes 0 and its row goes; a missing k-gram with
    // +2 was inserted as 2 and stays.
    executer("DELETE FROM frequence WHERE kgramme = ANY($1::bigint[]) AND soumissions <= 0",
             {tableau(g)});
  }

  // Les fichiers de la soumission `id`, décompressés.
  std::vector<std::pair<std::string, std::string>> fichiers(std::int64_t id) {
    const Resultat r =
        executer("SELECT nom, taille, source FROM fichier WHERE soumission = $1 ORDER BY rang",
                 {std::to_string(id)});
    std::vector<std::pair<std::string, std::string>> f;
    for (int l = 0; l < r.lignes(); ++l) {
      std::optional<std::string> texte = decompresser(r.texte(l, 2));
      // Here damage stops the caller: soumission, and the comparison in ajouter, need the complete
      // files.
      if (!texte || static_cast<std::int64_t>(texte->size()) != r.entier(l, 1)) {
        throw ErreurDArchive("archive " + nom_ + " : archive endommagée (fichier " + r.texte(l, 0) +
                             " de la soumission n° " + std::to_string(id) + " illisible)");
      }
      f.emplace_back(r.texte(l, 0), std::move(*texte));
    }
    return f;
  }

  // La base ouverte : reconnue (ou, vide et en écriture, faite archive), son schéma et ses
  // paramètres lus. Le verrou consultatif de l'application fait qu'une seule connexion à la
  // fois crée l'archive.
  void ouvrir(AccesALArchive acces, const ParametresDArchive& nouvelle) {
    const bool ecriture = acces == AccesALArchive::Ecriture;
    executer("BEGIN");
    try {
      if (ecriture) {
        // Taken before looking at the tables, so two writers cannot both find the database empty
        // and create the schema. The lock ends with the transaction, and readers do not take it.
        executer("SELECT pg_advisory_xact_lock(" + std::to_string(identifiantDApplication) +
                 ")::text");
      }
      // to_regclass gives null for a missing table, where naming the table directly would raise an
      // error and abort the transaction.
      const bool marquee =
          executer("SELECT 1::bigint WHERE to_regclass('plagiat_archive') IS NOT NULL").lignes() >
          0;
      const std::int64_t tables =
          executer("SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = current_schema()")
              .entier(0, 0);
      // A schema that has tables but no marker belongs to something else, so it is refused even
      // for writing and nothing is created in it.
      if (!marquee && tables > 0) {
        throw ErreurDArchive("archive " + nom_ + " : ce n'est pas une archive de plagiat-archive");
      }
      if (!marquee && !ecriture) {
        throw ErreurDArchive("archive " + nom_ +
                             " : ce n'est pas une archive de plagiat-archive (base vide)");
      }
      // PostgreSQL creates tables transactionally, so a failure further down leaves the database
      // empty. The new archive is then read back through the same checks as an existing one.
      if (!marquee) creer(nouvelle);
      const Resultat m = executer("SELECT application, version FROM plagiat_archive");
      if (m.lignes() != 1 || m.entier(0, 0) != identifiantDApplication) {
        throw ErreurDArchive("archive " + nom_ + " : ce n'est pas une archive de plagiat-archive");
      }
      if (m.entier(0, 1) > versionDuSchemaPostgresql) {
        throw ErreurDArchive("archive " + nom_ + " : schéma " + std::to_string(m.entier(0, 1)) +
                             ", plus récent que celui que lit cet outil (" +
                             std::to_string(versionDuSchemaPostgresql) +
                             ") : mettez plagiat à jour");
      }
      lireParametres();
      executer("COMMIT");
    } catch (...) {
      annuler();
      throw;
    }
  }

  void creer(const ParametresDArchive& p) {
    for (const std::string_view etape : etapesPostgresql) {
      // Plusieurs commandes : sans paramètres, par PQexec.
      const Resultat r(PQexec(base_, std::string(etape).c_str()));
      if (PQresultStatus(r.brut()) != PGRES_COMMAND_OK) {
        throw ErreurDArchive("archive " + nom_ + " : erreur du serveur " + serveur_ + " (" +
                             premiereLigne(PQresultErrorMessage(r.brut())) + ")");
      }
    }
    // The remainders must cover 0 to the modulus minus one, since a value whose partition is
    // absent could not be inserted. With 4 partitions they would be 0, 1, 2 and 3. Changing the
    // constant affects archives created afterwards.
    for (int n = 0; n < partitionsDEmpreintes; ++n) {
      executer("CREATE TABLE empreinte_" + std::to_string(n) +
               " PARTITION OF empreinte FOR VALUES WITH (MODULUS " +
               std::to_string(partitionsDEmpreintes) + ", REMAINDER " + std::to_string(n) + ")");
    }
    executer("INSERT INTO plagiat_archive (application, version) VALUES ($1, $2)",
             {std::to_string(identifiantDApplication), std::to_string(versionDuSchemaPostgresql)});
    // These names must match the ones lireParametres looks for.
    const std::pair<const char*, std::size_t> valeurs[] = {
        {"k", p.k},
        {"fenetre", p.fenetre},
        {"empreintes_min", p.empreintesMin},
        {"forme", static_cast<std::size_t>(p.forme)},
        {"marques", p.marques ? 1u : 0u}};
    for (const auto& [nom, valeur] : valeurs) {
      executer("INSERT INTO parametres (nom, valeur) VALUES ($1, $2)",
               {nom, std::to_string(valeur)});
    }
  }

  void lireParametres() {
    parametres_ = ParametresDArchive{};
    // The structure's default is true, but an archive without a marques row stores no marks, so
    // absence must read as false. A missing forme or empreintes_min keeps the structure's default
    // in the same way.
    parametres_.marques = false;
    const Resultat r = executer("SELECT nom, valeur FROM parametres");
    for (int l = 0; l < r.lignes(); ++l) {
      const std::string nom = r.texte(l, 0);
      const std::int64_t v = r.entier(l, 1);
      if (nom == "k") parametres_.k = static_cast<std::size_t>(v);
      if (nom == "fenetre") parametres_.fenetre = static_cast<std::size_t>(v);
      if (nom == "empreintes_min") parametres_.empreintesMin = static_cast<std::size_t>(v);
      if (nom == "forme") parametres_.forme = static_cast<int>(v);
      if (nom == "marques") parametres_.marques = v != 0;
    }
    if (parametres_.k == 0 || parametres_.fenetre == 0) {
      throw ErreurDArchive("archive " + nom_ + " : archive endommagée (paramètres absents)");
    }
    // Applies to an archive just created as well: parameters this tool cannot use make ouvrir roll
    // the creation back.
    if (const std::string ecart = ecartDeParametres(parametres_); !ecart.empty()) {
      throw ErreurDArchive("archive " + nom_ + " : " + ecart);
    }
  }

  std::string nom_;      // la chaîne de connexion, sans mot de passe
  std::string serveur_;  // hôte:port
  // Owned: freed by the destructor, by refuser, or by the constructor when ouvrir throws.
  PGconn* base_ = nullptr;
  // Read once at opening; retirer depends on them to recompute what was stored.
  ParametresDArchive parametres_;
  // How many frozen readings are nested; the transaction is open while it is above 0.
  std::size_t lectures_ = 0;
};

}  // namespace

// Judges by the text alone, without touching the disk or the network. "host=db dbname=x"
// qualifies, since "host" is made of lowercase letters; "./a=b.db" does not, because of the dot
// and the slash. A file whose name starts like a key and an equals sign must therefore be given
// with such a prefix.
bool estUneConnexion(const std::string& lieu) {
  if (lieu.starts_with("postgresql://") || lieu.starts_with("postgres://")) return true;
  const auto egal = lieu.find('=');
  if (egal == std::string::npos || egal == 0) return false;
  return std::all_of(lieu.begin(), lieu.begin() + static_cast<std::ptrdiff_t>(egal),
                     [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; });
}

std::unique_ptr<ArchivePassee> ouvrirArchivePostgresql(const std::string& connexion,
                                                       AccesALArchive acces,
                                                       ParametresDArchive nouvelle) {
  // Parsed before connecting, so a malformed string is reported without contacting a server.
  char* erreur = nullptr;
  PQconninfoOption* options = PQconninfoParse(connexion.c_str(), &erreur);
  if (options == nullptr) {
    const std::string raison = premiereLigne(erreur);
    PQfreemem(erreur);
    throw ErreurDArchive("archive " + connexion + " : chaîne de connexion illisible (" + raison +
                         ")");
  }
  // Copied so that the options can be freed before the throw below. PQconninfoParse fills in no
  // defaults, so a value here was written in the string itself, whether as a URI or as key=value
  // pairs.
  std::map<std::string, std::string> valeurs;
  for (PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
    if (o->val != nullptr) valeurs[o->keyword] = o->val;
  }
  PQconninfoFree(options);
  if (valeurs.contains("password")) {
    // La chaîne n'est pas répétée : elle le montrerait.
    throw ErreurDArchive("archive sur le serveur " +
                         (valeurs.contains("host") ? valeurs["host"] : std::string("local")) +
                         " : mot de passe dans la chaîne de connexion, refusé (il se verrait "
                         "dans la liste des processus) : donnez-le par PGPASSFILE ou ~/.pgpass");
  }
  // nouvelle matters only when the database is empty and opened for writing; otherwise the stored
  // parameters apply.
  return std::make_unique<ArchivePostgresql>(connexion, acces, nouvelle);
}

std::unique_ptr<ArchivePassee> ouvrirArchive(const std::string& lieu, AccesALArchive acces) {
  if (estUneConnexion(lieu)) return ouvrirArchivePostgresql(lieu, acces);
  return ouvrirArchiveSqlite(lieu, acces);
}

}  // namespace plagiat
