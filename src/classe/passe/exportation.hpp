// L'écriture des fichiers d'une étiquette archivée sous un dossier, octet pour octet, sans
// jamais rien écraser ni sortir du dossier : un nom absolu ou qui remonte par ".." est refusé,
// un fichier ou un lien déjà là aussi, et aucun lien n'est suivi sous le dossier.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plagiat {

// Le chemin, relatif au dossier d'export, du fichier `fichier` de la soumission `soumission`
// ("soumission/fichier", sans "./" ni "/" doublé) ; rien si l'un des deux est vide, absolu ou
// remonte par "..".
std::optional<std::string> cheminDExport(std::string_view soumission, std::string_view fichier);

// Écrit chaque fichier (chemin relatif, texte) sous `dossier`, créé s'il n'existe pas, avec
// ses sous-dossiers. Rien n'est écrit si un chemin est déjà pris ; sinon une erreur arrête
// l'écriture en chemin. Rend "" si tout est écrit, sinon "CHEMIN : raison".
std::string ecrireSousDossier(const std::string& dossier,
                              const std::vector<std::pair<std::string, std::string>>& fichiers);

}  // namespace plagiat
