/*
 * Turns k-gram frequencies into one weight per symbol for each submission. The counts are
 * completed with the class by avecLaClasse before any weighing starts, then submissions are
 * weighed in parallel. The k-gram index and the flux must already be filled, since the weights are
 * derived from both.
 */
#include "classe/score/rarete.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "classe/score/parallele.hpp"

namespace plagiat {

double poidsDeRarete(std::size_t df, std::size_t n, double puissance) {
  // Returning early also keeps the divisor log(n / 2) from being zero or negative. With n = 8 and
  // power 2, df = 4 gives log 2 / log 4 = 0.5, hence 0.25, and df = 8 gives 0.
  if (df <= 2 || n <= 2) return 1.0;
  const auto x = static_cast<double>(n);
  return std::pow(std::clamp(std::log(x / static_cast<double>(df)) / std::log(x / 2), 0.0, 1.0),
                  puissance);
}

void ponderer(std::vector<Soumission>& classe, double puissance) {
  ponderer(classe, puissance, classe.size(), {});
}

Frequences avecLaClasse(Frequences ailleurs, const std::vector<Soumission>& classe,
                        std::size_t dansLaClasse) {
  const std::size_t n = std::min(dansLaClasse, classe.size());
  for (std::size_t k = 0; k < n; ++k) {
    // A submission adds one per distinct k-gram, however often it repeats it.
    for (const std::uint64_t hachage : classe[k].index.distinctes) ++ailleurs.parKgramme[hachage];
  }
  ailleurs.soumissions += dansLaClasse;
  return ailleurs;
}

void ponderer(std::vector<Soumission>& classe, double puissance, std::size_t dansLaClasse,
              const Frequences& ailleurs, unsigned fils) {
  const Frequences toutes = avecLaClasse(ailleurs, classe, dansLaClasse);
  const auto poidsDe = [&](std::uint64_t hachage) {
    const auto f = toutes.parKgramme.find(hachage);
    return poidsDeRarete(f == toutes.parKgramme.end() ? 0 : f->second, toutes.soumissions,
                         puissance);
  };
  // Chaque soumission pour elle-même, les fréquences lues seulement.
  enParallele(
      classe.size(), fils,
      [&](std::size_t numero) {
        Soumission& s = classe[numero];
        const IndexDesKgrammes& ix = s.index;
        const std::size_t k = ix.k;
        // Un poids par k-gramme distinct, que partagent ses positions.
        std::vector<float> parPlage(ix.distinctes.size());
        for (std::size_t e = 0; e < parPlage.size(); ++e) {
          parPlage[e] = static_cast<float>(poidsDe(ix.distinctes[e]));
        }
        s.poids.assign(s.flux.size(), 1.0f);
        s.poidsTotal = 0;
        std::vector<float> rarete(s.flux.size(), -1.0f);  // le plus rare des k-grammes, ou -1
        // The k-gram starting at j spans j to j + k - 1, and each symbol keeps the highest weight
        // among those covering it. With k = 3 and weights 0.2 at 0 and 0.9 at 1, symbols 0 to 3
        // get 0.2, 0.9, 0.9, 0.9.
        for (std::size_t j = 0; j < ix.libres.size(); ++j) {
          if (!ix.libres[j]) continue;
          const float w = parPlage[ix.plageDe[j]];
          for (std::size_t i = j; i < j + k; ++i) rarete[i] = std::max(rarete[i], w);
        }
        for (std::size_t i = 0; i < s.flux.size(); ++i) {
          // A rarity of 0 is a real weight, so -1 marks symbols outside the k-grams, which keep
          // the 1 assigned above.
          if (s.flux[i] == barriere) {
            s.poids[i] = 0;
          } else if (rarete[i] >= 0) {
            s.poids[i] = rarete[i];
          }
          s.poidsTotal += s.poids[i];
        }
      },
      [](std::size_t, std::size_t) {});
}

}  // namespace plagiat
