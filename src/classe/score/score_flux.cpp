#include "classe/score/score_flux.hpp"

#include <algorithm>
#include <utility>

namespace plagiat {

namespace {

// Les tuiles gardées : les plus longues, dans l'ordre où elles ont été posées à longueur
// égale (un tri stable par longueur décroissante, tronqué), sans trier les autres.
std::vector<Tuile> plusLongues(const std::vector<Tuile>& tuiles) {
  std::vector<Tuile> gardees;
  gardees.reserve(std::min(tuiles.size(), tuilesGardees) + 1);
  for (const Tuile& t : tuiles) {
    if (gardees.size() == tuilesGardees && gardees.back().longueur >= t.longueur) continue;
    auto place = gardees.end();
    while (place != gardees.begin() && (place - 1)->longueur < t.longueur) --place;
    gardees.insert(place, t);
    if (gardees.size() > tuilesGardees) gardees.pop_back();
  }
  return gardees;
}

// Le score d'un pavage et ses couvertures ; les tuiles gardées sont les plus longues.
ScoreFlux conclure(const Pavage& p, double couvertureA, double couvertureB) {
  ScoreFlux s;
  s.couvertureA = couvertureA;
  s.couvertureB = couvertureB;
  s.score = (2 * std::max(couvertureA, couvertureB) + std::min(couvertureA, couvertureB)) / 3;
  s.tuiles = plusLongues(p.tuiles);
  s.borne = p.borne;
  return s;
}

// Le poids des symboles que couvrent les tuiles, de chaque côté, sur le poids de tous. Les deux
// sommes avancent ensemble, chacune dans l'ordre des tuiles puis des symboles.
std::pair<double, double> couverturesPonderees(const Soumission& a, const Soumission& b,
                                               const std::vector<Tuile>& tuiles) {
  double couvertA = 0;
  double couvertB = 0;
  const float* const poidsA = a.poids.data();
  const float* const poidsB = b.poids.data();
  for (const Tuile& t : tuiles) {
    for (std::size_t k = 0; k < t.longueur; ++k) {
      couvertA += poidsA[t.debutA + k];
      couvertB += poidsB[t.debutB + k];
    }
  }
  return {a.poidsTotal > 0 ? couvertA / a.poidsTotal : 0,
          b.poidsTotal > 0 ? couvertB / b.poidsTotal : 0};
}

// Le score sur les parts de symboles couverts, sans poids.
ScoreFlux nonPese(std::span<const std::uint32_t> a, const IndexDesKgrammes& indexA,
                  std::span<const std::uint32_t> b, const IndexDesKgrammes& indexB,
                  bool hachagesExacts) {
  if (indexA.symboles == 0 || indexB.symboles == 0) return {};
  const Pavage p = paver(a, indexA, b, indexB, hachagesExacts);
  const double ca = static_cast<double>(p.couvertsA) / static_cast<double>(indexA.symboles);
  const double cb = static_cast<double>(p.couvertsB) / static_cast<double>(indexB.symboles);
  return conclure(p, ca, cb);
}

}  // namespace

ScoreFlux scorerFlux(std::span<const std::uint32_t> a, const IndexDesKgrammes& indexA,
                     std::span<const std::uint32_t> b, const IndexDesKgrammes& indexB) {
  return nonPese(a, indexA, b, indexB, false);
}

ScoreFlux scorerFlux(const Soumission& a, const Soumission& b, bool hachagesExacts) {
  ScoreFlux s;
  if (a.poids.empty() || b.poids.empty()) {
    s = nonPese(a.flux, a.index, b.flux, b.index, hachagesExacts);
  } else if (a.index.symboles > 0 && b.index.symboles > 0) {
    const Pavage p = paver(a.flux, a.index, b.flux, b.index, hachagesExacts);
    const auto [ca, cb] = couverturesPonderees(a, b, p.tuiles);
    s = conclure(p, ca, cb);
  }
  // Deux flux identiques : la copie entière, même quand toute la classe l'a rendue et que ses
  // suites n'y pèsent plus rien.
  if (a.index.symboles >= longueurMin && a.flux == b.flux) {
    s.couvertureA = s.couvertureB = s.score = 1;
  }
  return s;
}

}  // namespace plagiat
