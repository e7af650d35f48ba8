#include "classe/score/groupes.hpp"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <unordered_map>

namespace plagiat {

namespace {

std::uint64_t cle(std::size_t a, std::size_t b) {
  return (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

}  // namespace

std::vector<Groupe> grouper(std::span<const Paire> paires, std::size_t n) {
  // Les paires signalées, de la plus forte à la plus faible, et le rang de chacune.
  std::vector<std::size_t> ordre;
  std::unordered_map<std::uint64_t, std::size_t> rangDe;
  for (std::size_t k = 0; k < paires.size(); ++k) {
    if (!paires[k].signalee) continue;
    ordre.push_back(k);
    rangDe.emplace(cle(paires[k].a, paires[k].b), k);
  }
  std::stable_sort(ordre.begin(), ordre.end(),
                   [&](std::size_t x, std::size_t y) { return paires[x].score > paires[y].score; });
  // Chaque soumission seule d'abord ; deux groupes se réunissent quand toutes leurs paires sont
  // signalées. Le groupe d'une soumission est celui de son représentant.
  std::vector<std::size_t> groupeDe(n);
  std::iota(groupeDe.begin(), groupeDe.end(), std::size_t{0});
  std::vector<std::vector<std::size_t>> membres(n);
  for (std::size_t s = 0; s < n; ++s) membres[s] = {s};
  std::vector<std::size_t> premierLien(n, SIZE_MAX);  // le rang du lien qui l'a fait
  for (const std::size_t k : ordre) {
    const std::size_t ga = groupeDe[paires[k].a], gb = groupeDe[paires[k].b];
    if (ga == gb) continue;
    bool complet = true;
    for (const std::size_t x : membres[ga]) {
      for (const std::size_t y : membres[gb]) {
        if (!rangDe.contains(cle(x, y))) {
          complet = false;
          break;
        }
      }
      if (!complet) break;
    }
    if (!complet) continue;
    const std::size_t garde = membres[ga].size() >= membres[gb].size() ? ga : gb;
    const std::size_t fondu = garde == ga ? gb : ga;
    for (const std::size_t y : membres[fondu]) groupeDe[y] = garde;
    membres[garde].insert(membres[garde].end(), membres[fondu].begin(), membres[fondu].end());
    membres[fondu].clear();
    premierLien[garde] = std::min({premierLien[garde], premierLien[fondu], k});
  }
  // Les groupes de plus d'une soumission, dans l'ordre de leur lien le plus fort (son rang).
  std::vector<std::size_t> faits;
  for (std::size_t g = 0; g < n; ++g) {
    if (membres[g].size() > 1) faits.push_back(g);
  }
  std::sort(faits.begin(), faits.end(),
            [&](std::size_t x, std::size_t y) { return premierLien[x] < premierLien[y]; });
  std::vector<Groupe> groupes;
  for (const std::size_t g : faits) {
    Groupe x;
    x.membres = membres[g];
    std::sort(x.membres.begin(), x.membres.end());
    for (std::size_t i = 0; i < x.membres.size(); ++i) {
      for (std::size_t j = i + 1; j < x.membres.size(); ++j) {
        x.liens.push_back(rangDe.at(cle(x.membres[i], x.membres[j])));
      }
    }
    std::sort(x.liens.begin(), x.liens.end());
    x.signalees = x.liens.size();
    groupes.push_back(std::move(x));
  }
  return groupes;
}

}  // namespace plagiat
