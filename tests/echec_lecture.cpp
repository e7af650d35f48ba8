// Chargée par LD_PRELOAD : read() réussit ses PLAGIAT_LECTURES_REUSSIES premiers appels (1
// par défaut), puis échoue toujours avec EIO, comme un disque qui lâche en pleine lecture.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

std::atomic<long> appels{0};

}  // namespace

extern "C" ssize_t read(int fd, void* tampon, size_t taille) {
  using Lire = ssize_t (*)(int, void*, size_t);
  static const auto vraiRead = reinterpret_cast<Lire>(dlsym(RTLD_NEXT, "read"));
  static const long reussies = [] {
    const char* n = std::getenv("PLAGIAT_LECTURES_REUSSIES");
    return n != nullptr ? std::atol(n) : 1L;
  }();
  if (appels.fetch_add(1) >= reussies) {
    errno = EIO;
    return -1;
  }
  return vraiRead(fd, tampon, taille);
}
