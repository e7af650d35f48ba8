/*
 * Compares k-grams symbol by symbol, without any hash, to tile two streams greedily. A first pass
 * over a collects candidates from the windows that libre and egaux accept. A stable sort then puts
 * the longest first, and a last pass lays whatever parts of them are still free, so a symbol
 * belongs to at most one tile.
 */
#include "classe/score/pavage_reference.hpp"

#include <algorithm>
#include <vector>

namespace plagiat {

namespace {

// Requires debut + k <= flux.size(); the callers' loop bounds ensure it.
bool libre(std::span<const std::uint32_t> flux, std::size_t debut, std::size_t k) {
  return std::find(flux.begin() + static_cast<std::ptrdiff_t>(debut),
                   flux.begin() + static_cast<std::ptrdiff_t>(debut + k),
                   barriere) == flux.begin() + static_cast<std::ptrdiff_t>(debut + k);
}

bool egaux(std::span<const std::uint32_t> a, std::size_t i, std::span<const std::uint32_t> b,
           std::size_t j, std::size_t k) {
  return std::equal(a.begin() + static_cast<std::ptrdiff_t>(i),
                    a.begin() + static_cast<std::ptrdiff_t>(i + k),
                    b.begin() + static_cast<std::ptrdiff_t>(j));
}

}  // namespace

Pavage paverSimplement(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b,
                       std::size_t k) {
  Pavage pavage;
  const std::size_t la = a.size();
  const std::size_t lb = b.size();
  if (la < k || lb < k) return pavage;
  std::vector<Tuile> candidates;
  for (std::size_t i = 0; i + k <= la; ++i) {
    if (!libre(a, i, k)) continue;
    std::vector<std::size_t> occurrences;
    for (std::size_t j = 0; j + k <= lb; ++j) {
      if (libre(b, j, k) && egaux(a, i, b, j, k)) occurrences.push_back(j);
    }
    std::size_t premier = 0;
    std::size_t dernier = occurrences.size();
    if (occurrences.size() > occurrencesMax) {
      const std::size_t cible = static_cast<std::uint32_t>(std::uint64_t{i} * lb / la);
      const auto c = static_cast<std::size_t>(
          std::lower_bound(occurrences.begin(), occurrences.end(), cible) - occurrences.begin());
      // c is the rank of the first occurrence at or after cible. With 100 occurrences and c = 60,
      // ranks 40 to 79 are tried. Near the end the window is cut, not shifted: c = 100 leaves only
      // 80 to 99.
      premier = std::min(occurrences.size(), c > occurrencesMax / 2 ? c - occurrencesMax / 2 : 0);
      dernier = std::min(occurrences.size(), premier + occurrencesMax);
    }
    for (std::size_t o = premier; o < dernier; ++o) {
      const std::size_t j = occurrences[o];
      // Equal symbols just before mean the run starts earlier. This comes after the window is
      // chosen, so skipped occurrences still use up places in it.
      if (i > 0 && j > 0 && a[i - 1] == b[j - 1] && a[i - 1] != barriere) continue;
      std::size_t longueur = k;
      while (i + longueur < la && j + longueur < lb && a[i + longueur] == b[j + longueur] &&
             a[i + longueur] != barriere) {
        ++longueur;
      }
      candidates.push_back({i, j, longueur});
    }
  }
  // Nées par i puis j croissants : un tri stable par longueur suffit.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Tuile& x, const Tuile& y) { return x.longueur > y.longueur; });
  std::vector<bool> prisA(la, false);
  std::vector<bool> prisB(lb, false);
  for (const Tuile& c : candidates) {
    std::size_t t = 0;
    while (t < c.longueur) {
      std::size_t fin = t;
      while (fin < c.longueur && !prisA[c.debutA + fin] && !prisB[c.debutB + fin]) ++fin;
      if (fin - t >= k) {
        for (std::size_t u = t; u < fin; ++u) prisA[c.debutA + u] = prisB[c.debutB + u] = true;
        pavage.tuiles.push_back({c.debutA + t, c.debutB + t, fin - t});
        pavage.couvertsA += fin - t;
        pavage.couvertsB += fin - t;
      }
      // fin is the end or a taken symbol, so it can be skipped. With k = 9, length 30 and offset
      // 10 taken, tiles of 10 and 19 result.
      t = fin + 1;
    }
  }
  // borne stays false here, as no work limit applies.
  return pavage;
}

}  // namespace plagiat
