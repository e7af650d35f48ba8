// Le déroulement commun des outils autour de leur travail.
#pragma once
#include <functional>
#include <iosfwd>
#include <string_view>

namespace plagiat {

// Lance `travail`, qui écrit dans `sortie` et rend le statut de l'outil `nom`. La mémoire qui
// manque, et une sortie qui ne peut s'écrire jusqu'au bout, deviennent une ligne sur `erreurs`
// et le statut 1.
int deroulerOutil(std::string_view nom, std::ostream& sortie, std::ostream& erreurs,
                  const std::function<int()>& travail);

}  // namespace plagiat
