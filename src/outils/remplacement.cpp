#include "outils/remplacement.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <streambuf>
#include <utility>

namespace plagiat {

// Les octets du flux, par morceaux, sur le descripteur : la première erreur d'écriture est
// gardée, et ce qui suit n'est plus écrit.
struct Remplacement::Tampon : std::streambuf {
  int fd = -1;
  int erreur = 0;
  std::array<char, 1 << 16> zone{};

  Tampon() { setp(zone.data(), zone.data() + zone.size()); }

  bool vider() {
    const char* p = pbase();
    auto reste = static_cast<std::size_t>(pptr() - pbase());
    while (reste > 0 && erreur == 0) {
      const ssize_t n = write(fd, p, reste);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        erreur = n < 0 ? errno : EIO;
        break;
      }
      p += n;
      reste -= static_cast<std::size_t>(n);
    }
    setp(zone.data(), zone.data() + zone.size());
    return erreur == 0;
  }

  int_type overflow(int_type c) override {
    if (!vider()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override { return vider() ? 0 : -1; }
};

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

// "d/" pour "d/nom", "" pour "nom".
std::string dossierDe(const std::string& chemin) {
  const std::size_t barre = chemin.rfind('/');
  return barre == std::string::npos ? "" : chemin.substr(0, barre + 1);
}

// Vrai si `dossier` est dans /proc : ses liens (/proc/self/fd/1, où mène /dev/stdout) sont
// des descripteurs ouverts, pas des chemins à suivre.
bool dansProc(const std::string& dossier) {
  struct statfs etat {};
  return statfs(dossier.empty() ? "." : dossier.c_str(), &etat) == 0 &&
         etat.f_type == PROC_SUPER_MAGIC;
}

// Où et comment écrire la cible.
struct Destination {
  std::string fichier;  // le fichier à remplacer, au bout des liens, ou la cible à ouvrir
  bool directe = false;
  bool ordinaire = false;  // directe, sur un fichier ordinaire : à sa suite
  int erreur = 0;
};

Destination destination(const std::string& cible) {
  struct stat etat {};
  const bool existe = stat(cible.c_str(), &etat) == 0;
  if (!existe && errno != ENOENT) return {cible, false, false, errno};
  if (existe && S_ISSOCK(etat.st_mode)) return {cible, false, false, ENXIO};
  // Un tube, un périphérique : écrits tels qu'ils sont.
  if (existe && !S_ISREG(etat.st_mode) && !S_ISDIR(etat.st_mode)) return {cible, true};
  // Les liens du dernier élément, un à un jusqu'au fichier qu'ils désignent.
  std::string chemin = cible;
  for (int sauts = 0;; ++sauts) {
    struct stat lien {};
    if (lstat(chemin.c_str(), &lien) != 0 || !S_ISLNK(lien.st_mode)) break;
    if (sauts == 40) return {cible, false, false, ELOOP};
    const std::string dossier = dossierDe(chemin);
    // Un descripteur vers un fichier ordinaire (/dev/stdout redirigée dans un fichier) : le
    // rapport s'écrit à sa suite, comme sur la sortie elle-même.
    if (dansProc(dossier)) return {cible, true, existe && S_ISREG(etat.st_mode)};
    std::string lu(4096, '\0');
    const ssize_t n = readlink(chemin.c_str(), lu.data(), lu.size());
    if (n < 0) return {cible, false, false, errno};
    if (static_cast<std::size_t>(n) == lu.size()) return {cible, false, false, ENAMETOOLONG};
    lu.resize(static_cast<std::size_t>(n));
    chemin = lu.starts_with('/') ? lu : dossier + lu;
  }
  return {chemin};
}

}  // namespace

Remplacement::Remplacement(std::string cible)
    : cible_(std::move(cible)), tampon_(std::make_unique<Tampon>()), flux_(tampon_.get()) {
  Destination d = destination(cible_);
  cible_ = std::move(d.fichier);
  if (d.erreur != 0) {
    erreur_ = tampon_->erreur = d.erreur;
    return;
  }
  if (d.directe) {
    directe_ = true;
    fd_ = open(cible_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (d.ordinaire ? O_APPEND : 0));
    if (fd_ < 0) erreur_ = tampon_->erreur = errno;
    tampon_->fd = fd_;
    return;
  }
  const std::string dossier = dossierDe(cible_);
  std::string modele = dossier + "." + cible_.substr(dossier.size()) + ".XXXXXX";
  // Les signaux attendent que le temporaire soit créé et son gestionnaire en place : entre les
  // deux, un signal laisserait un temporaire que personne n'efface.
  sigset_t surveilles, avant;
  sigemptyset(&surveilles);
  for (const int sig : signauxSurveilles) sigaddset(&surveilles, sig);
  pthread_sigmask(SIG_BLOCK, &surveilles, &avant);
  fd_ = mkostemp(modele.data(), O_CLOEXEC);
  const int erreurDeCreation = errno;
  if (fd_ >= 0) {
    temporaire_ = modele;
    surveiller(temporaire_);
  }
  pthread_sigmask(SIG_SETMASK, &avant, nullptr);
  if (fd_ < 0) {
    erreur_ = tampon_->erreur = erreurDeCreation;
    return;
  }
  fchmod(fd_, droits(cible_));
  tampon_->fd = fd_;
}

Remplacement::~Remplacement() {
  if (fd_ >= 0) close(fd_);
  if (temporaire_.empty()) return;
  unlink(temporaire_.c_str());
  oublier();
}

int Remplacement::valider() {
  if (erreur_ != 0) return erreur_;
  if (fd_ < 0) return EINVAL;
  flux_.flush();
  int e = tampon_->erreur;
  if (e == 0 && !flux_) e = EIO;
  // Les octets sur le disque avant que le nom ne change ; un tube ou un périphérique n'a rien
  // à y mettre.
  if (e == 0 && !directe_ && fsync(fd_) != 0) e = errno;
  if (close(fd_) != 0 && e == 0) e = errno;
  fd_ = -1;
  if (directe_) return e;
  if (e == 0 && rename(temporaire_.c_str(), cible_.c_str()) != 0) e = errno;
  if (e != 0) unlink(temporaire_.c_str());
  temporaire_.clear();
  oublier();
  return e;
}

}  // namespace plagiat
