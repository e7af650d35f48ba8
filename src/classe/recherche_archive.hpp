// Les soumissions archivées qu'il vaut la peine de comparer à une soumission : celles qui
// partagent avec elle des empreintes vannées. Une empreinte que beaucoup de soumissions ont
// (le modèle, une tournure de cours) ne propose personne : le poids de rareté (rarete.hpp)
// la compterait pour presque rien dans le score.
#pragma once
#include <cstddef>
#include <vector>

#include "archive_passee.hpp"
#include "rarete.hpp"
#include "soumission.hpp"

namespace plagiat {

// Le poids de rareté sous lequel une empreinte ne propose plus de candidate.
constexpr double poidsMinDeRecherche = 0.25;

// Le nombre de soumissions au-delà duquel un k-gramme pèse moins que poidsMinDeRecherche
// parmi `soumissions` (la classe et l'archive ensemble), au moins 2 : racine de 2n pour la
// puissance 2.
std::size_t frequenceMaxDeRecherche(std::size_t soumissions, double puissance = puissanceDeRarete);

// Une soumission dont moins d'empreintes que cela sont rares (faite de tournures que toutes
// ont : un exercice très court, du code distribué) cherche aussi par ses moins fréquentes,
// qu'au plus plafondDeRecherche fois frequenceMax soumissions archivées ont.
constexpr std::size_t empreintesAuMoins = 32;
constexpr std::size_t plafondDeRecherche = 8;
// Au plus autant de candidates par soumission : celles qui partagent le plus d'empreintes.
constexpr std::size_t candidatesMax = 200;

// Les soumissions archivées qui partagent avec `s` au moins une de ses empreintes vannées
// (aux paramètres de l'archive) qu'au plus `frequenceMax` soumissions archivées ont, ou à
// défaut de ses empreintesAuMoins moins fréquentes, avec le nombre de ces empreintes, de celle
// qui en partage le plus à celle qui en partage le moins.
std::vector<Partage> candidatesDansLArchive(ArchivePassee& archive, const Soumission& s,
                                            std::size_t frequenceMax);

}  // namespace plagiat
