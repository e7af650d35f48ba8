// Une classe prête à comparer : ses soumissions, puis celles des années passées qui l'ont
// rejointe (classe/passe) ; c'est ici seulement que l'on sait d'où vient une soumission.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "classe/score/soumission.hpp"

namespace plagiat {

struct Classe {
  Classe() = default;
  // Une classe sans années passées.
  explicit Classe(std::vector<Soumission> s)
      : soumissions(std::move(s)), deLaClasse(soumissions.size()) {}

  // Les `deLaClasse` premières sont de la classe, rangées par nom ; les suivantes viennent des
  // années passées, dans l'ordre où leur recherche les a trouvées.
  std::vector<Soumission> soumissions;
  std::size_t deLaClasse = 0;

  // Si la soumission `i` vient d'une année passée : elle n'est comparée qu'à la classe.
  bool passee(std::size_t i) const { return i >= deLaClasse; }
};

}  // namespace plagiat
