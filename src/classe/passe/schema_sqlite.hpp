// Le schéma de l'archive SQLite et la façon dont elle range ses valeurs : ses étapes, de version
// en version, ce qui la distingue d'une autre base, les empreintes en entiers signés, les flux
// compressés, les fréquences tenues à jour.
#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "classe/passe/archive_sqlite.hpp"
#include "classe/passe/compression.hpp"
#include "classe/passe/sqlite.hpp"

namespace plagiat {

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
//
// La version 3 garde la taille de chaque soumission (SoumissionAArchiver), calculée de son flux
// pour celles d'avant par la mise à jour même ; une archive d'avant se lit sans elle (Partage).
// La version 4 dit si l'archive garde aussi les marques de ses soumissions parmi ses empreintes
// et ses fréquences (archivage.hpp) ; une archive d'avant ne les a pas et se lit sans elles.
constexpr std::array<std::string_view, 4> etapesDuSchema = {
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
)",
    R"(
ALTER TABLE soumission ADD COLUMN taille INTEGER;
)",
    R"(
INSERT OR IGNORE INTO parametres (nom, valeur) VALUES ('marques', 0);
)"};
static_assert(etapesDuSchema.size() == versionDuSchema);

inline std::int64_t signe(std::uint64_t v) {
  return std::bit_cast<std::int64_t>(v);
}
inline std::uint64_t nonSigne(std::int64_t v) {
  return std::bit_cast<std::uint64_t>(v);
}

// La taille de chaque soumission (0 dans une archive d'avant le schéma 3), par id croissant.
inline std::vector<std::pair<std::int64_t, std::size_t>> taillesDesSoumissions(
    const Base& base, std::int64_t version) {
  Requete r(base, "SELECT id, " + std::string(version >= 3 ? "taille" : "0") +
                      " FROM soumission ORDER BY id");
  std::vector<std::pair<std::int64_t, std::size_t>> tailles;
  while (r.suivante()) {
    tailles.emplace_back(r.entier(0),
                         static_cast<std::size_t>(std::max<std::int64_t>(r.entier(1), 0)));
  }
  return tailles;
}

// Ajoute à la fréquence de chaque k-gramme sa variation, et efface celles qui tombent à zéro.
inline void ajusterFrequences(const Base& base,
                              const std::unordered_map<std::uint64_t, std::int64_t>& variations) {
  Requete r(base,
            "INSERT INTO frequence (kgramme, soumissions) VALUES (?1, ?2) "
            "ON CONFLICT (kgramme) DO UPDATE SET soumissions = soumissions + excluded.soumissions");
  Requete nulle(base, "DELETE FROM frequence WHERE kgramme = ?1 AND soumissions <= 0");
  for (const auto& [g, d] : variations) {
    r.lier(1, signe(g)).lier(2, d).faire();
    if (d < 0) nulle.lier(1, signe(g)).faire();
  }
}

// Le flux, quatre octets par symbole, de poids faible en premier, compressé.
inline std::string fluxCompresse(const std::vector<std::uint32_t>& flux) {
  std::string octets(4 * flux.size(), '\0');
  for (std::size_t i = 0; i < flux.size(); ++i) {
    for (std::size_t o = 0; o < 4; ++o) {
      octets[4 * i + o] = static_cast<char>((flux[i] >> (8 * o)) & 0xFF);
    }
  }
  return compresser(octets);
}

inline std::optional<std::vector<std::uint32_t>> fluxDecompresse(std::string_view compresse) {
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

}  // namespace plagiat
