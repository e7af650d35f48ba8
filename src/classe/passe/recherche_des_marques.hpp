// Les soumissions archivées qu'une réécriture rapproche d'une soumission nouvelle : celles qui
// partagent une bonne part du poids de ses marques rares (ses messages, ses formats, ses
// constantes, ses appels et ses champs, marques.hpp), quand tout ce que voient les empreintes
// de son flux (noms, découpage, boucles) a changé. Seule une archive qui garde les marques
// (ParametresDArchive::marques) en a ; une autre n'en propose aucune.
#pragma once
#include <cstddef>
#include <vector>

#include "classe/passe/archive.hpp"
#include "classe/score/soumission.hpp"

namespace plagiat {

// Une archivée qui partage moins que cette part du poids des marques d'une soumission, ou moins
// de marquesMinDeCandidate marques, n'est pas candidate (une seule chaîne commune n'est pas une
// réécriture) ; au plus candidatesParLesMarquesMax, celles qui en partagent le plus.
constexpr double partMinDesMarques = 0.15;
constexpr std::size_t marquesMinDeCandidate = 3;
constexpr std::size_t candidatesParLesMarquesMax = 32;

// Les candidates de `s` (ses marques, s.sacs, encore non pesées) dans l'archive, de celle qui
// partage le plus de poids à celle qui en partage le moins. Le poids d'une marque est celui de
// sa rareté (rarete.hpp, à la puissance donnée) parmi les soumissions archivées et celles de
// la classe (`dansLaClasse` : une marque de s compte au moins s elle-même).
std::vector<Partage> candidatesParLesMarques(ArchivePassee& archive, const Soumission& s,
                                             double puissance, std::size_t dansLaClasse);

}  // namespace plagiat
