/*
 * Reads a file or pipe in chunks handed to a callback, and puts errno values into words.
 * lireParMorceaux does the reading and reports failure through its result; lire gathers its chunks
 * into one string.
 */
#include "lecture.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace plagiat {

namespace {

// Ferme le descripteur en sortant, même par exception.
struct Descripteur {
  int fd;
  ~Descripteur() {
    // A failed open leaves fd at -1, which must not be closed.
    if (fd >= 0) close(fd);
  }
};

}  // namespace

int lireParMorceaux(const char* chemin, const std::function<void(std::string_view)>& recevoir,
                    bool jusquAuNul, std::size_t limite) {
  const Descripteur d{open(chemin, O_RDONLY | O_CLOEXEC)};
  if (d.fd < 0) return errno;
  struct stat etat {};
  // Checks the opened descriptor, not the path, so the type tested is that of the file actually
  // read. errno is copied into the result before the destructor calls close, which could change
  // it.
  if (fstat(d.fd, &etat) != 0) return errno;
  if (S_ISDIR(etat.st_mode)) return EISDIR;
  if (!(S_ISREG(etat.st_mode) || S_ISFIFO(etat.st_mode))) return ENODEV;
  // Un tampon qui tient dans le cache : la taille annoncée n'est pas fiable (un fichier qui
  // change, un tube), seule compte la fin de la lecture.
  constexpr std::size_t taille = std::size_t{1} << 20;
  const std::unique_ptr<char[]> tampon(new char[taille]);
  std::size_t total = 0;
  for (;;) {
    const ssize_t n = read(d.fd, tampon.get(), taille);
    // A signal interrupted the read before any byte arrived: try again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    std::size_t lus = static_cast<std::size_t>(n);
    const void* nul = jusquAuNul ? std::memchr(tampon.get(), '\0', lus) : nullptr;
    if (nul != nullptr)
      lus = static_cast<std::size_t>(static_cast<const char*>(nul) - tampon.get());
    // total never exceeds limite, so the subtraction cannot wrap, whereas total + lus could. With
    // limite 10, total 8 and lus 5, two bytes are delivered, then EFBIG; with lus 2 the text fits
    // exactly. Bytes after the NUL are already left out.
    if (lus > limite - total) {
      recevoir(std::string_view(tampon.get(), limite - total));
      return EFBIG;
    }
    total += lus;
    recevoir(std::string_view(tampon.get(), lus));
    if (nul != nullptr) return 0;
  }
}

std::string lire(const char* chemin) {
  std::string texte;
  // Chunks received before a failure are dropped, so a partial text is never returned.
  if (lireParMorceaux(chemin, [&](std::string_view morceau) { texte.append(morceau); }) != 0) {
    return "";
  }
  return texte;
}

std::string raison(int erreur) {
  switch (erreur) {
    case ENOENT:
      return "fichier ou dossier absent";
    case EACCES:
    case EPERM:
      return "permission refusée";
    case EISDIR:
      return "c'est un dossier";
    case ENODEV:
      return "ni un fichier ordinaire ni un tube";
    case ENOTDIR:
      return "un élément du chemin n'est pas un dossier";
    case EEXIST:
      return "existe déjà";
    case EIO:
      return "erreur d'entrée-sortie";
    case ENOSPC:
      return "plus de place sur le disque";
    case EDQUOT:
      return "quota de disque dépassé";
    case EROFS:
      return "système de fichiers en lecture seule";
    case EFBIG:
      return "fichier trop gros";
    case ENAMETOOLONG:
      return "nom trop long";
    case ELOOP:
      return "trop de liens symboliques";
    case ENOMEM:
      return "mémoire insuffisante";
    case EMFILE:
    case ENFILE:
      return "trop de fichiers ouverts";
    case EPIPE:
      return "tube fermé par le lecteur";
    case ENXIO:
      return "ni un fichier, ni un tube, ni un périphérique utilisable";
    default:
      return std::strerror(erreur);
  }
}

}  // namespace plagiat
