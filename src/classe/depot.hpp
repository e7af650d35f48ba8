// Les soumissions telles que les a déposées la classe : les trouver sous les chemins donnés
// (un fichier C, ou un dossier de fichiers .c et .h ; un seul dossier, une soumission par
// entrée), puis lire leurs fichiers.
#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace plagiat {

// Une soumission à lire : son nom et ses fichiers (chemin, nom dans la soumission), dans
// l'ordre de ces noms.
struct SoumissionALire {
  std::string nom;
  std::vector<std::pair<std::filesystem::path, std::string>> fichiers;
};

// Un fichier C ou un en-tête, à son extension.
bool estSource(const std::filesystem::path& p);

// Les fichiers .c et .h d'un dossier, sous-dossiers compris, dans l'ordre de leurs chemins.
SoumissionALire depuisDossier(std::string nom, const std::filesystem::path& dossier);

// Un dossier comme depuisDossier ; tout autre chemin, comme un fichier à lui seul.
SoumissionALire depuisChemin(std::string nom, const std::filesystem::path& chemin);

// Les soumissions que désignent les chemins donnés, dans l'ordre de leurs noms. Un seul
// dossier : chacune de ses entrées visibles, dossier ou source, est une soumission nommée
// comme elle. Sinon chaque chemin en est une, nommée par lui (sans "/" final).
std::vector<SoumissionALire> soumissionsDesignees(const std::vector<std::string>& chemins);

// Les fichiers lus d'une soumission (nom, tous les octets du texte), les vides écartés ; un
// illisible est signalé sur `erreurs` et laissé de côté.
std::vector<std::pair<std::string, std::string>> lireFichiers(const SoumissionALire& s,
                                                              std::ostream& erreurs);

}  // namespace plagiat
