#include "classe/passe/fichier_d_archive.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "lecture.hpp"

namespace plagiat {

namespace {

// Le fichier provisoire d'une archive nouvelle et ses journaux, effacés par le gestionnaire de
// SIGINT, SIGTERM et SIGHUP tant qu'ils existent : seul état que ce module garde hors d'un
// objet, un gestionnaire de signal ne recevant rien d'autre. Un seul à la fois.
constexpr std::size_t longueurMaxProvisoire = 4096;
std::array<std::array<char, longueurMaxProvisoire>, 4> provisoiresEnCours{};
volatile std::sig_atomic_t provisoireActif = 0;
constexpr std::array<int, 3> signauxSurveilles = {SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, 3> gestionnairesDAvant{};

extern "C" void effacerLeProvisoirePuisMourir(int signal) {
  if (provisoireActif != 0) {
    for (const auto& f : provisoiresEnCours) unlink(f.data());
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

// Le dossier du chemin ("." s'il n'en nomme pas) et son dernier élément.
std::string dossierDe(const std::string& chemin) {
  const std::size_t barre = chemin.rfind('/');
  if (barre == std::string::npos) return ".";
  return barre == 0 ? "/" : chemin.substr(0, barre);
}
std::string nomDe(const std::string& chemin) {
  const std::size_t barre = chemin.rfind('/');
  return barre == std::string::npos ? chemin : chemin.substr(barre + 1);
}

// Ce qui empêche d'écrire l'archive `chemin` : le fichier, son journal et sa mémoire partagée
// s'ils existent (-wal, -shm), sinon son dossier, où une écriture les crée ; "" si rien.
std::string obstacleALEcriture(const std::string& chemin) {
  if (access(chemin.c_str(), W_OK) != 0) return raison(errno);
  bool manquant = false;
  for (const char* suffixe : {"-wal", "-shm"}) {
    const std::string f = chemin + suffixe;
    if (access(f.c_str(), F_OK) != 0) {
      manquant = true;
    } else if (access(f.c_str(), W_OK) != 0) {
      return f + " : " + raison(errno);
    }
  }
  const std::string dossier = dossierDe(chemin);
  if (manquant && access(dossier.c_str(), W_OK | X_OK) != 0) {
    return "dossier " + dossier + " : " + raison(errno);
  }
  return "";
}

// Pourquoi le journal de l'archive `chemin` ne s'ouvre pas en lecture : illisible, ou absent
// d'un dossier où il ne peut se créer.
std::string raisonDuJournal(const std::string& chemin) {
  bool manquant = false;
  for (const char* suffixe : {"-wal", "-shm"}) {
    const std::string f = chemin + suffixe;
    if (access(f.c_str(), F_OK) != 0) {
      manquant = true;
    } else if (access(f.c_str(), R_OK) != 0) {
      return f + " : " + raison(errno);
    }
  }
  const std::string dossier = dossierDe(chemin);
  if (manquant && access(dossier.c_str(), W_OK | X_OK) != 0) {
    return "dossier " + dossier + " : " + raison(errno);
  }
  return raison(EACCES);
}

// Vrai si l'archive a un journal qui n'est pas vide : des écritures validées qu'il faut lire
// avec elle.
bool journalEnAttente(const std::string& chemin) {
  struct stat etat {};
  return stat((chemin + "-wal").c_str(), &etat) == 0 && etat.st_size > 0;
}

// L'URI qui ouvre `chemin` comme un fichier qui ne change pas : en lecture seule, sans verrou
// ni journal.
std::string uriImmuable(const std::string& chemin) {
  std::string uri = chemin.starts_with('/') ? "file://" : "file:";
  for (const char c : chemin) {
    if (c == '%') {
      uri += "%25";
    } else if (c == '?') {
      uri += "%3f";
    } else if (c == '#') {
      uri += "%23";
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

int Provisoire::creer(const std::string& chemin) {
  const std::string dossier = chemin.find('/') == std::string::npos ? "" : dossierDe(chemin);
  std::string modele = (dossier.empty()  ? ""
                        : dossier == "/" ? "/"
                                         : dossier + "/") +
                       "." + nomDe(chemin) + ".nouvelle-XXXXXX";
  // Les signaux attendent que le fichier soit créé et son gestionnaire en place.
  sigset_t surveilles, avant;
  sigemptyset(&surveilles);
  for (const int sig : signauxSurveilles) sigaddset(&surveilles, sig);
  pthread_sigmask(SIG_BLOCK, &surveilles, &avant);
  const int fd = mkstemp(modele.data());
  const int erreur = errno;
  if (fd >= 0) {
    nom_ = modele;
    surveiller();
  }
  pthread_sigmask(SIG_SETMASK, &avant, nullptr);
  if (fd < 0) return erreur;
  const mode_t masque = umask(0);
  umask(masque);
  fchmod(fd, 0666 & ~masque);
  close(fd);
  return 0;
}

void Provisoire::effacer() {
  if (nom_.empty()) return;
  for (const char* suffixe : {"", "-wal", "-shm", "-journal"}) unlink((nom_ + suffixe).c_str());
  oublier();
}

int nommerSansRemplacer(const std::string& provisoire, const std::string& chemin) {
  int e = link(provisoire.c_str(), chemin.c_str()) == 0 ? 0 : errno;
  if (e == 0 || e == EEXIST) return e;
  e = renameat2(AT_FDCWD, provisoire.c_str(), AT_FDCWD, chemin.c_str(), RENAME_NOREPLACE) == 0
          ? 0
          : errno;
  if (e != EINVAL && e != ENOSYS && e != ENOTSUP) return e;
  // Sans renommage qui ne remplace rien : le nom vérifié libre juste avant.
  struct stat etat {};
  if (lstat(chemin.c_str(), &etat) == 0) return EEXIST;
  return rename(provisoire.c_str(), chemin.c_str()) == 0 ? 0 : errno;
}

void Provisoire::publie() {
  if (nom_.empty()) return;
  unlink(nom_.c_str());
  oublier();
}

void Provisoire::surveiller() {
  if (provisoireActif != 0 || nom_.size() + 9 > longueurMaxProvisoire) return;
  const std::array<std::string, 4> noms = {nom_, nom_ + "-wal", nom_ + "-shm", nom_ + "-journal"};
  for (std::size_t k = 0; k < noms.size(); ++k) {
    std::memcpy(provisoiresEnCours[k].data(), noms[k].c_str(), noms[k].size() + 1);
  }
  provisoireActif = 1;
  surveille_ = true;
  struct sigaction action {};
  action.sa_handler = effacerLeProvisoirePuisMourir;
  sigemptyset(&action.sa_mask);
  for (std::size_t k = 0; k < signauxSurveilles.size(); ++k) {
    sigaction(signauxSurveilles[k], &action, &gestionnairesDAvant[k]);
  }
}

void Provisoire::oublier() {
  if (surveille_) {
    for (std::size_t k = 0; k < signauxSurveilles.size(); ++k) {
      sigaction(signauxSurveilles[k], &gestionnairesDAvant[k], nullptr);
    }
    provisoireActif = 0;
    surveille_ = false;
  }
  nom_.clear();
}

}  // namespace plagiat
