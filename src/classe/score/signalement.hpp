// Les paires qu'un enseignant doit regarder : celles dont le score se détache de la classe.
// Une paire est signalée quand son score atteint scoreSignale, celui d'un écart moyen de
// margeSignalee à sa classe (combinaison.hpp) ; une paire presque entièrement commune l'atteint
// toujours. Les paires signalées sont les premières du classement.
#pragma once
#include <span>

#include "classe/score/combinaison.hpp"
#include "classe/score/comparaison.hpp"

namespace plagiat {

constexpr double scoreSignale = 0.5;

// Signale les paires qui atteignent scoreSignale, celles de l'archive comprises ; le rend.
double signaler(std::span<Paire> paires);

}  // namespace plagiat
