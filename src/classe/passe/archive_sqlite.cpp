#include "classe/passe/archive_sqlite.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <optional>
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

// Le dossier du chemin ("." s'il n'en nomme pas) et son dernier élément.
std::string dossierDe(const std::string& chemin) {
  const std::size_t barre = chemin.rfind('/');
  if (barre == std::string::npos) return ".";
  return barre == 0 ? "/" : chemin.substr(0, barre);
}
std::string nomDe(const std::string& chemin) {
  const std::size_t barre = chemin.rfind('/');
  return barre == std::string::npos ? chemin : chemin.substr(barre + 1);
}

// Ce qui empêche d'écrire l'archive `chemin` : le fichier, son journal et sa mémoire partagée
// s'ils existent (-wal, -shm), sinon son dossier, où une écriture les crée ; "" si rien.
std::string obstacleALEcriture(const std::string& chemin) {
  if (access(chemin.c_str(), W_OK) != 0) return raison(errno);
  bool manquant = false;
  for (const char* suffixe : {"-wal", "-shm"}) {
    const std::string f = chemin + suffixe;
    if (access(f.c_str(), F_OK) != 0) {
      manquant = true;
    } else if (access(f.c_str(), W_OK) != 0) {
      return f + " : " + raison(errno);
    }
  }
  const std::string dossier = dossierDe(chemin);
  if (manquant && access(dossier.c_str(), W_OK | X_OK) != 0) {
    return "dossier " + dossier + " : " + raison(errno);
  }
  return "";
}

// Pourquoi le journal de l'archive `chemin` ne s'ouvre pas en lecture : illisible, ou absent
// d'un dossier où il ne peut se créer.
std::string raisonDuJournal(const std::string& chemin) {
  bool manquant = false;
  for (const char* suffixe : {"-wal", "-shm"}) {
    const std::string f = chemin + suffixe;
    if (access(f.c_str(), F_OK) != 0) {
      manquant = true;
    } else if (access(f.c_str(), R_OK) != 0) {
      return f + " : " + raison(errno);
    }
  }
  const std::string dossier = dossierDe(chemin);
  if (manquant && access(dossier.c_str(), W_OK | X_OK) != 0) {
    return "dossier " + dossier + " : " + raison(errno);
  }
  return raison(EACCES);
}

// Vrai si l'archive a un journal qui n'est pas vide : des écritures validées qu'il faut lire
// avec elle.
bool journalEnAttente(const std::string& chemin) {
  struct stat etat {};
  return stat((chemin + "-wal").c_str(), &etat) == 0 && etat.st_size > 0;
}

// Vrai si `code` dit que le journal ou sa mémoire partagée (-wal, -shm) n'a pu être créé ou
// ouvert : un dossier ou un support en lecture seule.
bool journalInaccessible(const Base& base, int code) {
  const int systeme = sqlite3_system_errno(base.db());
  return (code & 0xFF) == SQLITE_CANTOPEN || (code & 0xFF) == SQLITE_READONLY ||
         ((code & 0xFF) == SQLITE_IOERR &&
          (systeme == EACCES || systeme == EPERM || systeme == EROFS));
}

// L'URI qui ouvre `chemin` comme un fichier qui ne change pas : en lecture seule, sans verrou
// ni journal.
std::string uriImmuable(const std::string& chemin) {
  std::string uri = chemin.starts_with('/') ? "file://" : "file:";
  for (const char c : chemin) {
    if (c == '%') {
      uri += "%25";
    } else if (c == '?') {
      uri += "%3f";
    } else if (c == '#') {
      uri += "%23";
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

// Le fichier provisoire d'une archive nouvelle et ses journaux, effacés par le gestionnaire de
// SIGINT, SIGTERM et SIGHUP tant qu'ils existent : seul état que ce module garde hors d'un
// objet, un gestionnaire de signal ne recevant rien d'autre. Un seul à la fois.
constexpr std::size_t longueurMaxProvisoire = 4096;
std::array<std::array<char, longueurMaxProvisoire>, 4> provisoiresEnCours{};
volatile std::sig_atomic_t provisoireActif = 0;
constexpr std::array<int, 3> signauxSurveilles = {SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, 3> gestionnairesDAvant{};

extern "C" void effacerLeProvisoirePuisMourir(int signal) {
  if (provisoireActif != 0) {
    for (const auto& f : provisoiresEnCours) unlink(f.data());
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Le fichier provisoire où se prépare une archive nouvelle : effacé, avec son journal, à sa
// destruction, sauf une fois publié.
class Provisoire {
 public:
  Provisoire() = default;
  Provisoire(const Provisoire&) = delete;
  Provisoire& operator=(const Provisoire&) = delete;
  ~Provisoire() { effacer(); }

  // Crée le fichier provisoire de l'archive `chemin`, vide, aux droits d'un fichier créé
  // normalement ; 0, ou l'errno qui l'en a empêché.
  int creer(const std::string& chemin) {
    const std::string dossier = chemin.find('/') == std::string::npos ? "" : dossierDe(chemin);
    std::string modele = (dossier.empty()  ? ""
                          : dossier == "/" ? "/"
                                           : dossier + "/") +
                         "." + nomDe(chemin) + ".nouvelle-XXXXXX";
    // Les signaux attendent que le fichier soit créé et son gestionnaire en place.
    sigset_t surveilles, avant;
    sigemptyset(&surveilles);
    for (const int sig : signauxSurveilles) sigaddset(&surveilles, sig);
    pthread_sigmask(SIG_BLOCK, &surveilles, &avant);
    const int fd = mkstemp(modele.data());
    const int erreur = errno;
    if (fd >= 0) {
      nom_ = modele;
      surveiller();
    }
    pthread_sigmask(SIG_SETMASK, &avant, nullptr);
    if (fd < 0) return erreur;
    const mode_t masque = umask(0);
    umask(masque);
    fchmod(fd, 0666 & ~masque);
    close(fd);
    return 0;
  }

  const std::string& nom() const { return nom_; }
  bool actif() const { return !nom_.empty(); }

  // Efface le fichier provisoire et son journal.
  void effacer() {
    if (nom_.empty()) return;
    for (const char* suffixe : {"", "-wal", "-shm", "-journal"}) unlink((nom_ + suffixe).c_str());
    oublier();
  }

  // Le fichier a pris le nom de l'archive : ce nom-ci s'efface, et plus rien ensuite.
  void publie() {
    if (nom_.empty()) return;
    unlink(nom_.c_str());
    oublier();
  }

 private:
  void surveiller() {
    if (provisoireActif != 0 || nom_.size() + 9 > longueurMaxProvisoire) return;
    const std::array<std::string, 4> noms = {nom_, nom_ + "-wal", nom_ + "-shm", nom_ + "-journal"};
    for (std::size_t k = 0; k < noms.size(); ++k) {
      std::memcpy(provisoiresEnCours[k].data(), noms[k].c_str(), noms[k].size() + 1);
    }
    provisoireActif = 1;
    surveille_ = true;
    struct sigaction action {};
    action.sa_handler = effacerLeProvisoirePuisMourir;
    sigemptyset(&action.sa_mask);
    for (std::size_t k = 0; k < signauxSurveilles.size(); ++k) {
      sigaction(signauxSurveilles[k], &action, &gestionnairesDAvant[k]);
    }
  }

  void oublier() {
    if (surveille_) {
      for (std::size_t k = 0; k < signauxSurveilles.size(); ++k) {
        sigaction(signauxSurveilles[k], &gestionnairesDAvant[k], nullptr);
      }
      provisoireActif = 0;
      surveille_ = false;
    }
    nom_.clear();
  }

  std::string nom_;
  bool surveille_ = false;
};

class ArchiveSqlite final : public ArchivePassee {
 public:
  ArchiveSqlite(const std::string& chemin, AccesALArchive acces, ParametresDArchive nouvelle)
      : chemin_(chemin), acces_(acces) {
    struct stat etat {};
    if (acces == AccesALArchive::Ecriture && lstat(chemin.c_str(), &etat) != 0 && errno == ENOENT) {
      preparerNouvelle(nouvelle);
    } else {
      ouvrirExistante();
    }
  }

  ParametresDArchive parametres() override { return parametres_; }

  BilanDAjout ajouter(const std::string& etiquette,
                      const std::vector<SoumissionAArchiver>& soumissions,
                      std::int64_t date) override {
    BilanDAjout bilan;
    {
      const Base& base = *base_;
      Transaction t(base, true);
      migrerSiBesoin();
      Requete(base, "INSERT OR IGNORE INTO etiquette (nom) VALUES (?1)").lier(1, etiquette).faire();
      Requete idEtiquette(base, "SELECT id FROM etiquette WHERE nom = ?1");
      idEtiquette.lier(1, etiquette);
      if (!idEtiquette.ligne()) base.echec(SQLITE_CORRUPT);
      const std::int64_t e = idEtiquette.entier(0);
      idEtiquette.remettre();
      Requete existante(base, "SELECT id FROM soumission WHERE etiquette = ?1 AND nom = ?2");
      Requete soumission(
          base, "INSERT INTO soumission (etiquette, nom, ajout, flux) VALUES (?1, ?2, ?3, ?4)");
      Requete fichier(base,
                      "INSERT INTO fichier (soumission, rang, nom, taille, source) "
                      "VALUES (?1, ?2, ?3, ?4, ?5)");
      Requete empreinte(base,
                        "INSERT OR IGNORE INTO empreinte (valeur, soumission) VALUES (?1, ?2)");
      std::unordered_map<std::uint64_t, std::int64_t> frequences;
      for (const SoumissionAArchiver& s : soumissions) {
        existante.lier(1, e).lier(2, s.nom);
        if (existante.ligne()) {
          const std::int64_t id = existante.entier(0);
          existante.remettre();
          if (fichiers(id) != s.fichiers) {
            throw ErreurDArchive("archive " + chemin_ + " : l'étiquette " + etiquette +
                                 " a déjà une soumission " + s.nom +
                                 ", d'un autre contenu (retirez l'étiquette pour la remplacer)");
          }
          bilan.dejaArchivees.push_back(s.nom);
          continue;
        }
        const std::string flux = fluxCompresse(s.flux);
        soumission.lier(1, e).lier(2, s.nom).lier(3, date).lierOctets(4, flux).faire();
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
        for (const std::uint64_t v : s.empreintes) empreinte.lier(1, signe(v)).lier(2, id).faire();
        for (const std::uint64_t g : s.kgrammes) ++frequences[g];
        bilan.ajoutees.push_back(s.nom);
      }
      // Rien d'ajouté : rien ne change, pas même le schéma.
      if (bilan.ajoutees.empty()) return bilan;
      ajusterFrequences(frequences);
      validerEcriture(t);
    }
    if (provisoire_.actif()) return publier(etiquette, soumissions, date, bilan);
    return bilan;
  }

  std::vector<EtiquetteArchivee> etiquettes() override {
    std::vector<EtiquetteArchivee> liste;
    Transaction t(*base_, false);
    Requete r(*base_,
              "SELECT e.nom, count(s.id), min(s.ajout), max(s.ajout) FROM etiquette e "
              "LEFT JOIN soumission s ON s.etiquette = e.id GROUP BY e.id ORDER BY e.nom");
    while (r.ligne()) {
      liste.push_back(
          {r.texte(0), static_cast<std::size_t>(r.entier(1)), r.entier(2), r.entier(3)});
    }
    return liste;
  }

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
    while (r.ligne()) {
      const std::int64_t id = r.entier(0);
      const std::optional<std::vector<std::uint32_t>> flux = fluxDecompresse(r.octets(1));
      if (!flux) {
        throw ErreurDArchive("archive " + chemin_ +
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
    Requete(base, "DELETE FROM etiquette WHERE nom = ?1").lier(1, etiquette).faire();
    // Une étiquette inconnue : rien ne change, pas même le schéma.
    if (retirees == 0 && sqlite3_changes(base.db()) == 0) return 0;
    ajusterFrequences(frequences);
    validerEcriture(t);
    return retirees;
  }

  std::vector<std::int64_t> soumissionsDe(const std::string& etiquette) override {
    std::vector<std::int64_t> ids;
    Requete r(*base_,
              "SELECT s.id FROM soumission s JOIN etiquette e ON s.etiquette = e.id "
              "WHERE e.nom = ?1 ORDER BY s.nom");
    r.lier(1, etiquette);
    while (r.ligne()) ids.push_back(r.entier(0));
    return ids;
  }

  SoumissionArchivee soumission(std::int64_t id) override {
    Transaction t(*base_, false);
    Requete r(*base_,
              "SELECT e.nom, s.nom FROM soumission s JOIN etiquette e ON s.etiquette = e.id "
              "WHERE s.id = ?1");
    r.lier(1, id);
    if (!r.ligne()) {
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

  std::vector<Partage> partages(std::span<const EmpreintePesee> empreintes,
                                std::size_t lignesMax) override {
    Transaction t(*base_, false);
    Requete r(*base_, "SELECT soumission FROM empreinte WHERE valeur = ?1 LIMIT ?2");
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
    Transaction t(*base_, false);
    Requete r(*base_, "SELECT soumissions FROM frequence WHERE kgramme = ?1");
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
    const Base& base = *base_;
    std::vector<std::string> defauts;
    Transaction t(base, false);
    {
      Requete r(base, "PRAGMA integrity_check");
      while (r.ligne()) {
        if (const std::string l = r.texte(0); l != "ok") defauts.push_back("SQLite : " + l);
      }
    }
    {
      Requete r(base, "PRAGMA foreign_key_check");
      while (r.ligne()) {
        defauts.push_back("ligne " + std::to_string(r.entier(1)) + " de la table " + r.texte(0) +
                          " sans la ligne de " + r.texte(2) + " qu'elle désigne");
      }
    }
    if (!defauts.empty()) return defauts;  // le reste lirait des pages endommagées
    Requete r(base,
              "SELECT s.id, e.nom, s.nom, s.flux FROM soumission s "
              "JOIN etiquette e ON s.etiquette = e.id ORDER BY s.id");
    Requete empreinte(base, "SELECT 1 FROM empreinte WHERE valeur = ?1 AND soumission = ?2");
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
    if (const std::int64_t n = entierDe(base, "SELECT count(*) FROM empreinte"); n != empreintes) {
      defauts.push_back(std::to_string(n) + " empreintes vannées au lieu de " +
                        std::to_string(empreintes));
    }
    Requete frequence(base, "SELECT kgramme, soumissions FROM frequence");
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
    Requete vides(base,
                  "SELECT nom FROM etiquette WHERE id NOT IN (SELECT etiquette FROM soumission)");
    while (vides.ligne()) defauts.push_back("étiquette " + vides.texte(0) + " sans soumission");
    return defauts;
  }

  void commencerLecture() override {
    if (lectures_++ > 0) return;
    try {
      base_->executer("BEGIN");
      // Une transaction ne lit l'archive qu'à sa première lecture : celle-ci la fige.
      entierDe(*base_, "SELECT count(*) FROM sqlite_schema");
    } catch (...) {
      lectures_ = 0;
      if (sqlite3_get_autocommit(base_->db()) == 0) {
        sqlite3_exec(base_->db(), "ROLLBACK", nullptr, nullptr, nullptr);
      }
      throw;
    }
  }

  void finirLecture() noexcept override {
    if (lectures_ == 0 || --lectures_ > 0) return;
    if (sqlite3_get_autocommit(base_->db()) == 0) {
      sqlite3_exec(base_->db(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
  }

 private:
  // La connexion réglée : attente des écritures des autres, clés étrangères ; en écriture, le
  // fichier grandit par pages, pour que la place d'une écriture se réserve (validerEcriture).
  void connecter(int drapeaux, const std::string& fichier = "") {
    base_.reset();
    base_.emplace(chemin_, drapeaux | SQLITE_OPEN_NOMUTEX, fichier);
    sqlite3_busy_timeout(base_->db(), attenteMaxMs);
    base_->executer("PRAGMA foreign_keys = ON");
  }

  [[noreturn]] void ecritureImpossible() const {
    const std::string obstacle = obstacleALEcriture(chemin_);
    throw ErreurDArchive("archive " + chemin_ + " : écriture impossible (" +
                         (obstacle.empty() ? raison(EACCES) : obstacle) + ")");
  }

  // La première lecture de l'archive, celle qui ouvre son journal : le code de SQLite.
  int sonder() const {
    sqlite3_stmt* r = nullptr;
    int code = sqlite3_prepare_v2(base_->db(), "PRAGMA application_id", -1, &r, nullptr);
    if (code == SQLITE_OK) {
      code = sqlite3_step(r);
      if (code == SQLITE_ROW || code == SQLITE_DONE) code = SQLITE_OK;
    }
    sqlite3_finalize(r);
    return code;
  }

  // Une archive déjà là : en lecture seule pour la lire, sans la changer ; lue telle qu'en son
  // fichier si son journal ne peut s'ouvrir (support ou dossier en lecture seule) et qu'il n'a
  // rien en attente.
  void ouvrirExistante() {
    const bool ecriture = acces_ == AccesALArchive::Ecriture;
    connecter(ecriture ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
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
      connecter(SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, uriImmuable(chemin_));
      code = sonder();
    }
    if (code != SQLITE_OK) base_->echec(code);
    if (ecriture) {
      int page = static_cast<int>(entierDe(*base_, "PRAGMA page_size"));
      sqlite3_file_control(base_->db(), "main", SQLITE_FCNTL_CHUNK_SIZE, &page);
    }
    const std::int64_t application = entierDe(*base_, "PRAGMA application_id");
    const std::int64_t version = entierDe(*base_, "PRAGMA user_version");
    const std::int64_t tables = entierDe(*base_, "SELECT count(*) FROM sqlite_schema");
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
      Transaction t(*base_, true);
      aMigrer_ = true;
      migrerSiBesoin();
      t.valider();
    }
    aMigrer_ = version < versionDuSchema;
    lireParametres();
    if (acces_ != AccesALArchive::Verification) {
      // Le contrôle rapide de SQLite : chaque page lue, sa structure vérifiée (pas le contenu
      // des lignes, que vérifie verifier).
      Requete r(*base_, "PRAGMA quick_check(1)");
      const bool saine = !r.ligne() || r.texte(0) == "ok";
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
    connecter(SQLITE_OPEN_READWRITE, provisoire_.nom());
    int page = static_cast<int>(entierDe(*base_, "PRAGMA page_size"));
    sqlite3_file_control(base_->db(), "main", SQLITE_FCNTL_CHUNK_SIZE, &page);
    creer(nouvelle);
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
    base_.reset();
    if (journalEnAttente(provisoire_.nom())) {
      throw ErreurDArchive("archive " + chemin_ + " : disque plein, ou fichier trop grand");
    }
    const char* provisoire = provisoire_.nom().c_str();
    int e = link(provisoire, chemin_.c_str()) == 0 ? 0 : errno;
    if (e != 0 && e != EEXIST) {
      // Un système de fichiers sans liens : un renommage, qui ne remplace rien.
      e = renameat2(AT_FDCWD, provisoire, AT_FDCWD, chemin_.c_str(), RENAME_NOREPLACE) == 0 ? 0
                                                                                            : errno;
      if (e == EINVAL || e == ENOSYS || e == ENOTSUP) {
        struct stat etat {};
        e = lstat(chemin_.c_str(), &etat) == 0         ? EEXIST
            : rename(provisoire, chemin_.c_str()) == 0 ? 0
                                                       : errno;
      }
    }
    if (e == EEXIST) {
      provisoire_.effacer();
      const ParametresDArchive voulus = parametres_;
      ouvrirExistante();
      if (parametres_.k != voulus.k || parametres_.fenetre != voulus.fenetre ||
          parametres_.empreintesMin != voulus.empreintesMin || parametres_.forme != voulus.forme) {
        throw ErreurDArchive("archive " + chemin_ +
                             " : créée par une autre écriture pendant cet ajout, avec d'autres "
                             "paramètres : rien n'est ajouté, relancez l'ajout");
      }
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
    parametres_ = ParametresDArchive{};
    Requete r(*base_, "SELECT nom, valeur FROM parametres");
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
    if (!mode.ligne() || mode.texte(0) != "wal") base.echec(SQLITE_CANTOPEN);
    mode.remettre();
    Transaction t(base, true);
    base.executer(etapesDuSchema[0]);
    Requete r(base, "INSERT INTO parametres (nom, valeur) VALUES (?1, ?2)");
    r.lier(1, std::string_view("k")).lier(2, static_cast<std::int64_t>(p.k)).faire();
    r.lier(1, std::string_view("fenetre")).lier(2, static_cast<std::int64_t>(p.fenetre)).faire();
    r.lier(1, std::string_view("empreintes_min"))
        .lier(2, static_cast<std::int64_t>(p.empreintesMin))
        .faire();
    r.lier(1, std::string_view("forme")).lier(2, std::int64_t{p.forme}).faire();
    for (std::size_t v = 1; v < etapesDuSchema.size(); ++v) base.executer(etapesDuSchema[v]);
    base.executer("PRAGMA application_id = " + std::to_string(identifiantDApplication));
    base.executer("PRAGMA user_version = " + std::to_string(versionDuSchema));
    t.valider();
  }

  // Dans la transaction d'écriture ouverte : les étapes du schéma qui manquent à l'archive,
  // validées avec elle.
  void migrerSiBesoin() {
    if (!aMigrer_) return;
    const std::int64_t version = entierDe(*base_, "PRAGMA user_version");
    for (auto v = static_cast<std::size_t>(std::max<std::int64_t>(version, 0));
         v < etapesDuSchema.size(); ++v) {
      base_->executer(etapesDuSchema[v]);
    }
    base_->executer("PRAGMA user_version = " + std::to_string(versionDuSchema));
  }

  // Valide l'écriture `t` : d'abord la place que prendra le fichier, son journal recopié,
  // réservée sur le disque (un disque plein fait alors échouer l'écriture, l'archive comme
  // avant) ; puis le journal recopié dans le fichier, qui se suffit dès lors à lui-même.
  void validerEcriture(Transaction& t) {
    const Base& base = *base_;
    sqlite3_int64 octets = entierDe(base, "PRAGMA page_count") * entierDe(base, "PRAGMA page_size");
    if (sqlite3_file_control(base.db(), "main", SQLITE_FCNTL_SIZE_HINT, &octets) != SQLITE_OK) {
      throw ErreurDArchive("archive " + chemin_ + " : disque plein, ou fichier trop grand");
    }
    t.valider();
    aMigrer_ = false;
    int journal = 0, recopiees = 0;
    const int code = sqlite3_wal_checkpoint_v2(base.db(), "main", SQLITE_CHECKPOINT_PASSIVE,
                                               &journal, &recopiees);
    // Occupée : une autre connexion recopie le journal en ce moment.
    if (code != SQLITE_OK && (code & 0xFF) != SQLITE_BUSY) {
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
    while (r.ligne()) {
      std::string nom = r.texte(0);
      std::optional<std::string> texte = decompresser(r.octets(2));
      if (!texte || static_cast<std::int64_t>(texte->size()) != r.entier(1)) {
        r.remettre();
        throw ErreurDArchive("archive " + chemin_ + " : archive endommagée (fichier " + nom +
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
        *base_,
        "INSERT INTO frequence (kgramme, soumissions) VALUES (?1, ?2) "
        "ON CONFLICT (kgramme) DO UPDATE SET soumissions = soumissions + excluded.soumissions");
    Requete nulle(*base_, "DELETE FROM frequence WHERE kgramme = ?1 AND soumissions <= 0");
    for (const auto& [g, d] : variations) {
      r.lier(1, signe(g)).lier(2, d).faire();
      if (d < 0) nulle.lier(1, signe(g)).faire();
    }
  }

  std::string chemin_;
  AccesALArchive acces_;
  // Avant la connexion : détruit après elle, il efface le fichier qu'elle a fermé.
  Provisoire provisoire_;
  std::optional<Base> base_;
  ParametresDArchive parametres_;
  bool aMigrer_ = false;
  std::size_t lectures_ = 0;  // lectures figées imbriquées
};

}  // namespace

std::unique_ptr<ArchivePassee> ouvrirArchiveSqlite(const std::string& chemin, AccesALArchive acces,
                                                   ParametresDArchive nouvelle) {
  if (acces != AccesALArchive::Ecriture) {
    std::error_code ec;
    if (!std::filesystem::exists(chemin, ec)) {
      throw ErreurDArchive("archive " + chemin + " : " + raison(ENOENT));
    }
  }
  return std::make_unique<ArchiveSqlite>(chemin, acces, nouvelle);
}

}  // namespace plagiat
