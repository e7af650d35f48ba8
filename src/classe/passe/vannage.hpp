// Les empreintes vannées d'un flux (Schleimer, Wilkerson et Aiken, 2003) : de chaque fenêtre
// de `fenetre` k-grammes consécutifs, la plus petite empreinte (la plus à droite à égalité).
// Deux flux qui partagent une suite d'au moins fenetre + k - 1 symboles sans barrière
// partagent donc au moins une empreinte vannée ; une suite sans barrière plus courte que la
// fenêtre donne la plus petite de ses empreintes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "classe/score/pavage.hpp"

namespace plagiat {

// Fenêtre des archives nouvelles : une empreinte pour treize symboles environ, une suite
// commune de 32 symboles au moins (trois ou quatre lignes de C) toujours vue.
constexpr std::size_t fenetreParDefaut = 24;

// Une soumission courte (un exercice de quelques lignes) n'aurait que quelques empreintes, et
// deux solutions presque identiques faites de suites communes plus courtes que la fenêtre n'en
// partageraient aucune : sa fenêtre rétrécit pour lui en laisser environ autant que cela.
constexpr std::size_t empreintesMinParDefaut = 32;

// La fenêtre d'un flux de `kgrammes` k-grammes : `fenetre`, rétrécie jusqu'à 1 (tous ses
// k-grammes) pour en garder environ `empreintesMin` (une fenêtre w garde à peu près 2 / (w + 1)
// des k-grammes) ; `empreintesMin` nul la laisse telle quelle.
std::size_t fenetreDe(std::size_t kgrammes, std::size_t fenetre, std::size_t empreintesMin);

// Les empreintes vannées des k-grammes de `index`, distinctes et croissantes.
std::vector<std::uint64_t> vanner(const IndexDesKgrammes& index, std::size_t fenetre);
// Les mêmes, à la fenêtre fenetreDe(ses k-grammes, fenetre, empreintesMin).
std::vector<std::uint64_t> vanner(const IndexDesKgrammes& index, std::size_t fenetre,
                                  std::size_t empreintesMin);

}  // namespace plagiat
