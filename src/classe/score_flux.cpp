#include "score_flux.hpp"

#include <algorithm>

namespace plagiat {

ScoreFlux scorerFlux(std::span<const std::uint32_t> a, const IndexDesGraines& indexA,
                     std::span<const std::uint32_t> b, const IndexDesGraines& indexB) {
  ScoreFlux s;
  if (a.empty() || b.empty()) return s;
  Pavage p = paver(a, indexA, b, indexB);
  s.couvertureA = static_cast<double>(p.couvertsA) / static_cast<double>(a.size());
  s.couvertureB = static_cast<double>(p.couvertsB) / static_cast<double>(b.size());
  s.score = (s.couvertureA + s.couvertureB) / 2;
  std::stable_sort(p.tuiles.begin(), p.tuiles.end(),
                   [](const Tuile& x, const Tuile& y) { return x.longueur > y.longueur; });
  if (p.tuiles.size() > tuilesGardees) p.tuiles.resize(tuilesGardees);
  s.tuiles = std::move(p.tuiles);
  s.borne = p.borne;
  return s;
}

ScoreFlux scorerFlux(const Soumission& a, const Soumission& b) {
  return scorerFlux(a.flux, a.graines, b.flux, b.graines);
}

}  // namespace plagiat
