/*
 * Builds bags of hashed traits, counts how many submissions hold each trait, then weighs and
 * compares the bags. The ascending order set by sacDe is carried through peser, and both the
 * search in pese and the merge in cosinus depend on it.
 */
#include "classe/score/sac.hpp"

#include <algorithm>
#include <cmath>

#include "classe/score/rarete.hpp"

namespace plagiat {

Sac sacDe(std::vector<std::uint64_t> hachages, const Sac& retire) {
  std::sort(hachages.begin(), hachages.end());
  Sac s;
  for (std::size_t i = 0; i < hachages.size();) {
    std::size_t j = i;
    while (j < hachages.size() && hachages[j] == hachages[i]) ++j;
    // The comparison looks at hashes only, so the 0u count is a mere filler; `retire` must itself
    // be sorted.
    const bool retiree = std::binary_search(
        retire.comptes.begin(), retire.comptes.end(), std::make_pair(hachages[i], 0u),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    if (!retiree) s.comptes.emplace_back(hachages[i], static_cast<std::uint32_t>(j - i));
    i = j;
  }
  return s;
}

FrequencesDeSacs frequencesDeSacs(const std::vector<const Sac*>& classe) {
  FrequencesDeSacs f;
  f.soumissions = classe.size();
  std::size_t traits = 0;
  for (const Sac* s : classe) traits += s->comptes.size();
  f.parTrait.reserve(traits / 2 + 1);
  for (const Sac* s : classe) {
    // A bag lists a trait once, so this counts submissions and ignores the occurrences n.
    for (const auto& [h, n] : s->comptes) ++f.parTrait[h];
  }
  return f;
}

SacPese peser(const Sac& s, const FrequencesDeSacs& frequences, double puissance) {
  SacPese p;
  p.poids.reserve(s.comptes.size());
  double carres = 0;
  for (const auto& [h, n] : s.comptes) {
    const auto f = frequences.parTrait.find(h);
    // A trait missing from the frequencies gets df 0 and so full rarity. At rarity 1, a trait seen
    // once weighs 1 and one seen three times 1 + log 3, about 2.10.
    const double w = poidsDeRarete(f == frequences.parTrait.end() ? 0 : f->second,
                                   frequences.soumissions, puissance) *
                     (1 + std::log(static_cast<double>(n)));
    // Dropping zero weights leaves a bag of wholly common traits with norm 0, which cosinus treats
    // as nothing to compare.
    if (w <= 0) continue;
    p.poids.emplace_back(h, static_cast<float>(w));
    carres += w * w;
  }
  p.norme = std::sqrt(carres);
  return p;
}

bool pese(const SacPese& s, std::uint64_t h) {
  const auto i = std::lower_bound(s.poids.begin(), s.poids.end(), h,
                                  [](const auto& x, std::uint64_t v) { return x.first < v; });
  return i != s.poids.end() && i->first == h;
}

double cosinus(const SacPese& a, const SacPese& b) {
  if (!pese(a) || !pese(b)) return 0;
  double produit = 0;
  // Les deux sacs sont rangés : un seul parcours.
  const auto& x = a.poids;
  const auto& y = b.poids;
  for (std::size_t i = 0, j = 0; i < x.size() && j < y.size();) {
    if (x[i].first < y[j].first) {
      ++i;
    } else if (y[j].first < x[i].first) {
      ++j;
    } else {
      produit += static_cast<double>(x[i].second) * static_cast<double>(y[j].second);
      ++i;
      ++j;
    }
  }
  // The added 1 dampens small matches: one shared trait of weight 1 gives 1 / 2, nine such traits
  // give 9 / 10.
  return std::clamp(produit / (a.norme * b.norme + 1.0), 0.0, 1.0);
}

}  // namespace plagiat
