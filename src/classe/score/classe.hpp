// Une classe prête à comparer : ses soumissions, puis celles des années passées qui l'ont
// rejointe (classe/passe) ; c'est ici seulement que l'on sait d'où vient une soumission.
#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "classe/score/sac.hpp"
#include "classe/score/soumission.hpp"

namespace plagiat {

// Ce qu'une classe sait d'elle-même pour peser et ramener les signaux de ses paires
// (signaux.hpp, combinaison.hpp) : la médiane et l'écart robuste de chaque signal parmi ses
// paires, au moins ecartMinimal, et la fréquence des traits de chaque sac parmi ses soumissions.
constexpr double ecartMinimal = 0.02;
struct Echelle {
  double mediane = 0;
  double ecart = ecartMinimal;
};
struct Echelles {
  Echelle pavage;
  std::array<Echelle, nombreDeSacs> sacs = {};
};
struct FrequencesDesSacs {
  std::array<FrequencesDeSacs, nombreDeSacs> sacs;
  double puissance = 0;  // celle de la rareté qui les pèse
};

struct Classe {
  Classe() = default;
  // Une classe sans années passées.
  explicit Classe(std::vector<Soumission> s)
      : soumissions(std::move(s)), deLaClasse(soumissions.size()) {}

  // Les `deLaClasse` premières sont de la classe, rangées par nom ; les suivantes viennent des
  // années passées, dans l'ordre où leur recherche les a trouvées.
  std::vector<Soumission> soumissions;
  std::size_t deLaClasse = 0;

  // Les fréquences des traits de ses sacs, une fois pesés (peserSacs), et les échelles de ses
  // paires, une fois combinées (combiner) ; partagées par ses copies.
  std::shared_ptr<const FrequencesDesSacs> frequences = nullptr;
  Echelles echelles = {};

  // Si la soumission `i` vient d'une année passée : elle n'est comparée qu'à la classe.
  bool passee(std::size_t i) const { return i >= deLaClasse; }
};

}  // namespace plagiat
