#include "signalement.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace plagiat {

namespace {

// La médiane de `v`, qu'elle range en partie : une classe de 5 000 en a 12,5 millions.
double mediane(std::vector<double>& v) {
  if (v.empty()) return 0;
  const auto milieu = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), milieu, v.end());
  if (v.size() % 2 == 1) return *milieu;
  return (*milieu + *std::max_element(v.begin(), milieu)) / 2;
}

}  // namespace

double seuilDeSignalement(std::span<const Paire> paires, std::size_t dansLaClasse) {
  std::vector<double> scores;
  scores.reserve(paires.size());
  for (const Paire& p : paires) {
    if (p.b < dansLaClasse) scores.push_back(p.score);
  }
  const double m = mediane(scores);
  // L'ordre des scores ne compte plus : leurs écarts à la médiane prennent leur place.
  for (double& s : scores) s = std::abs(s - m);
  const double ecart = 1.4826 * mediane(scores);
  return std::min(scoreCertain, std::max(scorePlancher, m + margeSignalee * ecart));
}

double signaler(std::span<Paire> paires, std::size_t dansLaClasse) {
  const double seuil = seuilDeSignalement(paires, dansLaClasse);
  for (Paire& p : paires) p.signalee = p.score >= seuil;
  return seuil;
}

}  // namespace plagiat
