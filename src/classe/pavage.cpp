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

std::uint64_t empreinte(const std::uint32_t* debut, std::size_t k) {
  std::uint64_t e = 0;
  for (std::size_t i = 0; i < k; ++i) e = melanger(e ^ debut[i]);
  return e;
}

// Pour chaque position j, si le k-gramme qui y commence ne contient aucune barrière.
std::vector<bool> sansBarriere(std::span<const std::uint32_t> flux, std::size_t k) {
  std::vector<bool> libres(flux.size() - k + 1);
  std::size_t depuis = 0;  // symboles sans barrière jusqu'à la position courante comprise
  for (std::size_t j = 0; j < flux.size(); ++j) {
    depuis = flux[j] == barriere ? 0 : depuis + 1;
    if (j + 1 >= k) libres[j + 1 - k] = depuis >= k;
  }
  return libres;
}

}  // namespace

IndexDesGraines indexer(std::span<const std::uint32_t> flux, std::size_t k) {
  IndexDesGraines index;
  index.k = k;
  index.symboles = static_cast<std::size_t>(
      flux.size() - static_cast<std::size_t>(std::count(flux.begin(), flux.end(), barriere)));
  if (flux.size() < k) return index;
  const std::size_t n = flux.size() - k + 1;
  index.empreintes.resize(n);
  for (std::size_t j = 0; j < n; ++j) index.empreintes[j] = empreinte(flux.data() + j, k);
  index.libres = sansBarriere(flux, k);
  // Rangées par empreinte, puis par k-gramme (deux k-grammes peuvent partager une
  // empreinte), puis par position.
  for (std::size_t j = 0; j < n; ++j) {
    if (index.libres[j]) index.positions.push_back(static_cast<std::uint32_t>(j));
  }
  std::sort(index.positions.begin(), index.positions.end(), [&](std::uint32_t x, std::uint32_t y) {
    if (index.empreintes[x] != index.empreintes[y]) {
      return index.empreintes[x] < index.empreintes[y];
    }
    const auto kx = flux.subspan(x, k);
    const auto ky = flux.subspan(y, k);
    if (!std::equal(kx.begin(), kx.end(), ky.begin())) {
      return std::lexicographical_compare(kx.begin(), kx.end(), ky.begin(), ky.end());
    }
    return x < y;
  });
  const std::size_t nbPositions = index.positions.size();
  for (std::size_t debut = 0; debut < nbPositions;) {
    std::size_t fin = debut + 1;
    while (fin < nbPositions &&
           index.empreintes[index.positions[fin]] == index.empreintes[index.positions[debut]]) {
      ++fin;
    }
    index.distinctes.push_back(index.empreintes[index.positions[debut]]);
    index.plages.emplace_back(static_cast<std::uint32_t>(debut), static_cast<std::uint32_t>(fin));
    debut = fin;
  }
  return index;
}

Pavage paver(std::span<const std::uint32_t> a, const IndexDesGraines& indexA,
             std::span<const std::uint32_t> b, const IndexDesGraines& indexB) {
  Pavage pavage;
  const std::size_t la = a.size();
  const std::size_t lb = b.size();
  const std::size_t k = indexA.k;
  if (la < k || lb < k) return pavage;
  // Sur 32 bits : les positions d'un flux le sont déjà dans son index.
  struct Candidate {
    std::uint32_t longueur, i, j;
  };
  std::vector<Candidate> candidates;
  std::uint64_t travail = 0;
  // Les candidates d'une graine de a, en i, dont les occurrences dans b sont [debut, fin).
  const auto essayer = [&](std::size_t i, const std::uint32_t* debut, const std::uint32_t* fin) {
    if (static_cast<std::size_t>(fin - debut) > graineMax) {
      // Les graineMax occurrences à partir de graineMax / 2 avant la position proportionnelle.
      const auto cible = static_cast<std::uint32_t>(std::uint64_t{i} * lb / la);
      const auto c = static_cast<std::size_t>(std::lower_bound(debut, fin, cible) - debut);
      const std::size_t premier = c > graineMax / 2 ? c - graineMax / 2 : 0;
      const auto n = static_cast<std::size_t>(fin - debut);
      fin = debut + std::min(n, premier + graineMax);
      debut += std::min(n, premier);
    }
    for (const std::uint32_t* p = debut; p != fin; ++p) {
      const std::size_t j = *p;
      // Pas le début d'une suite maximale.
      if (i > 0 && j > 0 && a[i - 1] == b[j - 1] && a[i - 1] != barriere) continue;
      std::size_t longueur = k;
      while (i + longueur < la && j + longueur < lb && a[i + longueur] == b[j + longueur] &&
             a[i + longueur] != barriere) {
        ++longueur;
      }
      candidates.push_back({static_cast<std::uint32_t>(longueur), static_cast<std::uint32_t>(i),
                            static_cast<std::uint32_t>(j)});
      travail += longueur;
    }
  };
  // Les empreintes communes, puis dans chacune les k-grammes égaux : les positions de chaque
  // index y sont rangées par k-gramme, puis croissantes.
  const auto kgramme = [k](std::span<const std::uint32_t> flux, std::uint32_t position) {
    return flux.subspan(position, k);
  };
  const auto inferieur = [](std::span<const std::uint32_t> x, std::span<const std::uint32_t> y) {
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
  };
  std::size_t ea = 0, eb = 0;
  while (ea < indexA.distinctes.size() && eb < indexB.distinctes.size() && !pavage.borne) {
    if (indexA.distinctes[ea] != indexB.distinctes[eb]) {
      ++(indexA.distinctes[ea] < indexB.distinctes[eb] ? ea : eb);
      continue;
    }
    const std::uint32_t* pa = indexA.positions.data() + indexA.plages[ea].first;
    const std::uint32_t* finA = indexA.positions.data() + indexA.plages[ea].second;
    const std::uint32_t* pb = indexB.positions.data() + indexB.plages[eb].first;
    const std::uint32_t* finB = indexB.positions.data() + indexB.plages[eb].second;
    while (pa != finA && pb != finB) {
      const auto ga = kgramme(a, *pa);
      const auto gb = kgramme(b, *pb);
      const std::uint32_t* groupeA = pa;
      while (groupeA != finA && std::equal(ga.begin(), ga.end(), kgramme(a, *groupeA).begin())) {
        ++groupeA;
      }
      const std::uint32_t* groupeB = pb;
      while (groupeB != finB && std::equal(gb.begin(), gb.end(), kgramme(b, *groupeB).begin())) {
        ++groupeB;
      }
      if (inferieur(ga, gb)) {
        pa = groupeA;
      } else if (inferieur(gb, ga)) {
        pb = groupeB;
      } else {
        for (; pa != groupeA; ++pa) essayer(*pa, pb, groupeB);
        pb = groupeB;
      }
    }
    ++ea;
    ++eb;
    pavage.borne = travail > travailMaxDuPavage;
  }
  // De la plus longue à la plus courte, puis par i et j : deux tris stables en comptant, par i
  // (les candidates d'un même i naissent ensemble, par j croissant), puis par longueur.
  std::vector<Candidate> rangees(candidates.size());
  const auto ranger = [&](std::size_t nbCles, const auto& cle) {
    std::vector<std::size_t> places(nbCles + 1, 0);
    for (const Candidate& c : candidates) ++places[cle(c) + 1];
    for (std::size_t l = 1; l < places.size(); ++l) places[l] += places[l - 1];
    for (const Candidate& c : candidates) rangees[places[cle(c)]++] = c;
    candidates.swap(rangees);
  };
  std::uint32_t plusLongue = 0;
  for (const Candidate& c : candidates) plusLongue = std::max(plusLongue, c.longueur);
  ranger(la, [](const Candidate& c) { return c.i; });
  ranger(plusLongue + 1, [&](const Candidate& c) { return plusLongue - c.longueur; });
  rangees = {};
  std::vector<std::uint8_t> marquesA(la, 0);
  std::vector<std::uint8_t> marquesB(lb, 0);
  for (const Candidate& c : candidates) {
    std::size_t libres = 0;
    for (std::size_t t = 0; t <= c.longueur; ++t) {
      if (t < c.longueur && !marquesA[c.i + t] && !marquesB[c.j + t]) {
        ++libres;
        continue;
      }
      if (libres >= k) {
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
