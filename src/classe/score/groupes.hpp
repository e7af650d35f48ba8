// Les groupes de soumissions qui partagent sans doute une même solution : des soumissions dont
// chaque paire est signalée, et non une chaîne où A ressemble à B qui ressemble à C. Quatre
// étudiants qui partagent une solution font un groupe, une seule trouvaille, et non six paires
// à regarder une à une.
//
// La règle : les paires signalées prises de la plus forte à la plus faible, deux groupes (ou
// deux soumissions seules) se réunissent quand toutes les paires de l'un à l'autre sont
// signalées (un lien complet, au seuil de signalement). Une soumission est d'un groupe au plus ;
// une paire signalée entre deux groupes reste dans le classement.
#pragma once
#include <cstddef>
#include <span>
#include <vector>

#include "classe/score/comparaison.hpp"

namespace plagiat {

// Un groupe : ses membres (indices des soumissions, croissants) et ses liens, toutes les paires
// entre ses membres (indices dans les paires rangées, la plus forte d'abord), toutes
// signalées : membres·(membres - 1)/2. Le dernier lien est son lien le plus faible.
struct Groupe {
  std::vector<std::size_t> membres;
  std::vector<std::size_t> liens;
  std::size_t signalees = 0;  // = liens.size()
};

// Les groupes des paires rangées d'une classe de `n` soumissions, dans l'ordre de leur lien le
// plus fort. Une soumission d'aucune paire signalée n'est d'aucun groupe.
std::vector<Groupe> grouper(std::span<const Paire> paires, std::size_t n);

}  // namespace plagiat
