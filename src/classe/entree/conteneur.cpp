/*
 * Walks an archive entry by entry through libarchive, from a file or from memory, and turns
 * library errors into French messages. duFichier() and enMemoire() open the archive; the caller
 * then loops on suivante() and may call lire() once an entry has been returned. Both methods share
 * lus_, limite_ and resteALire_, so that the next suivante() knows how much of the current entry
 * remains to be decompressed and how much is still allowed. Once arretee_ is set, both refuse to
 * go further.
 */
#include "classe/entree/conteneur.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>

#include "lecture.hpp"

namespace plagiat {

namespace {

// libarchive convertit les noms vers le codage de la locale : le temps d'un appel, le fil
// qui lit passe en C.UTF-8, sans toucher au reste du programme.
class EnUtf8 {
 public:
  // The locale object is created once and kept for later calls. If newlocale fails, nothing is
  // switched and precedente_ stays null, so the destructor restores nothing.
  EnUtf8() {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (utf8 != static_cast<locale_t>(0)) precedente_ = uselocale(utf8);
  }
  ~EnUtf8() {
    if (precedente_ != static_cast<locale_t>(0)) uselocale(precedente_);
  }
  // A copy would restore the previous locale a second time, possibly after another switch.
  EnUtf8(const EnUtf8&) = delete;
  EnUtf8& operator=(const EnUtf8&) = delete;

 private:
  locale_t precedente_ = static_cast<locale_t>(0);
};

// Seuls les formats annoncés sont lus : zip, tar (et ses variantes), 7z ; compressés ou non
// par gzip, xz ou bzip2.
::archive* nouvelleLecture() {
  ::archive* a = archive_read_new();
  if (a == nullptr) return nullptr;
  archive_read_support_format_zip(a);
  archive_read_support_format_tar(a);
  archive_read_support_format_7zip(a);
  archive_read_support_filter_gzip(a);
  archive_read_support_filter_xz(a);
  archive_read_support_filter_bzip2(a);
  return a;
}

bool contient(std::string_view texte, std::string_view motif) {
  return texte.find(motif) != std::string_view::npos;
}

// Ce que dit libarchive, en français ; son propre message, en anglais, entre parenthèses
// quand il n'entre dans aucun cas connu.
std::string raisonDe(::archive* a) {
  // The message can be null, and building a string_view from a null pointer is undefined, hence
  // the empty fallback.
  const char* message = archive_error_string(a);
  const std::string_view m = message != nullptr ? message : "";
  const int e = archive_errno(a);
  // The first letter is left out so that both "Encrypted" and "encrypted" match. Message tests
  // come before the errno switch, so a recognised text wins over the code.
  if (contient(m, "assphrase") || contient(m, "ncrypt") || contient(m, "ecrypt")) {
    return "contenu chiffré (protégé par un mot de passe)";
  }
  if (contient(m, "Unrecognized archive format")) return "format d'archive non reconnu";
  if (contient(m, "runcat") || contient(m, "Premature end") || contient(m, "No progress") ||
      contient(m, "Unexpected EOF") || contient(m, "unexpected end") ||
      contient(m, "decompression failed (-5)")) {
    return "archive tronquée";
  }
  if (contient(m, "CRC") || contient(m, "crc") || contient(m, "hecksum")) {
    return "archive corrompue (somme de contrôle fausse)";
  }
  switch (e) {
    case ENOENT:
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTDIR:
    case EIO:
    case ELOOP:
    case ENAMETOOLONG:
    case ENOMEM:
      return raison(e);
    default:
      break;
  }
  // Le lecteur de 7z s'arrête sans rien dire sur une archive coupée comme sur une abîmée.
  if (m.empty()) return "archive tronquée ou corrompue";
  return "archive corrompue (libarchive : " + std::string(m) + ")";
}

}  // namespace

bool estConteneur(std::string_view nom) {
  std::string minuscules(nom);
  // The cast to unsigned char matters: tolower on a negative char, such as a byte of an accented
  // letter, is undefined.
  std::transform(minuscules.begin(), minuscules.end(), minuscules.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  constexpr std::array<std::string_view, 9> extensions = {
      ".zip", ".tar", ".tar.gz", ".tgz", ".tar.xz", ".txz", ".tar.bz2", ".tbz2", ".7z"};
  return std::any_of(extensions.begin(), extensions.end(), [&](std::string_view x) {
    // The strict comparison means a file named just ".zip" is not taken for an archive, while
    // "TP.TAR.GZ" is.
    return minuscules.size() > x.size() && minuscules.ends_with(x);
  });
}

// Rebuilds the path piece by piece: "./a//b/" gives "a/b". Any ".." piece is refused, even in
// "a/../b", which would stay inside. An empty name or "./" gives an empty string, not nullopt.
std::optional<std::string> cheminRelatif(std::string_view nom) {
  if (nom.starts_with('/')) return std::nullopt;
  // "C:/tp.c", "C:tp.c" : une lettre de lecteur de Windows.
  const auto lettre = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (nom.size() >= 2 && lettre(nom[0]) && nom[1] == ':') return std::nullopt;
  std::string propre;
  while (!nom.empty()) {
    const std::size_t barre = nom.find('/');
    const std::string_view morceau = nom.substr(0, barre);
    nom = barre == std::string_view::npos ? std::string_view() : nom.substr(barre + 1);
    if (morceau == "..") return std::nullopt;
    if (morceau.empty() || morceau == ".") continue;
    if (!propre.empty()) propre += '/';
    propre += morceau;
  }
  return propre;
}

Conteneur::Conteneur(::archive* a) : a_(a) {
  if (a_ == nullptr) {
    erreur_ = raison(ENOMEM);
    arretee_ = true;
  }
}

Conteneur::Conteneur(Conteneur&& autre) noexcept
    : a_(autre.a_),
      erreur_(std::move(autre.erreur_)),
      arretee_(autre.arretee_),
      limiteDeSources_(autre.limiteDeSources_),
      limiteDArchives_(autre.limiteDArchives_),
      limite_(autre.limite_),
      lus_(autre.lus_),
      resteALire_(autre.resteALire_),
      nomCourant_(std::move(autre.nomCourant_)),
      codageCourant_(autre.codageCourant_) {
  // Ownership moves with the pointer; without this reset both destructors would free the same
  // archive.
  autre.a_ = nullptr;
}

Conteneur::~Conteneur() {
  if (a_ != nullptr) archive_read_free(a_);
}

Conteneur Conteneur::duFichier(const std::string& chemin) {
  const EnUtf8 utf8;
  Conteneur x(nouvelleLecture());
  if (x.a_ != nullptr && archive_read_open_filename(x.a_, chemin.c_str(), 1 << 16) != ARCHIVE_OK) {
    x.echec(true);
    struct stat etat {};
    // A file of zero bytes gets its own message, replacing whatever echec() derived from the
    // library.
    if (stat(chemin.c_str(), &etat) == 0 && S_ISREG(etat.st_mode) && etat.st_size == 0) {
      x.erreur_ = "archive vide";
    }
  }
  return x;
}

Conteneur Conteneur::enMemoire(std::string_view octets) {
  const EnUtf8 utf8;
  Conteneur x(nouvelleLecture());
  if (x.a_ != nullptr &&
      archive_read_open_memory(x.a_, octets.data(), octets.size()) != ARCHIVE_OK) {
    x.echec(true);
    if (octets.empty()) x.erreur_ = "archive vide";
  }
  return x;
}

void Conteneur::echec(bool fatale) {
  erreur_ = raisonDe(a_);
  // A non-fatal error sets the message only, and never clears an earlier stop.
  arretee_ = arretee_ || fatale;
}

void Conteneur::limiterLesSauts(std::size_t sources, std::size_t archives) {
  limiteDeSources_ = sources;
  limiteDArchives_ = archives;
}

// Counting continues from what lire() already consumed: with a limit of 1000, 900 bytes read and
// then 200 skipped make 1100 and stop the archive. Unlike in lire(), any error other than a retry
// is fatal here.
bool Conteneur::passer() {
  std::array<char, 1 << 16> tampon;
  for (;;) {
    const la_ssize_t n = archive_read_data(a_, tampon.data(), tampon.size());
    if (n == 0) break;
    if (n < 0) {
      if (n == ARCHIVE_RETRY) continue;
      echec(true);
      return false;
    }
    lus_ += static_cast<std::size_t>(n);
    if (lus_ > limite_) {
      erreur_ = nomEnUtf8(nomCourant_, codageCourant_) + " : plus de " + entierLu(limite_) +
                " octets décompressés (--taille-max)";
      arretee_ = true;
      return false;
    }
  }
  resteALire_ = false;
  return true;
}

bool Conteneur::suivante(EntreeDeConteneur& e) {
  if (arretee_) return false;
  const EnUtf8 utf8;
  // Must run before erreur_ is cleared and the header advances, since it drains the previous
  // entry. With no limit, libarchive does the skipping itself.
  if (resteALire_ && limite_ > 0 && !passer()) return false;
  erreur_.clear();
  archive_entry* entree = nullptr;
  int r = ARCHIVE_RETRY;
  while (r == ARCHIVE_RETRY) r = archive_read_next_header(a_, &entree);
  if (r == ARCHIVE_EOF) {
    // The normal end also sets arretee_, but with an empty erreur_, which is how a caller tells it
    // from a failure.
    arretee_ = true;
    return false;
  }
  // Un avertissement (un nom qui ne se convertit pas) laisse l'entrée lisible.
  if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
    echec(true);
    return false;
  }
  const char* nom = archive_entry_pathname(entree);
  if (nom == nullptr) nom = archive_entry_pathname_utf8(entree);
  e.nom = nom != nullptr ? nom : "";
  // The mask drops the variant bits, so that every tar flavour compares as the same base format.
  const int format = archive_format(a_) & ARCHIVE_FORMAT_BASE_MASK;
  e.codage = format == ARCHIVE_FORMAT_ZIP ? CodageDesNoms::Cp437 : CodageDesNoms::Windows1252;
  const auto type = archive_entry_filetype(entree);
  if (archive_entry_hardlink(entree) != nullptr || type == AE_IFLNK) {
    e.genre = GenreDEntree::Lien;
  } else if (type == AE_IFDIR || (type == AE_IFREG && e.nom.ends_with('/'))) {
    e.genre = GenreDEntree::Dossier;
  } else if (type == AE_IFREG) {
    e.genre = GenreDEntree::Fichier;
  } else {
    e.genre = GenreDEntree::Autre;
  }
  e.chiffree = archive_entry_is_encrypted(entree) != 0;
  e.taille.reset();
  if (archive_entry_size_is_set(entree) != 0 && archive_entry_size(entree) >= 0) {
    e.taille = static_cast<std::uint64_t>(archive_entry_size(entree));
  }
  // Ce que coûtera de passer cette entrée : rien dans un zip ou un tar sans compression, qui
  // sautent à la suivante ; sa décompression sinon.
  const bool compressee =
      archive_filter_code(a_, 0) != ARCHIVE_FILTER_NONE || format == ARCHIVE_FORMAT_7ZIP;
  limite_ = 0;
  if (compressee && limiteDeSources_ > 0) {
    // With limits of 1000 for sources and 5000 for archives, "tp.c" gets 1000 and "bob.zip" 5000.
    // Taking the maximum keeps an archive's limit from falling below that of a source.
    limite_ = estConteneur(e.nom) ? std::max(limiteDeSources_, limiteDArchives_) : limiteDeSources_;
  }
  lus_ = 0;
  resteALire_ = e.genre == GenreDEntree::Fichier;
  // Copied because passer() needs the name during a later call, when the caller may have changed
  // its own entry.
  nomCourant_ = e.nom;
  codageCourant_ = e.codage;
  return true;
}

Contenu Conteneur::lire(std::string& texte, std::size_t limite) {
  if (arretee_) return Contenu::Illisible;
  const EnUtf8 utf8;
  std::array<char, 1 << 16> tampon;
  std::size_t lus = 0;
  for (;;) {
    const la_ssize_t n = archive_read_data(a_, tampon.data(), tampon.size());
    if (n == 0) {
      resteALire_ = false;
      return Contenu::Lu;
    }
    if (n < 0) {
      if (n == ARCHIVE_RETRY) continue;
      // Only ARCHIVE_FATAL stops the archive; after another error, suivante() can still move on.
      echec(n == ARCHIVE_FATAL);
      resteALire_ = false;  // libarchive passe l'entrée qu'elle n'a pu lire
      return Contenu::Illisible;
    }
    const auto taille = static_cast<std::size_t>(n);
    lus_ += taille;
    // Since lus never exceeds limite, the subtraction cannot wrap, whereas lus + taille could
    // overflow for a huge limit. With a limit of 100000, a first block of 65536 leaves 34464; a
    // second of 40000 returns TropGros, with the first block still in texte and resteALire_ still
    // true.
    if (taille > limite - lus) return Contenu::TropGros;
    texte.append(tampon.data(), taille);
    lus += taille;
  }
}

}  // namespace plagiat
