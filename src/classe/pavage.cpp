#include "pavage.hpp"

#include <algorithm>

namespace plagiat {

namespace {

// L'empreinte d'un k-gramme : ses codes mêlés deux à deux (splitmix64).
std::uint64_t melanger(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

std::uint64_t empreinte(const std::uint32_t* k) {
  std::uint64_t e = 0;
  for (std::size_t i = 0; i < longueurMin; ++i) e = melanger(e ^ k[i]);
  return e;
}

}  // namespace

IndexDesGraines indexer(std::span<const std::uint32_t> flux) {
  IndexDesGraines index;
  if (flux.size() < longueurMin) return index;
  const std::size_t n = flux.size() - longueurMin + 1;
  index.empreintes.resize(n);
  for (std::size_t j = 0; j < n; ++j) index.empreintes[j] = empreinte(flux.data() + j);
  // Rangées par empreinte, puis par k-gramme (deux k-grammes peuvent partager une
  // empreinte), puis par position.
  index.positions.resize(n);
  for (std::size_t j = 0; j < n; ++j) index.positions[j] = static_cast<std::uint32_t>(j);
  std::sort(index.positions.begin(), index.positions.end(), [&](std::uint32_t x, std::uint32_t y) {
    if (index.empreintes[x] != index.empreintes[y]) {
      return index.empreintes[x] < index.empreintes[y];
    }
    const auto kx = flux.subspan(x, longueurMin);
    const auto ky = flux.subspan(y, longueurMin);
    if (!std::equal(kx.begin(), kx.end(), ky.begin())) {
      return std::lexicographical_compare(kx.begin(), kx.end(), ky.begin(), ky.end());
    }
    return x < y;
  });
  for (std::size_t k = 0; k < n;) {
    std::size_t fin = k + 1;
    while (fin < n &&
           index.empreintes[index.positions[fin]] == index.empreintes[index.positions[k]]) {
      ++fin;
    }
    index.parEmpreinte[index.empreintes[index.positions[k]]] = {static_cast<std::uint32_t>(k),
                                                                static_cast<std::uint32_t>(fin)};
    k = fin;
  }
  return index;
}

Pavage paver(std::span<const std::uint32_t> a, const IndexDesGraines& indexA,
             std::span<const std::uint32_t> b, const IndexDesGraines& indexB) {
  Pavage pavage;
  const std::size_t la = a.size();
  const std::size_t lb = b.size();
  if (la < longueurMin || lb < longueurMin) return pavage;
  struct Candidate {
    std::size_t longueur, i, j;
  };
  std::vector<Candidate> candidates;
  std::uint64_t travail = 0;
  for (std::size_t i = 0; i + longueurMin <= la && !pavage.borne; ++i) {
    const auto trouve = indexB.parEmpreinte.find(indexA.empreintes[i]);
    if (trouve == indexB.parEmpreinte.end()) continue;
    // Les positions de ce k-gramme-ci parmi celles de même empreinte, rangées par k-gramme.
    const std::uint32_t* graine = a.data() + i;
    const auto avantGraine = [&](std::uint32_t position, const std::uint32_t* k) {
      return std::lexicographical_compare(b.data() + position, b.data() + position + longueurMin, k,
                                          k + longueurMin);
    };
    const auto apresGraine = [&](const std::uint32_t* k, std::uint32_t position) {
      return std::lexicographical_compare(k, k + longueurMin, b.data() + position,
                                          b.data() + position + longueurMin);
    };
    auto debut =
        std::lower_bound(indexB.positions.begin() + trouve->second.first,
                         indexB.positions.begin() + trouve->second.second, graine, avantGraine);
    auto finGraine = std::upper_bound(debut, indexB.positions.begin() + trouve->second.second,
                                      graine, apresGraine);
    if (debut == finGraine) continue;
    if (static_cast<std::size_t>(finGraine - debut) > graineMax) {
      // Les graineMax occurrences à partir de graineMax / 2 avant la position proportionnelle.
      const auto cible = static_cast<std::uint32_t>(std::uint64_t{i} * lb / la);
      const auto c = static_cast<std::size_t>(std::lower_bound(debut, finGraine, cible) - debut);
      const std::size_t premier = c > graineMax / 2 ? c - graineMax / 2 : 0;
      const auto n = static_cast<std::size_t>(finGraine - debut);
      finGraine = debut + static_cast<std::ptrdiff_t>(std::min(n, premier + graineMax));
      debut += static_cast<std::ptrdiff_t>(std::min(n, premier));
    }
    for (auto p = debut; p != finGraine; ++p) {
      const std::size_t j = *p;
      if (i > 0 && j > 0 && a[i - 1] == b[j - 1]) continue;  // pas le début d'une suite maximale
      std::size_t longueur = longueurMin;
      while (i + longueur < la && j + longueur < lb && a[i + longueur] == b[j + longueur]) {
        ++longueur;
      }
      candidates.push_back({longueur, i, j});
      travail += longueur;
    }
    pavage.borne = travail > travailMaxDuPavage;
  }
  // De la plus longue à la plus courte, puis par i et j : les candidates naissent déjà dans
  // l'ordre de i puis de j, un tri stable par longueur suffit, en comptant.
  std::size_t plusLongue = 0;
  for (const Candidate& c : candidates) plusLongue = std::max(plusLongue, c.longueur);
  std::vector<std::size_t> places(plusLongue + 2, 0);
  for (const Candidate& c : candidates) ++places[plusLongue - c.longueur + 1];
  for (std::size_t l = 1; l < places.size(); ++l) places[l] += places[l - 1];
  std::vector<Candidate> rangees(candidates.size());
  for (const Candidate& c : candidates) rangees[places[plusLongue - c.longueur]++] = c;
  candidates = std::move(rangees);
  std::vector<std::uint8_t> marquesA(la, 0);
  std::vector<std::uint8_t> marquesB(lb, 0);
  for (const Candidate& c : candidates) {
    std::size_t libres = 0;
    for (std::size_t t = 0; t <= c.longueur; ++t) {
      if (t < c.longueur && !marquesA[c.i + t] && !marquesB[c.j + t]) {
        ++libres;
        continue;
      }
      if (libres >= longueurMin) {
        const std::size_t s = t - libres;
        for (std::size_t u = s; u < t; ++u) marquesA[c.i + u] = marquesB[c.j + u] = 1;
        pavage.tuiles.push_back({c.i + s, c.j + s, libres});
        pavage.couvertsA += libres;
        pavage.couvertsB += libres;
      }
      libres = 0;
    }
  }
  return pavage;
}

}  // namespace plagiat
