// Le pavage glouton écrit le plus simplement possible, sans index ni borne de travail : la
// référence que les tests et la cible de fuzz opposent à paver (pavage.hpp), qui doit donner
// les mêmes tuiles, dans le même ordre, pour tous les flux que sa borne n'arrête pas.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "classe/score/pavage.hpp"

namespace plagiat {

// Pour chaque position i de a dont le k-gramme ne contient aucune barrière, ses occurrences
// dans b, croissantes (au plus occurrencesMax, autour de la position proportionnelle) ; chaque
// occurrence qui commence une suite commune maximale en est une candidate, prolongée symbole
// par symbole. Les candidates, de la plus longue à la plus courte puis par i et par j,
// posent leurs parties encore libres des deux côtés d'au moins k symboles.
Pavage paverSimplement(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b,
                       std::size_t k = longueurMin);

}  // namespace plagiat
