// Les paires qu'un enseignant doit regarder : celles dont le score se détache de la classe.
// Une paire est signalée quand son score atteint le seuil de signalement de sa classe : la
// médiane des scores de la classe plus margeSignalee écarts robustes (1,4826 fois l'écart
// absolu médian), mais au moins scorePlancher et au plus scoreCertain (une paire presque
// entièrement commune est signalée même dans une classe de trois, où un écart robuste ne veut
// rien dire). Le seuil ne dépend que des scores : les paires signalées sont les premières du
// classement.
#pragma once
#include <cstdint>
#include <span>

#include "classe/score/comparaison.hpp"

namespace plagiat {

constexpr double scorePlancher = 0.5;
constexpr double scoreCertain = 0.95;
constexpr double margeSignalee = 3;

// Le seuil de signalement d'une classe, de ses paires entre ses `dansLaClasse` premières
// soumissions (les suivantes, d'une archive des années passées, n'en sont que les candidates
// les plus proches : elles fausseraient la médiane).
double seuilDeSignalement(std::span<const Paire> paires, std::size_t dansLaClasse = SIZE_MAX);

// Signale les paires qui atteignent le seuil de la classe, celles de l'archive comprises, et
// rend ce seuil.
double signaler(std::span<Paire> paires, std::size_t dansLaClasse = SIZE_MAX);

}  // namespace plagiat
