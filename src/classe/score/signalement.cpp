/*
 * Recomputes every pair's flag from its score, threshold included.
 */
#include "classe/score/signalement.hpp"

namespace plagiat {

double signaler(std::span<Paire> paires) {
  for (Paire& p : paires) p.signalee = p.score >= scoreSignale;
  return scoreSignale;
}

}  // namespace plagiat
