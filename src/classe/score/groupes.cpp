#include "classe/score/groupes.hpp"

#include <algorithm>
#include <numeric>

namespace plagiat {

std::vector<Groupe> grouper(std::span<const Paire> paires, std::size_t n) {
  // Union des composantes, les paires prises de la plus forte à la plus faible : une paire qui
  // joint deux composantes est un lien de l'arbre couvrant de plus hauts scores (Kruskal).
  std::vector<std::size_t> parent(n);
  std::iota(parent.begin(), parent.end(), std::size_t{0});
  const auto racine = [&](std::size_t x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  std::vector<std::size_t> ordre(paires.size());
  std::iota(ordre.begin(), ordre.end(), std::size_t{0});
  std::stable_sort(ordre.begin(), ordre.end(),
                   [&](std::size_t x, std::size_t y) { return paires[x].score > paires[y].score; });
  std::vector<std::size_t> liens;
  for (const std::size_t k : ordre) {
    const Paire& p = paires[k];
    if (!p.signalee) continue;
    const std::size_t ra = racine(p.a), rb = racine(p.b);
    if (ra == rb) continue;
    parent[std::max(ra, rb)] = std::min(ra, rb);
    liens.push_back(k);
  }
  // Chaque composante de plus d'une soumission, numérotée dans l'ordre de son lien le plus fort.
  std::vector<std::size_t> numero(n, SIZE_MAX);
  std::vector<Groupe> groupes;
  for (const std::size_t k : liens) {
    const std::size_t r = racine(paires[k].a);
    if (numero[r] == SIZE_MAX) {
      numero[r] = groupes.size();
      groupes.emplace_back();
    }
    groupes[numero[r]].liens.push_back(k);
  }
  for (std::size_t s = 0; s < n; ++s) {
    const std::size_t r = racine(s);
    if (numero[r] != SIZE_MAX) groupes[numero[r]].membres.push_back(s);
  }
  for (const Paire& p : paires) {
    if (p.signalee) ++groupes[numero[racine(p.a)]].signalees;
  }
  return groupes;
}

}  // namespace plagiat
