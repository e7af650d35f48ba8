/*
 * Scores two fluxes by tiling one with the other and measuring the share of each that the tiles
 * cover. Coverage counts symbols, or sums their weights when both submissions have them; conclure
 * then blends the two shares and keeps the longest tiles.
 */
#include "score_flux.hpp"

#include <algorithm>

namespace plagiat {

namespace {

// Le score d'un pavage et ses couvertures ; les tuiles gardées sont les plus longues.
ScoreFlux conclure(Pavage p, double couvertureA, double couvertureB) {
  ScoreFlux s;
  s.couvertureA = couvertureA;
  s.couvertureB = couvertureB;
  // The better covered side counts double: 0.9 and 0.3 give (1.8 + 0.3) / 3 = 0.7.
  s.score = (2 * std::max(couvertureA, couvertureB) + std::min(couvertureA, couvertureB)) / 3;
  std::stable_sort(p.tuiles.begin(), p.tuiles.end(),
                   [](const Tuile& x, const Tuile& y) { return x.longueur > y.longueur; });
  // Drops tiles, so coverages must be computed before this call, on the full list.
  if (p.tuiles.size() > tuilesGardees) p.tuiles.resize(tuilesGardees);
  s.tuiles = std::move(p.tuiles);
  s.borne = p.borne;
  return s;
}

// Le poids des symboles que couvrent les tuiles, d'un côté, sur le poids de tous.
template <class Debut>
double couverturePonderee(const std::vector<float>& poids, double total,
                          const std::vector<Tuile>& tuiles, Debut debut) {
  if (total <= 0) return 0;
  double couvert = 0;
  for (const Tuile& t : tuiles) {
    const std::size_t d = debut(t);
    // Weights are indexed by position in the flux, so poids needs one entry per symbol.
    for (std::size_t k = d; k < d + t.longueur; ++k) couvert += poids[k];
  }
  return couvert / total;
}

}  // namespace

ScoreFlux scorerFlux(std::span<const std::uint32_t> a, const IndexDesGraines& indexA,
                     std::span<const std::uint32_t> b, const IndexDesGraines& indexB) {
  if (indexA.symboles == 0 || indexB.symboles == 0) return {};
  Pavage p = paver(a, indexA, b, indexB);
  const double ca = static_cast<double>(p.couvertsA) / static_cast<double>(indexA.symboles);
  const double cb = static_cast<double>(p.couvertsB) / static_cast<double>(indexB.symboles);
  return conclure(std::move(p), ca, cb);
}

ScoreFlux scorerFlux(const Soumission& a, const Soumission& b) {
  // One side without weights is enough to fall back to plain counts for both, so the two coverages
  // stay on the same scale.
  if (a.poids.empty() || b.poids.empty()) return scorerFlux(a.flux, a.graines, b.flux, b.graines);
  if (a.graines.symboles == 0 || b.graines.symboles == 0) return {};
  Pavage p = paver(a.flux, a.graines, b.flux, b.graines);
  const double ca =
      couverturePonderee(a.poids, a.poidsTotal, p.tuiles, [](const Tuile& t) { return t.debutA; });
  const double cb =
      couverturePonderee(b.poids, b.poidsTotal, p.tuiles, [](const Tuile& t) { return t.debutB; });
  return conclure(std::move(p), ca, cb);
}

}  // namespace plagiat
