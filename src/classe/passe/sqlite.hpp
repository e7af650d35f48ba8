// Ce que l'archive SQLite demande à SQLite : une connexion qui dit ses erreurs en français en
// nommant l'archive, une requête préparée, une transaction annulée si elle n'est pas validée.
#pragma once
#include <sqlite3.h>

#include <cerrno>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "classe/passe/archive.hpp"
#include "classe/passe/archive_sqlite.hpp"
#include "lecture.hpp"

namespace plagiat {

// Une connexion à la base et le chemin qui la nomme dans les erreurs ; `fichier` est ce que
// SQLite ouvre, s'il n'est pas ce chemin (un fichier provisoire, une URI).
class Base {
 public:
  Base(const std::string& chemin, int drapeaux, const std::string& fichier = "") : chemin_(chemin) {
    const int r =
        sqlite3_open_v2((fichier.empty() ? chemin : fichier).c_str(), &db_, drapeaux, nullptr);
    if (r != SQLITE_OK) {
      const int systeme = db_ != nullptr ? sqlite3_system_errno(db_) : 0;
      sqlite3_close(db_);
      db_ = nullptr;
      if (r == SQLITE_NOMEM) throw std::bad_alloc();
      throw ErreurDArchive("archive " + chemin + " : ouverture impossible (" +
                           (systeme != 0 ? raison(systeme) : std::string(sqlite3_errstr(r))) + ")");
    }
    sqlite3_extended_result_codes(db_, 1);
  }
  Base(const Base&) = delete;
  Base& operator=(const Base&) = delete;
  ~Base() { sqlite3_close(db_); }

  sqlite3* db() const { return db_; }
  const std::string& chemin() const { return chemin_; }

  // L'erreur `code` d'une opération sur la base, dite en français.
  [[noreturn]] void echec(int code) const {
    if ((code & 0xFF) == SQLITE_NOMEM) throw std::bad_alloc();
    throw ErreurDArchive("archive " + chemin_ + " : " + raisonDe(code));
  }

  void executer(std::string_view sql) const {
    const std::string texte(sql);
    if (const int r = sqlite3_exec(db_, texte.c_str(), nullptr, nullptr, nullptr); r != SQLITE_OK) {
      echec(r);
    }
  }

  // L'erreur `code`, dite en français.
  std::string raisonDe(int code) const {
    const int systeme = sqlite3_system_errno(db_);
    switch (code & 0xFF) {
      case SQLITE_FULL:
        return "disque plein, ou fichier trop grand";
      case SQLITE_READONLY:
        return "archive en lecture seule";
      case SQLITE_BUSY:
      case SQLITE_LOCKED:
        return "archive occupée par une autre écriture depuis plus de " +
               std::to_string(attenteMaxMs / 1000) + " s";
      case SQLITE_NOTADB:
        return "ce n'est pas une archive de plagiat-archive";
      case SQLITE_CORRUPT:
        return "archive endommagée";
      case SQLITE_PERM:
      case SQLITE_AUTH:
        return raison(EACCES);
      case SQLITE_IOERR:
      case SQLITE_CANTOPEN:
        if (systeme == ENOSPC || systeme == EFBIG || systeme == EDQUOT) {
          return "disque plein, ou fichier trop grand";
        }
        return "lecture ou écriture impossible (" +
               (systeme != 0 ? raison(systeme) : std::string(sqlite3_errstr(code))) + ")";
      default:
        return "erreur de SQLite (" + std::string(sqlite3_errstr(code)) + ")";
    }
  }

 private:
  std::string chemin_;
  sqlite3* db_ = nullptr;
};

// Une requête préparée : ses paramètres se lient à partir de 1, ses colonnes se lisent à
// partir de 0.
class Requete {
 public:
  Requete(const Base& base, std::string_view sql) : base_(base) {
    const int r = sqlite3_prepare_v3(base.db(), sql.data(), static_cast<int>(sql.size()),
                                     SQLITE_PREPARE_PERSISTENT, &r_, nullptr);
    if (r != SQLITE_OK) base.echec(r);
  }
  Requete(const Requete&) = delete;
  Requete& operator=(const Requete&) = delete;
  ~Requete() { sqlite3_finalize(r_); }

  Requete& lier(int i, std::int64_t v) {
    verifier(sqlite3_bind_int64(r_, i, v));
    return *this;
  }
  Requete& lier(int i, std::string_view texte) {
    verifier(sqlite3_bind_text64(r_, i, texte.data(), texte.size(), SQLITE_STATIC, SQLITE_UTF8));
    return *this;
  }
  Requete& lierOctets(int i, std::string_view octets) {
    verifier(sqlite3_bind_blob64(r_, i, octets.empty() ? "" : octets.data(), octets.size(),
                                 SQLITE_STATIC));
    return *this;
  }

  // Vrai tant qu'un résultat vient ; à la fin, la requête se remet à zéro, paramètres gardés.
  bool suivante() {
    const int r = sqlite3_step(r_);
    if (r == SQLITE_ROW) return true;
    sqlite3_reset(r_);
    if (r != SQLITE_DONE) base_.echec(r);
    return false;
  }
  // Exécute une requête sans résultat.
  void faire() {
    while (suivante()) {
    }
  }
  void remettre() { sqlite3_reset(r_); }

  std::int64_t entier(int c) const { return sqlite3_column_int64(r_, c); }
  std::string texte(int c) const {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(r_, c));
    return t == nullptr ? std::string()
                        : std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(r_, c)));
  }
  std::string octets(int c) const {
    const auto* t = static_cast<const char*>(sqlite3_column_blob(r_, c));
    return t == nullptr ? std::string()
                        : std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(r_, c)));
  }

 private:
  void verifier(int r) const {
    if (r != SQLITE_OK) base_.echec(r);
  }

  const Base& base_;
  sqlite3_stmt* r_ = nullptr;
};

// Une transaction : validée par valider(), annulée si elle se termine avant. Une lecture
// dans une lecture déjà ouverte (une lecture figée, archive.hpp) en fait partie : elle ne
// commence ni ne termine rien.
class Transaction {
 public:
  Transaction(const Base& base, bool ecriture)
      : base_(base), incluse_(!ecriture && sqlite3_get_autocommit(base.db()) == 0) {
    if (!incluse_) base.executer(ecriture ? "BEGIN IMMEDIATE" : "BEGIN");
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction() {
    if (!validee_ && !incluse_) sqlite3_exec(base_.db(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void valider() {
    if (!incluse_) base_.executer("COMMIT");
    validee_ = true;
  }

 private:
  const Base& base_;
  bool incluse_;
  bool validee_ = false;
};

inline std::int64_t entierDe(const Base& base, std::string_view sql) {
  Requete r(base, sql);
  const std::int64_t v = r.suivante() ? r.entier(0) : 0;
  r.remettre();
  return v;
}

// Vrai si `code` dit que le journal ou sa mémoire partagée (-wal, -shm) n'a pu être créé ou
// ouvert : un dossier ou un support en lecture seule.
inline bool journalInaccessible(const Base& base, int code) {
  const int systeme = sqlite3_system_errno(base.db());
  return (code & 0xFF) == SQLITE_CANTOPEN || (code & 0xFF) == SQLITE_READONLY ||
         ((code & 0xFF) == SQLITE_IOERR &&
          (systeme == EACCES || systeme == EPERM || systeme == EROFS));
}

}  // namespace plagiat
