#include "classe/passe/exportation.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "classe/entree/conteneur.hpp"
#include "lecture.hpp"

namespace plagiat {

namespace {

// Un descripteur fermé à la fin de sa portée.
struct Descripteur {
  int fd = -1;
  explicit Descripteur(int f) : fd(f) {}
  Descripteur(const Descripteur&) = delete;
  Descripteur& operator=(const Descripteur&) = delete;
  ~Descripteur() {
    if (fd >= 0) close(fd);
  }
};

// Le dossier `relatif` sous `racine`, créé au besoin, ouvert sans suivre de lien ; -1 et errno
// sinon (ELOOP pour un lien), `fautif` disant alors jusqu'où le chemin a pu s'ouvrir.
int ouvrirDossier(int racine, const std::string& relatif, std::string& fautif) {
  int courant = dup(racine);
  std::size_t debut = 0;
  while (courant >= 0 && debut < relatif.size()) {
    const std::size_t barre = relatif.find('/', debut);
    const std::size_t fin = barre == std::string::npos ? relatif.size() : barre;
    const std::string morceau = relatif.substr(debut, fin - debut);
    fautif = relatif.substr(0, fin);
    debut = fin + 1;
    int suivant = -1;
    if (mkdirat(courant, morceau.c_str(), 0755) == 0 || errno == EEXIST) {
      suivant = openat(courant, morceau.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    int e = errno;
    struct stat etat {};
    if (suivant < 0 && fstatat(courant, morceau.c_str(), &etat, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(etat.st_mode)) {
      e = ELOOP;
    }
    close(courant);
    errno = e;
    courant = suivant;
  }
  return courant;
}

// Ce qui a arrêté l'écriture : un lien trouvé sous le dossier n'est pas suivi.
std::string raisonDExport(int erreur) {
  return erreur == ELOOP ? "lien symbolique, qui n'est pas suivi" : raison(erreur);
}

std::pair<std::string, std::string> separer(const std::string& chemin) {
  const std::size_t barre = chemin.rfind('/');
  if (barre == std::string::npos) return {"", chemin};
  return {chemin.substr(0, barre), chemin.substr(barre + 1)};
}

}  // namespace

std::optional<std::string> cheminDExport(std::string_view soumission, std::string_view fichier) {
  const std::optional<std::string> s = cheminRelatif(soumission);
  const std::optional<std::string> f = cheminRelatif(fichier);
  if (!s || !f || s->empty() || f->empty()) return std::nullopt;
  return *s + "/" + *f;
}

std::string ecrireSousDossier(const std::string& dossier,
                              const std::vector<std::pair<std::string, std::string>>& fichiers) {
  std::error_code ec;
  std::filesystem::create_directories(dossier, ec);
  if (ec) return dossier + " : " + raison(ec.value());
  const Descripteur racine(open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (racine.fd < 0) return dossier + " : " + raison(errno);
  // Tout chemin déjà pris, avant d'écrire quoi que ce soit.
  for (const auto& [chemin, texte] : fichiers) {
    struct stat etat {};
    if (fstatat(racine.fd, chemin.c_str(), &etat, AT_SYMLINK_NOFOLLOW) == 0) {
      return dossier + "/" + chemin + " : " + raison(EEXIST);
    }
  }
  for (const auto& [chemin, texte] : fichiers) {
    const std::string nomComplet = dossier + "/" + chemin;
    const auto [parent, nom] = separer(chemin);
    std::string fautif;
    const Descripteur d(ouvrirDossier(racine.fd, parent, fautif));
    if (d.fd < 0) return dossier + "/" + fautif + " : " + raisonDExport(errno);
    Descripteur f(
        openat(d.fd, nom.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (f.fd < 0) return nomComplet + " : " + raisonDExport(errno);
    for (std::size_t fait = 0; fait < texte.size();) {
      const ssize_t n = write(f.fd, texte.data() + fait, texte.size() - fait);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return nomComplet + " : " + raison(n < 0 ? errno : EIO);
      fait += static_cast<std::size_t>(n);
    }
    const int fermeture = close(f.fd);
    f.fd = -1;
    if (fermeture != 0) return nomComplet + " : " + raison(errno);
  }
  return "";
}

}  // namespace plagiat
