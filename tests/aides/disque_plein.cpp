// Chargée par LD_PRELOAD : pwrite() y échoue avec ENOSPC, comme un disque plein, dès que le
// processus a écrit PLAGIAT_OCTETS_LIBRES octets par pwrite() (0 par défaut). write(), dont se
// servent la sortie et l'erreur standard, n'est pas touché.
#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

std::atomic<long long> ecrits{0};

template <class F>
F suivante(const char* nom) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, nom));
}

bool plein(std::size_t n) {
  const char* libres = std::getenv("PLAGIAT_OCTETS_LIBRES");
  const long long limite = libres != nullptr ? std::atoll(libres) : 0;
  return ecrits.fetch_add(static_cast<long long>(n)) + static_cast<long long>(n) > limite;
}

}  // namespace

extern "C" ssize_t pwrite(int fd, const void* octets, std::size_t n, off_t position) {
  static const auto vrai = suivante<ssize_t (*)(int, const void*, std::size_t, off_t)>("pwrite");
  if (plein(n)) {
    errno = ENOSPC;
    return -1;
  }
  return vrai(fd, octets, n, position);
}

extern "C" ssize_t pwrite64(int fd, const void* octets, std::size_t n, off64_t position) {
  static const auto vrai =
      suivante<ssize_t (*)(int, const void*, std::size_t, off64_t)>("pwrite64");
  if (plein(n)) {
    errno = ENOSPC;
    return -1;
  }
  return vrai(fd, octets, n, position);
}
