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
    if (fd >= 0) close(fd);
  }
};

}  // namespace

bool lireParMorceaux(const char* chemin, const std::function<void(std::string_view)>& recevoir,
                     bool jusquAuNul) {
  const Descripteur d{open(chemin, O_RDONLY | O_CLOEXEC)};
  if (d.fd < 0) return false;
  struct stat etat {};
  if (fstat(d.fd, &etat) != 0 || !(S_ISREG(etat.st_mode) || S_ISFIFO(etat.st_mode))) {
    return false;
  }
  // Un tampon qui tient dans le cache : la taille annoncée n'est pas fiable (un fichier qui
  // change, un tube), seule compte la fin de la lecture.
  constexpr std::size_t taille = std::size_t{1} << 20;
  const std::unique_ptr<char[]> tampon(new char[taille]);
  for (;;) {
    const ssize_t n = read(d.fd, tampon.get(), taille);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    const auto lus = static_cast<std::size_t>(n);
    const void* nul = jusquAuNul ? std::memchr(tampon.get(), '\0', lus) : nullptr;
    if (nul != nullptr) {
      recevoir(std::string_view(
          tampon.get(), static_cast<std::size_t>(static_cast<const char*>(nul) - tampon.get())));
      break;
    }
    recevoir(std::string_view(tampon.get(), lus));
  }
  return true;
}

std::string lire(const char* chemin) {
  std::string texte;
  lireParMorceaux(chemin, [&](std::string_view morceau) { texte.append(morceau); });
  return texte;
}

}  // namespace plagiat
