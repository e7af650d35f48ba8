#include "classe/passe/exportation.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>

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

// Les dossiers qui mènent à `chemin` ("a", "a/b" pour "a/b/c.c"), sans lui.
std::vector<std::string> parents(const std::string& chemin) {
  std::vector<std::string> p;
  for (std::size_t barre = chemin.find('/'); barre != std::string::npos;
       barre = chemin.find('/', barre + 1)) {
    p.push_back(chemin.substr(0, barre));
  }
  return p;
}

// Écrit les fichiers sous le dossier ouvert `racine` (un dossier neuf, vide) ; "" ou
// "CHEMIN : raison", CHEMIN nommé sous `nomDuDossier`.
std::string ecrireDans(int racine, const std::string& nomDuDossier,
                       const std::vector<std::pair<std::string, std::string>>& fichiers) {
  for (const auto& [chemin, texte] : fichiers) {
    const std::string nomComplet = nomDuDossier + "/" + chemin;
    const auto [parent, nom] = separer(chemin);
    std::string fautif;
    const Descripteur d(ouvrirDossier(racine, parent, fautif));
    if (d.fd < 0) return nomDuDossier + "/" + fautif + " : " + raisonDExport(errno);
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

// Renomme `de` (sous le dossier ouvert `source`) en `vers` (sous `cible`) sans rien remplacer :
// 0, ou l'errno.
int deplacer(int source, const std::string& de, int cible, const std::string& vers) {
  if (renameat2(source, de.c_str(), cible, vers.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  // Un système de fichiers qui ne sait pas renommer sans remplacer.
  struct stat etat {};
  if (fstatat(cible, vers.c_str(), &etat, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  return renameat(source, de.c_str(), cible, vers.c_str()) == 0 ? 0 : errno;
}

// Les droits d'un dossier créé normalement (mkdtemp le crée pour son seul propriétaire).
mode_t droitsDUnDossier() {
  const mode_t masque = umask(0);
  umask(masque);
  return 0777 & ~masque;
}

// Un dossier provisoire, effacé avec tout ce qu'il contient à sa destruction.
struct DossierProvisoire {
  std::string chemin;
  DossierProvisoire() = default;
  DossierProvisoire(const DossierProvisoire&) = delete;
  DossierProvisoire& operator=(const DossierProvisoire&) = delete;
  ~DossierProvisoire() {
    std::error_code ec;
    if (!chemin.empty()) std::filesystem::remove_all(chemin, ec);
  }
};

}  // namespace

std::string nomArchivable(std::string_view nom) {
  if (const std::optional<std::string> r = cheminRelatif(nom); r && !r->empty()) {
    return std::string(nom);
  }
  // Les éléments du chemin, chaque ".." effaçant le précédent, sans ceux qui remontent
  // au-dessus du premier.
  const auto propre = [](std::string_view chemin) {
    std::vector<std::string_view> morceaux;
    while (!chemin.empty()) {
      const std::size_t barre = chemin.find('/');
      const std::string_view morceau = chemin.substr(0, barre);
      chemin = barre == std::string_view::npos ? std::string_view() : chemin.substr(barre + 1);
      if (morceau.empty() || morceau == ".") continue;
      if (morceau == "..") {
        if (!morceaux.empty()) morceaux.pop_back();
        continue;
      }
      morceaux.push_back(morceau);
    }
    std::string s;
    for (const std::string_view m : morceaux) (s.empty() ? s : s += '/') += m;
    return s;
  };
  if (std::string s = propre(nom); !s.empty()) return s;
  // "." ou "..", un dossier : celui qu'il désigne, depuis la racine.
  std::error_code ec;
  const std::string absolu = std::filesystem::absolute(std::string(nom), ec).string();
  if (std::string s = propre(absolu); !ec && !s.empty()) return s;
  return "racine";
}

std::optional<std::string> cheminDExport(std::string_view soumission, std::string_view fichier) {
  const std::optional<std::string> s = cheminRelatif(soumission);
  const std::optional<std::string> f = cheminRelatif(fichier);
  if (!s || !f || s->empty() || f->empty()) return std::nullopt;
  return *s + "/" + *f;
}

std::string ecrireSousDossier(const std::string& dossierDemande,
                              const std::vector<std::pair<std::string, std::string>>& fichiers) {
  std::string dossier = dossierDemande;
  while (dossier.size() > 1 && dossier.ends_with('/')) dossier.pop_back();
  // Deux fichiers au même chemin, ou un fichier là où un autre a son dossier : rien n'est écrit.
  std::set<std::string> chemins;
  for (const auto& [chemin, texte] : fichiers) {
    if (!chemins.insert(chemin).second) {
      return dossier + "/" + chemin + " : deux fichiers de l'export ont ce chemin";
    }
  }
  for (const auto& [chemin, texte] : fichiers) {
    for (const std::string& p : parents(chemin)) {
      if (chemins.contains(p)) {
        return dossier + "/" + p + " : fichier de l'export et dossier d'un autre de ses fichiers";
      }
    }
  }
  struct stat etatDuDossier {};
  if (stat(dossier.c_str(), &etatDuDossier) != 0) {
    if (errno != ENOENT) return dossier + " : " + raison(errno);
    // Un dossier nouveau : écrit tout entier à côté, sous un nom provisoire, puis renommé.
    std::filesystem::path cible(dossier);
    const std::filesystem::path parent = cible.parent_path();
    std::vector<std::filesystem::path> crees;
    std::error_code ec;
    for (std::filesystem::path p = parent; !p.empty() && !std::filesystem::exists(p, ec);
         p = p.parent_path()) {
      crees.push_back(p);
      if (p == p.parent_path()) break;
    }
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    const auto effacerLesParents = [&] {
      for (const auto& p : crees) rmdir(p.c_str());
    };
    if (ec) {
      effacerLesParents();
      return dossier + " : " + raison(ec.value());
    }
    DossierProvisoire provisoire;
    std::string modele = (parent.empty() ? std::string() : parent.string() + "/") + "." +
                         cible.filename().string() + ".export-XXXXXX";
    if (mkdtemp(modele.data()) == nullptr) {
      const int e = errno;
      effacerLesParents();
      return dossier + " : " + raison(e);
    }
    provisoire.chemin = modele;
    chmod(modele.c_str(), droitsDUnDossier());
    std::string erreur;
    {
      const Descripteur racine(open(modele.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      erreur = racine.fd < 0 ? dossier + " : " + raison(errno)
                             : ecrireDans(racine.fd, dossier, fichiers);
    }
    if (erreur.empty()) {
      if (const int e = deplacer(AT_FDCWD, modele, AT_FDCWD, dossier); e != 0) {
        erreur = dossier + " : " + raison(e);
      } else {
        provisoire.chemin.clear();
      }
    }
    if (!erreur.empty()) {
      std::filesystem::remove_all(modele, ec);
      provisoire.chemin.clear();
      effacerLesParents();
    }
    return erreur;
  }
  const Descripteur racine(open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (racine.fd < 0) return dossier + " : " + raison(errno);
  // Tout chemin déjà pris, et tout dossier du chemin qui n'en est pas un, avant d'écrire quoi
  // que ce soit.
  for (const auto& [chemin, texte] : fichiers) {
    for (const std::string& p : parents(chemin)) {
      struct stat etat {};
      if (fstatat(racine.fd, p.c_str(), &etat, AT_SYMLINK_NOFOLLOW) != 0) break;
      if (S_ISLNK(etat.st_mode)) return dossier + "/" + p + " : " + raisonDExport(ELOOP);
      if (!S_ISDIR(etat.st_mode)) return dossier + "/" + p + " : " + raison(ENOTDIR);
    }
    struct stat etat {};
    if (fstatat(racine.fd, chemin.c_str(), &etat, AT_SYMLINK_NOFOLLOW) == 0) {
      return dossier + "/" + chemin + " : " + raison(EEXIST);
    }
  }
  // Tout s'écrit d'abord dans un dossier provisoire sous le dossier (le même système de
  // fichiers), puis chaque soumission, ou ce qui lui manque dans le dossier, y est renommée ;
  // un échec remet en place ce qui l'a été et efface tout.
  DossierProvisoire provisoire;
  std::string modele = dossier + "/.plagiat-export-XXXXXX";
  if (mkdtemp(modele.data()) == nullptr) return dossier + " : " + raison(errno);
  provisoire.chemin = modele;
  const std::string nomProvisoire = modele.substr(dossier.size() + 1);
  const Descripteur prepare(
      openat(racine.fd, nomProvisoire.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (prepare.fd < 0) return dossier + " : " + raison(errno);
  if (std::string erreur = ecrireDans(prepare.fd, dossier, fichiers); !erreur.empty()) {
    return erreur;
  }
  std::vector<std::string> deplaces;
  std::set<std::string> dejaDeplaces;
  std::string erreur;
  for (const auto& [chemin, texte] : fichiers) {
    std::vector<std::string> etapes = parents(chemin);
    etapes.push_back(chemin);
    for (const std::string& p : etapes) {
      if (dejaDeplaces.contains(p)) break;
      struct stat etat {};
      if (p != chemin && fstatat(racine.fd, p.c_str(), &etat, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISDIR(etat.st_mode)) {
        continue;  // un dossier déjà là : ce qui lui manque y viendra
      }
      if (const int e = deplacer(prepare.fd, p, racine.fd, p); e != 0) {
        erreur = dossier + "/" + p + " : " + raison(e);
      } else {
        deplaces.push_back(p);
        dejaDeplaces.insert(p);
      }
      break;
    }
    if (!erreur.empty()) break;
  }
  if (!erreur.empty()) {
    for (auto p = deplaces.rbegin(); p != deplaces.rend(); ++p) {
      renameat(racine.fd, p->c_str(), prepare.fd, p->c_str());
    }
  }
  return erreur;
}

}  // namespace plagiat
