// Les groupes de soumissions liées par des paires signalées : les composantes connexes du
// graphe dont les arêtes sont les paires signalées. Quatre étudiants qui partagent une même
// solution font un groupe, une seule trouvaille, et non six paires à regarder une à une.
#pragma once
#include <cstddef>
#include <span>
#include <vector>

#include "classe/score/comparaison.hpp"

namespace plagiat {

// Un groupe : ses membres (indices des soumissions, croissants), les paires signalées qui le
// relient le plus fortement (un arbre couvrant de plus hauts scores, la plus forte d'abord :
// membres.size() - 1 indices dans les paires rangées) et le nombre de paires signalées entre
// ses membres.
struct Groupe {
  std::vector<std::size_t> membres;
  std::vector<std::size_t> liens;
  std::size_t signalees = 0;
};

// Les groupes des paires rangées d'une classe de `n` soumissions, dans l'ordre de leur lien le
// plus fort. Une soumission d'aucune paire signalée n'est d'aucun groupe.
std::vector<Groupe> grouper(std::span<const Paire> paires, std::size_t n);

}  // namespace plagiat
