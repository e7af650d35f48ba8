// Chargée par LD_PRELOAD : read() y échoue avec EIO, comme un disque qui lâche en pleine
// lecture. Avec PLAGIAT_ECHEC_SUR, seuls les fichiers dont le chemin contient ce texte sont
// touchés : leur premier read() réussit, les suivants échouent. Sinon les
// PLAGIAT_LECTURES_REUSSIES premiers read() du processus réussissent (1 par défaut), puis
// tous échouent.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<long> appels{0};
// Pour chaque descripteur : 0 s'il n'est pas touché, 1 s'il l'est, 2 après son premier read().
std::array<std::atomic<int>, 4096> touches{};

template <class F>
F suivante(const char* nom) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, nom));
}

int marquer(int fd, const char* chemin) {
  const char* motif = std::getenv("PLAGIAT_ECHEC_SUR");
  if (fd >= 0 && static_cast<std::size_t>(fd) < touches.size()) {
    touches[static_cast<std::size_t>(fd)] =
        motif != nullptr && chemin != nullptr && std::strstr(chemin, motif) != nullptr ? 1 : 0;
  }
  return fd;
}

mode_t droits(int drapeaux, va_list& suite) {
  return (drapeaux & O_CREAT) != 0 ? static_cast<mode_t>(va_arg(suite, int)) : 0;
}

}  // namespace

extern "C" int open(const char* chemin, int drapeaux, ...) {
  static const auto vrai = suivante<int (*)(const char*, int, ...)>("open");
  va_list suite;
  va_start(suite, drapeaux);
  const mode_t d = droits(drapeaux, suite);
  va_end(suite);
  return marquer(vrai(chemin, drapeaux, d), chemin);
}

extern "C" int open64(const char* chemin, int drapeaux, ...) {
  static const auto vrai = suivante<int (*)(const char*, int, ...)>("open64");
  va_list suite;
  va_start(suite, drapeaux);
  const mode_t d = droits(drapeaux, suite);
  va_end(suite);
  return marquer(vrai(chemin, drapeaux, d), chemin);
}

extern "C" ssize_t read(int fd, void* tampon, size_t taille) {
  static const auto vrai = suivante<ssize_t (*)(int, void*, size_t)>("read");
  static const long reussies = [] {
    const char* n = std::getenv("PLAGIAT_LECTURES_REUSSIES");
    return n != nullptr ? std::atol(n) : 1L;
  }();
  bool echoue;
  if (std::getenv("PLAGIAT_ECHEC_SUR") != nullptr) {
    echoue = fd >= 0 && static_cast<std::size_t>(fd) < touches.size() &&
             touches[static_cast<std::size_t>(fd)].load() != 0 &&
             touches[static_cast<std::size_t>(fd)].exchange(2) == 2;
  } else {
    echoue = appels.fetch_add(1) >= reussies;
  }
  if (echoue) {
    errno = EIO;
    return -1;
  }
  return vrai(fd, tampon, taille);
}
