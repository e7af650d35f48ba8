// Des archives écrites en mémoire avec libarchive, pour les tests qui les lisent : des
// membres ordinaires, des dossiers, des liens, des noms hostiles, du contenu chiffré, un
// membre énorme de zéros qui tient en peu d'octets compressés ; et un zip écrit octet par
// octet, dont les noms sont des octets quelconques que rien ne dit en UTF-8.
#pragma once
#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace essai {

struct Membre {
  enum Genre { Fichier, Dossier, Lien };
  std::string nom;
  std::string octets;
  Genre genre = Fichier;
  std::size_t zeros = 0;  // ajoutés après les octets, écrits par morceaux
};

inline la_ssize_t ajouterAuTexte(struct archive*, void* texte, const void* octets, size_t n) {
  static_cast<std::string*>(texte)->append(static_cast<const char*>(octets), n);
  return static_cast<la_ssize_t>(n);
}

// Une archive de ce format ("zip", "tar", "tar.gz", "tar.xz", "tar.bz2", "7z") ; ses membres
// chiffrés par `motDePasse` s'il est donné (zip seulement).
inline std::string archive(const std::string& format, const std::vector<Membre>& membres,
                           const char* motDePasse = nullptr) {
  // Les noms sont en UTF-8 : libarchive les lit dans le codage de la locale.
  const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  const locale_t avant = uselocale(utf8);
  struct archive* a = archive_write_new();
  if (format == "zip") {
    archive_write_set_format_zip(a);
  } else if (format == "7z") {
    archive_write_set_format_7zip(a);
  } else {
    archive_write_set_format_pax_restricted(a);
    if (format == "tar.gz") archive_write_add_filter_gzip(a);
    if (format == "tar.xz") archive_write_add_filter_xz(a);
    if (format == "tar.bz2") archive_write_add_filter_bzip2(a);
  }
  if (motDePasse != nullptr) {
    archive_write_set_options(a, "zip:encryption=zipcrypt");
    archive_write_set_passphrase(a, motDePasse);
  }
  std::string texte;
  archive_write_set_bytes_in_last_block(a, 1);
  archive_write_open(a, &texte, nullptr, ajouterAuTexte, nullptr);
  for (const Membre& m : membres) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, m.nom.c_str());
    archive_entry_set_mtime(e, 1'700'000'000, 0);
    if (m.genre == Membre::Lien) {
      archive_entry_set_filetype(e, AE_IFLNK);
      archive_entry_set_perm(e, 0777);
      archive_entry_set_symlink(e, m.octets.c_str());
    } else if (m.genre == Membre::Dossier) {
      archive_entry_set_filetype(e, AE_IFDIR);
      archive_entry_set_perm(e, 0755);
    } else {
      archive_entry_set_filetype(e, AE_IFREG);
      archive_entry_set_perm(e, 0644);
      archive_entry_set_size(e, static_cast<la_int64_t>(m.octets.size() + m.zeros));
    }
    if (archive_write_header(a, e) != ARCHIVE_OK) {
      throw std::runtime_error(archive_error_string(a));
    }
    if (m.genre == Membre::Fichier) {
      archive_write_data(a, m.octets.data(), m.octets.size());
      const std::string zeros(1 << 20, '\0');
      for (std::size_t reste = m.zeros; reste > 0;) {
        const std::size_t n = std::min(reste, zeros.size());
        archive_write_data(a, zeros.data(), n);
        reste -= n;
      }
    }
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
  uselocale(avant);
  freelocale(utf8);
  return texte;
}

// Un zip sans compression dont les membres portent ces noms, octet pour octet, sans le drapeau
// qui les dit en UTF-8 (comme l'écrit l'explorateur de Windows, en page de code 437).
inline std::string zipBrut(const std::vector<std::pair<std::string, std::string>>& membres) {
  const auto crc32 = [](const std::string& octets) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char o : octets) {
      c ^= static_cast<unsigned char>(o);
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
  };
  const auto mot = [](std::string& s, std::uint32_t v, int octets) {
    for (int k = 0; k < octets; ++k) s += static_cast<char>((v >> (8 * k)) & 0xFF);
  };
  std::string zip, central;
  for (const auto& [nom, octets] : membres) {
    const auto decalage = static_cast<std::uint32_t>(zip.size());
    const std::uint32_t crc = crc32(octets);
    const auto taille = static_cast<std::uint32_t>(octets.size());
    const auto longueur = static_cast<std::uint32_t>(nom.size());
    mot(zip, 0x04034b50, 4);
    for (const std::uint32_t v : {20u, 0u, 0u, 0u, 0u}) mot(zip, v, 2);
    mot(zip, crc, 4);
    mot(zip, taille, 4);
    mot(zip, taille, 4);
    mot(zip, longueur, 2);
    mot(zip, 0, 2);
    zip += nom + octets;
    mot(central, 0x02014b50, 4);
    for (const std::uint32_t v : {0x0314u, 20u, 0u, 0u, 0u, 0u}) mot(central, v, 2);
    mot(central, crc, 4);
    mot(central, taille, 4);
    mot(central, taille, 4);
    for (const std::uint32_t v : {longueur, 0u, 0u, 0u, 0u}) mot(central, v, 2);
    mot(central, 0100644u << 16, 4);
    mot(central, decalage, 4);
    central += nom;
  }
  const auto debutCentral = static_cast<std::uint32_t>(zip.size());
  zip += central;
  mot(zip, 0x06054b50, 4);
  const auto n = static_cast<std::uint32_t>(membres.size());
  for (const std::uint32_t v : {0u, 0u, n, n}) mot(zip, v, 2);
  mot(zip, static_cast<std::uint32_t>(central.size()), 4);
  mot(zip, debutCentral, 4);
  mot(zip, 0, 2);
  return zip;
}

}  // namespace essai
