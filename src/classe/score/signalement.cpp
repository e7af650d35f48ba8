#include "classe/score/signalement.hpp"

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

// Le seuil d'une classe de médiane m et de cet écart absolu médian.
double seuil(double m, double ecartAbsoluMedian) {
  const double ecart = 1.4826 * ecartAbsoluMedian;
  return std::min(scoreCertain, std::max(scorePlancher, m + margeSignalee * ecart));
}

// La même médiane et le même écart absolu médian, sur des paires déjà rangées par score
// décroissant, sans copier leurs scores : une classe de 5 000 en aurait 100 Mo de plus. Les
// écarts au-dessus de la médiane croissent en remontant le classement, ceux d'en dessous en le
// descendant ; les fusionner donne les écarts dans l'ordre.
double seuilDesRangees(std::span<const Paire> paires, std::size_t dansLaClasse) {
  const auto dedans = [&](std::size_t q) { return paires[q].b < dansLaClasse; };
  std::size_t n = 0;
  for (std::size_t q = 0; q < paires.size(); ++q) n += dedans(q);
  if (n == 0) return seuil(0, 0);
  // L'indice de la paire de la classe de rang r par score croissant (0 : le plus petit), la
  // (n - 1 - r)-ième de la classe dans le classement.
  const auto aRebours = [&](std::size_t r) {
    std::size_t vues = 0;
    for (std::size_t q = 0; q < paires.size(); ++q) {
      if (!dedans(q)) continue;
      if (vues++ == n - 1 - r) return q;
    }
    return paires.size();
  };
  const std::size_t milieu = aRebours(n / 2);
  const double m = n % 2 == 1 ? paires[milieu].score
                              : (paires[milieu].score + paires[aRebours(n / 2 - 1)].score) / 2;
  // Deux curseurs partis de la frontière entre les scores >= m et les autres : `haut` remonte
  // le classement, `bas` le descend ; chaque pas prend le plus petit des deux écarts.
  std::size_t finHaut = 0;  // les paires [0, finHaut) ont un score >= m
  while (finHaut < paires.size() && paires[finHaut].score >= m) ++finHaut;
  std::size_t haut = finHaut;  // la prochaine au-dessus est avant `haut`
  std::size_t bas = finHaut;   // la prochaine en dessous est à partir de `bas`
  const auto prochaineHaute = [&]() -> std::size_t {
    while (haut > 0 && !dedans(haut - 1)) --haut;
    return haut;
  };
  const auto prochaineBasse = [&]() -> std::size_t {
    while (bas < paires.size() && !dedans(bas)) ++bas;
    return bas;
  };
  double precedent = 0;
  double courant = 0;
  for (std::size_t r = 0; r <= n / 2; ++r) {
    const bool avecHaute = prochaineHaute() > 0;
    const bool avecBasse = prochaineBasse() < paires.size();
    const double ecartHaut = avecHaute ? std::abs(paires[haut - 1].score - m) : 0;
    const double ecartBas = avecBasse ? std::abs(paires[bas].score - m) : 0;
    precedent = courant;
    if (avecHaute && (!avecBasse || ecartHaut <= ecartBas)) {
      courant = ecartHaut;
      --haut;
    } else {
      courant = ecartBas;
      ++bas;
    }
  }
  const double ecartAbsoluMedian = n % 2 == 1 ? courant : (courant + precedent) / 2;
  return seuil(m, ecartAbsoluMedian);
}

}  // namespace

double seuilDeSignalement(std::span<const Paire> paires, std::size_t dansLaClasse) {
  const bool rangees =
      std::is_sorted(paires.begin(), paires.end(),
                     [](const Paire& x, const Paire& y) { return x.score > y.score; });
  if (rangees) return seuilDesRangees(paires, dansLaClasse);
  std::vector<double> scores;
  scores.reserve(paires.size());
  for (const Paire& p : paires) {
    if (p.b < dansLaClasse) scores.push_back(p.score);
  }
  const double m = mediane(scores);
  // L'ordre des scores ne compte plus : leurs écarts à la médiane prennent leur place.
  for (double& s : scores) s = std::abs(s - m);
  return seuil(m, mediane(scores));
}

double signaler(std::span<Paire> paires, std::size_t dansLaClasse) {
  const double seuil = seuilDeSignalement(paires, dansLaClasse);
  for (Paire& p : paires) p.signalee = p.score >= seuil;
  return seuil;
}

}  // namespace plagiat
