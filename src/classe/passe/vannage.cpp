/*
 * Winnows the k-gram hashes of an index into a sorted list of distinct fingerprints. The version
 * with a minimum counts the barrier-free k-grams, lets fenetreDe narrow the window for short
 * streams, then calls the other, which slides the window over each barrier-free run.
 */
#include "classe/passe/vannage.hpp"

#include <algorithm>

namespace plagiat {

std::size_t fenetreDe(std::size_t kgrammes, std::size_t fenetre, std::size_t empreintesMin) {
  if (empreintesMin == 0) return fenetre;
  // With 100 k-grams and a minimum of 32, 200 / 32 gives 6 and the window is 5; with 1000, 61 is
  // cut back to fenetre.
  const std::size_t w = 2 * kgrammes / empreintesMin;
  return std::clamp<std::size_t>(w > 0 ? w - 1 : 0, 1, std::max<std::size_t>(fenetre, 1));
}

std::vector<std::uint64_t> vanner(const IndexDesKgrammes& index, std::size_t fenetre,
                                  std::size_t empreintesMin) {
  const auto kgrammes =
      static_cast<std::size_t>(std::count(index.libres.begin(), index.libres.end(), true));
  return vanner(index, fenetreDe(kgrammes, fenetre, empreintesMin));
}

std::vector<std::uint64_t> vanner(const IndexDesKgrammes& index, std::size_t fenetre) {
  std::vector<std::uint64_t> retenues;
  const std::vector<std::uint64_t>& e = index.hachages;
  const std::size_t w = std::max<std::size_t>(fenetre, 1);
  // Chaque suite de k-grammes sans barrière se vanne seule : aucune fenêtre ne la déborde.
  for (std::size_t debut = 0; debut < e.size();) {
    if (!index.libres[debut]) {
      ++debut;
      continue;
    }
    std::size_t fin = debut;
    while (fin < e.size() && index.libres[fin]) ++fin;
    // A run shorter than w gets a single window. With debut 0, fin 10 and w 4, windows start at 0
    // to 6.
    const std::size_t derniere = fin >= debut + w ? fin - w : debut;  // dernier début de fenêtre
    std::size_t choisie = e.size();
    for (std::size_t f = debut; f <= derniere; ++f) {
      const std::size_t finFenetre = std::min(f + w, fin);
      if (choisie < f) choisie = e.size();  // le minimum est sorti de la fenêtre
      if (choisie == e.size()) {
        choisie = f;
        for (std::size_t j = f + 1; j < finFenetre; ++j) {
          if (e[j] <= e[choisie]) choisie = j;
        }
      } else if (e[finFenetre - 1] <= e[choisie]) {
        choisie = finFenetre - 1;
      }
      // Neighbouring windows often share their minimum; repeats further apart go in the final sort
      // and unique.
      if (retenues.empty() || retenues.back() != e[choisie]) retenues.push_back(e[choisie]);
    }
    debut = fin;
  }
  std::sort(retenues.begin(), retenues.end());
  retenues.erase(std::unique(retenues.begin(), retenues.end()), retenues.end());
  return retenues;
}

}  // namespace plagiat
