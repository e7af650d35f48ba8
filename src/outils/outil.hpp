// Le déroulement commun des outils autour de leur travail.
#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace plagiat {

// Lance `travail`, qui écrit dans `sortie` et rend le statut de l'outil `nom`. La mémoire qui
// manque, et une sortie qui ne peut s'écrire jusqu'au bout, deviennent une ligne sur `erreurs`
// et le statut 1 ; `travail` tient à jour dans `etape` ce qu'il fait, que la ligne redit.
int deroulerOutil(std::string_view nom, std::ostream& sortie, std::ostream& erreurs,
                  const std::function<int(std::string& etape)>& travail);

// Le corps de main : la sortie standard sans synchronisation avec stdio, puis deroulerOutil
// sur std::cout et std::cerr.
int lancerOutil(std::string_view nom, const std::function<int(std::string& etape)>& travail);

}  // namespace plagiat
