// Chargée par LD_PRELOAD : un disque de PLAGIAT_OCTETS_LIBRES octets libres (0 par défaut), qui
// se remplit comme un vrai, par blocs de 4 096 octets. Un pwrite() qui touche des blocs au-delà
// de la fin du fichier les prend sur la place libre, et échoue avec ENOSPC, sans rien écrire,
// quand elle manque ; écrire dans un fichier sans le faire grandir ne prend rien. write(), dont
// se servent la sortie et l'erreur standard, n'est pas touché.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

std::atomic<long long> pris{0};
constexpr long long bloc = 4096;

template <class F>
F suivante(const char* nom) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, nom));
}

// Prend la place qu'écrire n octets à `position` dans fd ajoute au fichier ; faux si elle
// manque.
bool prendre(int fd, std::size_t n, long long position) {
  struct stat etat {};
  long long neufs = static_cast<long long>(n);
  if (fstat(fd, &etat) == 0 && S_ISREG(etat.st_mode)) {
    const long long premierLibre = (etat.st_size + bloc - 1) / bloc;
    const long long debut = position / bloc;
    const long long fin = (position + static_cast<long long>(n) + bloc - 1) / bloc;
    neufs = std::max(0LL, fin - std::max(debut, premierLibre)) * bloc;
  }
  if (neufs == 0) return true;
  const char* libres = std::getenv("PLAGIAT_OCTETS_LIBRES");
  const long long limite = libres != nullptr ? std::atoll(libres) : 0;
  if (pris.fetch_add(neufs) + neufs > limite) {
    pris.fetch_sub(neufs);
    return false;
  }
  return true;
}

}  // namespace

extern "C" ssize_t pwrite(int fd, const void* octets, std::size_t n, off_t position) {
  static const auto vrai = suivante<ssize_t (*)(int, const void*, std::size_t, off_t)>("pwrite");
  if (!prendre(fd, n, position)) {
    errno = ENOSPC;
    return -1;
  }
  return vrai(fd, octets, n, position);
}

extern "C" ssize_t pwrite64(int fd, const void* octets, std::size_t n, off64_t position) {
  static const auto vrai =
      suivante<ssize_t (*)(int, const void*, std::size_t, off64_t)>("pwrite64");
  if (!prendre(fd, n, position)) {
    errno = ENOSPC;
    return -1;
  }
  return vrai(fd, octets, n, position);
}
