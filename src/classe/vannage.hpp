// Les empreintes vannées d'un flux (Schleimer, Wilkerson et Aiken, 2003) : de chaque fenêtre
// de `fenetre` k-grammes consécutifs, la plus petite empreinte (la plus à droite à égalité).
// Deux flux qui partagent une suite d'au moins fenetre + k - 1 symboles sans barrière
// partagent donc au moins une empreinte vannée ; une suite sans barrière plus courte que la
// fenêtre donne la plus petite de ses empreintes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pavage.hpp"

namespace plagiat {

// Fenêtre des archives nouvelles : une empreinte pour treize symboles environ, une suite
// commune de 32 symboles au moins (trois ou quatre lignes de C) toujours vue.
constexpr std::size_t fenetreParDefaut = 24;

// Les empreintes vannées des k-grammes de `index`, distinctes et croissantes.
std::vector<std::uint64_t> vanner(const IndexDesGraines& index, std::size_t fenetre);

}  // namespace plagiat
