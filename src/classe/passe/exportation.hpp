// L'écriture des fichiers d'une étiquette archivée sous un dossier, octet pour octet, sans
// jamais rien écraser ni sortir du dossier : un nom absolu ou qui remonte par ".." est refusé,
// un fichier ou un lien déjà là aussi, et aucun lien n'est suivi sous le dossier. Tout ou
// rien : les fichiers s'écrivent d'abord dans un dossier provisoire, renommé à la fin. Et le
// nom sous lequel une soumission s'archive, pour qu'elle s'exporte.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plagiat {

// Le nom sous lequel une soumission s'archive : le sien, s'il s'exporte sous un dossier ;
// sinon le même chemin sans sa racine ni les ".." qui remontent au-dessus de lui
// ("/home/prof/rendus/s1.c" devient "home/prof/rendus/s1.c", "../rendus/s2.c" devient
// "rendus/s2.c"), et pour "." ou "..", le dossier qu'il désigne, depuis la racine.
std::string nomArchivable(std::string_view nom);

// Le chemin, relatif au dossier d'export, du fichier `fichier` de la soumission `soumission`
// ("soumission/fichier", sans "./" ni "/" doublé) ; rien si l'un des deux est vide, absolu ou
// remonte par "..".
std::optional<std::string> cheminDExport(std::string_view soumission, std::string_view fichier);

// Écrit chaque fichier (chemin relatif, texte) sous `dossier`, créé s'il n'existe pas, avec
// ses sous-dossiers, tout ou rien : rien n'est écrit si un chemin est déjà pris ou vient deux
// fois, et une erreur en chemin (un disque plein) efface tout ce qui a été écrit. Les
// fichiers s'écrivent dans un dossier provisoire (à côté de `dossier` s'il n'existe pas, qui
// est alors renommé en lui ; dedans, .plagiat-export-XXXXXX, sinon, d'où chaque soumission
// est renommée à sa place à la fin). Rend "" si tout est écrit, sinon "CHEMIN : raison".
std::string ecrireSousDossier(const std::string& dossier,
                              const std::vector<std::pair<std::string, std::string>>& fichiers);

}  // namespace plagiat
