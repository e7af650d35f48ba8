/*
 * Turns the given paths into lists of C sources, reads those lists into memory, and checks whether
 * an output path would land on an input. Finding and reading are separate steps:
 * soumissionsDesignees fills SoumissionALire values through depuisChemin and depuisDossier, and
 * lireFichiers later reads them. A failure travels as text in ecartee: once set, it ends the
 * folder walk and lireFichiers passes it on without reading a file. entreeTouchee stands apart and
 * compares file identities.
 */
#include "depot.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <ostream>
#include <string_view>
#include <system_error>

#include "lecture.hpp"

namespace plagiat {

namespace fs = std::filesystem;

namespace {

// Ce qu'une erreur du système de fichiers veut dire, en français.
std::string raisonDe(const std::error_code& ec) {
  // These two categories carry errno numbers on POSIX, which raison can word; another category has
  // its own numbering, so its own message is used.
  return ec.category() == std::generic_category() || ec.category() == std::system_category()
             ? raison(ec.value())
             : ec.message();
}

// Une source trouvée en listant un dossier n'est lue que si c'est un fichier ordinaire : un
// tube bloquerait la lecture, un périphérique ne finirait pas.
bool sourceOrdinaire(const fs::directory_entry& e, std::ostream& erreurs) {
  // The extension is tested first, so other files are skipped silently and only a .c or .h name
  // can cause a message.
  if (!estSource(e.path())) return false;
  std::error_code ec;
  const fs::file_status statut = e.status(ec);
  if (fs::is_regular_file(statut)) return true;
  erreurs << "plagiat-classe : ignoré, pas un fichier ordinaire : " << e.path().string();
  if (ec) erreurs << " (" << raisonDe(ec) << ")";
  erreurs << "\n";
  return false;
}

}  // namespace

bool estSource(const fs::path& p) {
  // The match is case-sensitive: "a.C" is refused, and so is a file named just ".c", which has no
  // extension for std::filesystem.
  const std::string e = p.extension().string();
  return e == ".c" || e == ".h";
}

SoumissionALire depuisDossier(std::string nom, const fs::path& dossier, std::ostream& erreurs) {
  SoumissionALire s{std::move(nom), {}, {}};
  // En largeur, sans récursion : une arborescence très profonde ne fait pas déborder la pile.
  std::vector<fs::path> aParcourir{dossier};
  while (!aParcourir.empty() && s.ecartee.empty()) {
    // The folder queued last is visited first; this order does not show in the result, since the
    // files are sorted at the end.
    const fs::path courant = std::move(aParcourir.back());
    aParcourir.pop_back();
    std::error_code ec;
    fs::directory_iterator it(courant, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
      std::error_code ecType;
      // Links to folders are not queued, so a link back to a parent cannot make the walk endless.
      if (it->is_directory(ecType) && !it->is_symlink(ecType)) {
        aParcourir.push_back(it->path());
      } else if (sourceOrdinaire(*it, erreurs)) {
        // The name is relative to the submission's folder: "tp/alice/src/a.c" under "tp/alice"
        // becomes "src/a.c", so files of the same name in two subfolders stay distinct.
        s.fichiers.emplace_back(it->path(),
                                it->path().lexically_relative(dossier).generic_string());
      }
    }
    if (ec) s.ecartee = "dossier illisible : " + courant.string() + " (" + raisonDe(ec) + ")";
  }
  std::sort(s.fichiers.begin(), s.fichiers.end(),
            [](const auto& x, const auto& y) { return x.second < y.second; });
  return s;
}

SoumissionALire depuisChemin(std::string nom, const fs::path& chemin, std::ostream& erreurs) {
  std::error_code ec;
  // A path that cannot be examined also counts as a file here; its error is left for lireFichiers
  // to meet.
  if (fs::is_directory(chemin, ec)) return depuisDossier(std::move(nom), chemin, erreurs);
  return {std::move(nom), {{chemin, chemin.filename().string()}}, {}};
}

std::vector<SoumissionALire> soumissionsDesignees(const std::vector<std::string>& chemins,
                                                  std::ostream& erreurs) {
  std::vector<SoumissionALire> liste;
  std::error_code ec;
  if (chemins.size() == 1 && fs::is_directory(chemins[0], ec)) {
    std::vector<fs::path> entrees;
    for (fs::directory_iterator it(chemins[0], ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
      const std::string nom = it->path().filename().string();
      std::error_code ecType;
      if (nom.starts_with(".")) continue;
      // is_directory follows links, so at this level a link to a folder does count as a
      // submission, unlike inside depuisDossier.
      if (it->is_directory(ecType) || sourceOrdinaire(*it, erreurs)) entrees.push_back(it->path());
    }
    if (ec) {
      erreurs << "plagiat-classe : dossier illisible : " << chemins[0] << " (" << raisonDe(ec)
              << ")\n";
    }
    for (const fs::path& e : entrees) {
      liste.push_back(depuisChemin(e.filename().string(), e, erreurs));
    }
  } else {
    for (const std::string& c : chemins) {
      // "tp/alice/" is named "tp/alice", while "/" alone keeps its only character.
      std::string nom = c;
      while (nom.size() > 1 && nom.back() == '/') nom.pop_back();
      liste.push_back(depuisChemin(nom, c, erreurs));
    }
  }
  std::stable_sort(
      liste.begin(), liste.end(),
      [](const SoumissionALire& x, const SoumissionALire& y) { return x.nom < y.nom; });
  return liste;
}

SoumissionLue lireFichiers(const SoumissionALire& s, std::size_t tailleMax) {
  SoumissionLue lue;
  if (!s.ecartee.empty()) {
    lue.ecartee = s.ecartee;
    return lue;
  }
  if (s.fichiers.empty()) {
    lue.ecartee = "aucun fichier .c ni .h";
    return lue;
  }
  std::size_t total = 0;
  // The size limit covers the whole submission: with 8,000,000 bytes allowed and a first file of
  // 3,000,000, the second is read with a limit of 5,000,000.
  for (const auto& [chemin, nom] : s.fichiers) {
    std::string texte;
    // Tous les octets : le flux les voit tous, les blocs s'arrêtent au premier NUL.
    const int erreur = lireParMorceaux(
        chemin.c_str(), [&](std::string_view morceau) { texte.append(morceau); }, false,
        tailleMax - total);
    if (erreur == EFBIG) {
      lue.ecartee = "plus de " + std::to_string(tailleMax) + " octets de source (--taille-max)";
    } else if (erreur != 0) {
      lue.ecartee = chemin.string() + " : " + raison(erreur);
    }
    if (erreur != 0) {
      // Drops the files already read, so that a rejected submission never carries a part of its
      // text.
      lue.fichiers.clear();
      return lue;
    }
    // Must come before the move below, after which texte no longer has a reliable size.
    total += texte.size();
    if (!texte.empty()) lue.fichiers.emplace_back(nom, std::move(texte));
  }
  if (lue.fichiers.empty()) lue.ecartee = "vide";
  return lue;
}

std::string entreeTouchee(const std::string& cible, const std::vector<std::string>& entrees) {
  struct Identite {
    dev_t peripherique;
    ino_t inode;
    bool operator==(const Identite&) const = default;
  };
  const auto identite = [](const std::string& chemin) -> std::optional<Identite> {
    struct stat etat {};
    if (stat(chemin.c_str(), &etat) != 0) return std::nullopt;
    return Identite{etat.st_dev, etat.st_ino};
  };
  // Holds pointers into entrees, which outlives this list; entries that stat cannot reach are left
  // out.
  std::vector<std::pair<Identite, const std::string*>> connues;
  for (const std::string& e : entrees) {
    if (const auto i = identite(e)) connues.emplace_back(*i, &e);
  }
  const auto parmiLesEntrees = [&](const std::optional<Identite>& i) -> const std::string* {
    if (!i) return nullptr;
    for (const auto& [identiteEntree, chemin] : connues) {
      if (identiteEntree == *i) return chemin;
    }
    return nullptr;
  };
  if (const std::string* e = parmiLesEntrees(identite(cible))) return *e;
  // Les dossiers qui contiennent la cible, en remontant par ".." jusqu'à la racine : le
  // système suit le vrai parent de chaque dossier, quels que soient les liens du chemin.
  const std::size_t barre = cible.rfind('/');
  // Keeping the slash makes "/r.html" give "/" and not an empty path; a bare "r.html" gives ".".
  const std::string dossier = barre == std::string::npos ? "." : cible.substr(0, barre + 1);
  int fd = open(dossier.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  std::optional<Identite> precedent;
  while (fd >= 0) {
    struct stat etat {};
    if (fstat(fd, &etat) != 0) break;
    const Identite courant{etat.st_dev, etat.st_ino};
    if (courant == precedent) break;  // la racine est son propre parent
    if (const std::string* e = parmiLesEntrees(courant)) {
      close(fd);
      return *e;
    }
    precedent = courant;
    // The parent is opened relative to fd, so fd can be closed only afterwards; a failed openat
    // gives -1 and ends the loop.
    const int parent = openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = parent;
  }
  // Leaving by break, at the root or after a failed fstat, still holds the descriptor.
  if (fd >= 0) close(fd);
  return "";
}

}  // namespace plagiat
