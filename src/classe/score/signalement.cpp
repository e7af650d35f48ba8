#include "classe/score/signalement.hpp"

#include <algorithm>

namespace plagiat {

double seuilDeSignalement(const Echelles& e) {
  return std::clamp(scoreDeLEcart(margeSignalee, e), scorePlancher, scoreCertain);
}

double signaler(std::span<Paire> paires, const Echelles& e) {
  const double seuil = seuilDeSignalement(e);
  for (Paire& p : paires) p.signalee = p.score >= seuil;
  return seuil;
}

}  // namespace plagiat
