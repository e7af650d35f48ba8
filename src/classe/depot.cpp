#include "depot.hpp"

#include <algorithm>
#include <ostream>
#include <string_view>
#include <system_error>

#include "lecture.hpp"

namespace plagiat {

namespace fs = std::filesystem;

bool estSource(const fs::path& p) {
  const std::string e = p.extension().string();
  return e == ".c" || e == ".h";
}

SoumissionALire depuisDossier(std::string nom, const fs::path& dossier) {
  SoumissionALire s{std::move(nom), {}};
  std::error_code ec;
  fs::recursive_directory_iterator it(dossier, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code ecType;
    if (it->is_regular_file(ecType) && estSource(it->path())) {
      s.fichiers.emplace_back(it->path(), it->path().lexically_relative(dossier).generic_string());
    }
  }
  std::sort(s.fichiers.begin(), s.fichiers.end(),
            [](const auto& x, const auto& y) { return x.second < y.second; });
  return s;
}

SoumissionALire depuisChemin(std::string nom, const fs::path& chemin) {
  std::error_code ec;
  if (fs::is_directory(chemin, ec)) return depuisDossier(std::move(nom), chemin);
  return {std::move(nom), {{chemin, chemin.filename().string()}}};
}

std::vector<SoumissionALire> soumissionsDesignees(const std::vector<std::string>& chemins) {
  std::vector<SoumissionALire> liste;
  std::error_code ec;
  if (chemins.size() == 1 && fs::is_directory(chemins[0], ec)) {
    std::vector<fs::path> entrees;
    for (fs::directory_iterator it(chemins[0], ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
      const std::string nom = it->path().filename().string();
      std::error_code ecType;
      if (nom.starts_with(".")) continue;
      if (it->is_directory(ecType) || estSource(it->path())) entrees.push_back(it->path());
    }
    for (const fs::path& e : entrees) liste.push_back(depuisChemin(e.filename().string(), e));
  } else {
    for (const std::string& c : chemins) {
      std::string nom = c;
      while (nom.size() > 1 && nom.back() == '/') nom.pop_back();
      liste.push_back(depuisChemin(nom, c));
    }
  }
  std::stable_sort(
      liste.begin(), liste.end(),
      [](const SoumissionALire& x, const SoumissionALire& y) { return x.nom < y.nom; });
  return liste;
}

std::vector<std::pair<std::string, std::string>> lireFichiers(const SoumissionALire& s,
                                                              std::ostream& erreurs) {
  std::vector<std::pair<std::string, std::string>> lus;
  for (const auto& [chemin, nom] : s.fichiers) {
    std::string texte;
    // Tous les octets : le flux les voit tous, les blocs s'arrêtent au premier NUL.
    const bool ok =
        lireParMorceaux(
            chemin.c_str(), [&](std::string_view morceau) { texte.append(morceau); }, false) == 0;
    if (!ok) {
      erreurs << "plagiat-classe : fichier illisible, ignoré : " << chemin.string() << "\n";
      continue;
    }
    if (!texte.empty()) lus.emplace_back(nom, std::move(texte));
  }
  return lus;
}

}  // namespace plagiat
