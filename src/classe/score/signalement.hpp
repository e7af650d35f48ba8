// Les paires qu'un enseignant doit regarder : celles dont le score se détache de la classe.
// Une paire est signalée quand son score atteint le seuil de signalement de sa classe : le
// pavage médian de la classe plus margeSignalee de ses écarts robustes (combinaison.hpp), soit
// un écart moyen d'au moins margeSignalee, mais au moins scorePlancher et au plus scoreCertain
// (une paire presque entièrement commune est signalée même dans une classe de trois, où un
// écart robuste ne veut rien dire). Les paires signalées sont les premières du classement.
#pragma once
#include <span>

#include "classe/score/combinaison.hpp"
#include "classe/score/comparaison.hpp"

namespace plagiat {

constexpr double scorePlancher = 0.5;
constexpr double margeSignalee = 6;

// Le seuil de signalement d'une classe de ces échelles.
double seuilDeSignalement(const Echelles& echelles);

// Signale les paires qui atteignent le seuil de la classe, celles de l'archive comprises, et
// rend ce seuil.
double signaler(std::span<Paire> paires, const Echelles& echelles);

}  // namespace plagiat
