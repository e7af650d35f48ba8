#include "outils/remplacement.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace plagiat {

namespace {

// Le temporaire en cours, pour le gestionnaire de signal : c'est le seul état du processus que
// ce module garde hors d'un objet, parce qu'un gestionnaire de signal ne reçoit rien d'autre.
// Il n'y a qu'un remplacement en cours à la fois.
std::array<char, 4096> temporaireEnCours{};
volatile std::sig_atomic_t temporaireActif = 0;

extern "C" void effacerPuisMourir(int signal) {
  if (temporaireActif != 0) unlink(temporaireEnCours.data());
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

constexpr int signauxSurveilles[] = {SIGINT, SIGTERM, SIGHUP};

void surveiller(const std::string& temporaire) {
  if (temporaire.size() >= temporaireEnCours.size()) return;
  std::memcpy(temporaireEnCours.data(), temporaire.c_str(), temporaire.size() + 1);
  temporaireActif = 1;
  struct sigaction action {};
  action.sa_handler = effacerPuisMourir;
  sigemptyset(&action.sa_mask);
  for (const int s : signauxSurveilles) sigaction(s, &action, nullptr);
}

void oublier() {
  temporaireActif = 0;
  for (const int s : signauxSurveilles) std::signal(s, SIG_DFL);
}

// Les droits du nouveau fichier : ceux de la cible si elle existe, sinon ceux d'un fichier
// créé normalement.
mode_t droits(const std::string& cible) {
  struct stat etat {};
  if (stat(cible.c_str(), &etat) == 0) return etat.st_mode & 07777;
  const mode_t masque = umask(0);
  umask(masque);
  return 0666 & ~masque;
}

}  // namespace

Remplacement::Remplacement(std::string cible) : cible_(std::move(cible)) {
  const std::size_t barre = cible_.rfind('/');
  const std::string dossier = barre == std::string::npos ? "" : cible_.substr(0, barre + 1);
  const std::string nom = barre == std::string::npos ? cible_ : cible_.substr(barre + 1);
  std::string modele = dossier + "." + nom + ".XXXXXX";
  // Les signaux attendent que le temporaire soit créé et son gestionnaire en place : entre les
  // deux, un signal laisserait un temporaire que personne n'efface.
  sigset_t surveilles, avant;
  sigemptyset(&surveilles);
  for (const int sig : signauxSurveilles) sigaddset(&surveilles, sig);
  pthread_sigmask(SIG_BLOCK, &surveilles, &avant);
  const int fd = mkstemp(modele.data());
  const int erreurDeCreation = errno;
  if (fd >= 0) {
    temporaire_ = modele;
    surveiller(temporaire_);
  }
  pthread_sigmask(SIG_SETMASK, &avant, nullptr);
  if (fd < 0) {
    erreur_ = erreurDeCreation;
    return;
  }
  fchmod(fd, droits(cible_));
  close(fd);
  flux_.open(temporaire_, std::ios::binary | std::ios::trunc);
  if (!flux_) erreur_ = errno != 0 ? errno : EIO;
}

Remplacement::~Remplacement() {
  if (temporaire_.empty()) return;
  unlink(temporaire_.c_str());
  oublier();
}

int Remplacement::valider() {
  if (erreur_ != 0 || temporaire_.empty()) return erreur_ != 0 ? erreur_ : EINVAL;
  errno = 0;
  flux_.flush();
  const bool ecrit = static_cast<bool>(flux_);
  const int erreurEcriture = errno;
  flux_.close();
  int e = 0;
  if (!ecrit || flux_.fail()) {
    e = erreurEcriture != 0 ? erreurEcriture : EIO;
  } else {
    // Les octets sur le disque avant que le nom ne change.
    const int fd = open(temporaire_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || fsync(fd) != 0) e = errno;
    if (fd >= 0) close(fd);
    if (e == 0 && rename(temporaire_.c_str(), cible_.c_str()) != 0) e = errno;
  }
  if (e != 0) unlink(temporaire_.c_str());
  temporaire_.clear();
  oublier();
  return e;
}

}  // namespace plagiat
