// Les soumissions telles que les a déposées la classe : les trouver sous les chemins donnés
// (un fichier C, ou un dossier de fichiers .c et .h ; un seul dossier, une soumission par
// entrée), puis lire leurs fichiers. Une soumission qui ne peut être lue entière (un fichier
// ou un dossier illisible, une lecture qui échoue, trop d'octets) est écartée avec sa raison :
// en comparer une partie fausserait ses scores.
#pragma once
#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace plagiat {

// Une soumission à lire : son nom et ses fichiers (chemin, nom dans la soumission), dans
// l'ordre de ces noms ; `ecartee` dit, s'il n'est pas vide, pourquoi elle ne peut être lue
// entière.
struct SoumissionALire {
  std::string nom;
  std::vector<std::pair<std::filesystem::path, std::string>> fichiers;
  std::string ecartee;
};

// Un fichier C ou un en-tête, à son extension.
bool estSource(const std::filesystem::path& p);

// Les fichiers .c et .h d'un dossier, sous-dossiers compris, dans l'ordre de leurs chemins.
// Seuls les fichiers ordinaires (liens suivis) sont lus ; une source qui n'en est pas un (un
// tube, un lien brisé) est signalée sur `erreurs`, les liens vers des dossiers ne sont pas
// suivis. Un sous-dossier illisible écarte la soumission.
SoumissionALire depuisDossier(std::string nom, const std::filesystem::path& dossier,
                              std::ostream& erreurs);

// Un dossier comme depuisDossier ; tout autre chemin, comme un fichier à lui seul, qui peut
// être un tube.
SoumissionALire depuisChemin(std::string nom, const std::filesystem::path& chemin,
                             std::ostream& erreurs);

// Les soumissions que désignent les chemins donnés, dans l'ordre de leurs noms. Un seul
// dossier : chacune de ses entrées visibles, dossier ou source ordinaire, est une soumission
// nommée comme elle. Sinon chaque chemin en est une, nommée par lui (sans "/" final).
std::vector<SoumissionALire> soumissionsDesignees(const std::vector<std::string>& chemins,
                                                  std::ostream& erreurs);

// Les octets de source qu'une soumission peut avoir, par défaut (--taille-max).
constexpr std::size_t tailleMaxParDefaut = 8'000'000;

// Les fichiers lus d'une soumission (nom, tous les octets du texte), les vides écartés ; ou
// pourquoi elle est écartée : "CHEMIN : raison" pour un fichier qui n'a pu être lu jusqu'au
// bout, plus de `tailleMax` octets en tout, aucun fichier ou que des fichiers vides.
struct SoumissionLue {
  std::vector<std::pair<std::string, std::string>> fichiers;
  std::string ecartee;
};
SoumissionLue lireFichiers(const SoumissionALire& s, std::size_t tailleMax = tailleMaxParDefaut);

// Une soumission écartée et pourquoi.
struct Ecartee {
  std::string nom;
  std::string raison;
};

// Le chemin des `entrees` que toucherait l'écriture de `cible` : une entrée qui est `cible`
// même, ou un dossier d'entrée qui la contient, à quelque profondeur que ce soit. Les
// fichiers et dossiers se comparent par périphérique et inode, pas par nom : ni un lien ni
// un autre chemin vers le même dossier ne passe. "" si aucune.
std::string entreeTouchee(const std::string& cible, const std::vector<std::string>& entrees);

}  // namespace plagiat
