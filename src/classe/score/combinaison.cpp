/*
 * Turns the raw signals of the pairs into one score relative to their class. A first pass over the
 * class's own pairs yields a median and a spread per signal; a second measures each pair against
 * them, averages the deviations and maps the mean to a score. Pairs with past years get scored too
 * but never shift the scales.
 */
#include "classe/score/combinaison.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace plagiat {

namespace {

// La médiane de `v`, qu'elle range en partie.
double mediane(std::vector<float>& v) {
  if (v.empty()) return 0;
  const auto milieu = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  // Leaves nothing larger before milieu, so for an even size the lower middle is the maximum of
  // that half: {1, 9, 3, 5} gives (5 + 3) / 2 = 4.
  std::nth_element(v.begin(), milieu, v.end());
  if (v.size() % 2 == 1) return *milieu;
  return (static_cast<double>(*milieu) + *std::max_element(v.begin(), milieu)) / 2;
}

// L'échelle de ces valeurs, qu'elle réutilise.
Echelle echelle(std::vector<float>& v) {
  Echelle e;
  e.mediane = mediane(v);
  for (float& x : v) x = static_cast<float>(std::fabs(x - e.mediane));
  // The floor keeps later divisions finite when over half the values coincide.
  e.ecart = std::max(ecartMinimal, 1.4826 * mediane(v));
  return e;
}

// Ni pavage ni trait pesé en commun : la paire n'a rien d'une copie, quelle que soit sa classe.
bool rienDeCommun(const Paire& p) {
  if (p.pavage > 0) return false;
  for (std::size_t sorte = 0; sorte < nombreDeSacs; ++sorte) {
    if ((p.signaux.pesent & (1u << sorte)) && p.signaux.valeurs[sorte] > 0) return false;
  }
  return true;
}

}  // namespace

Echelles echellesDe(std::span<const Paire> paires, std::size_t dansLaClasse) {
  Echelles e;
  std::vector<float> v;
  v.reserve(paires.size());
  for (const Paire& p : paires) {
    // Testing b is enough, since comparerClasse builds class pairs with a < b.
    if (p.b < dansLaClasse) v.push_back(p.pavage);
  }
  e.pavage = echelle(v);
  for (std::size_t sorte = 0; sorte < nombreDeSacs; ++sorte) {
    v.clear();
    for (const Paire& p : paires) {
      if (p.b < dansLaClasse && (p.signaux.pesent & (1u << sorte))) {
        v.push_back(p.signaux.valeurs[sorte]);
      }
    }
    e.sacs[sorte] = echelle(v);
  }
  return e;
}

EcartsDesSignaux ecartsDesSignaux(const Paire& p, const Echelles& e) {
  EcartsDesSignaux x = {};
  x[0] = (p.pavage - e.pavage.mediane) / e.pavage.ecart;
  for (std::size_t sorte = 0; sorte < nombreDeSacs; ++sorte) {
    if (!(p.signaux.pesent & (1u << sorte))) continue;
    x[1 + sorte] = (p.signaux.valeurs[sorte] - e.sacs[sorte].mediane) / e.sacs[sorte].ecart;
  }
  return x;
}

double ecartMoyen(const Paire& p, const Echelles& e) {
  const EcartsDesSignaux x = ecartsDesSignaux(p, e);
  double somme = x[0];
  // The pavage always counts, so the divisor is at least 1.
  int presents = 1;
  for (std::size_t sorte = 0; sorte < nombreDeSacs; ++sorte) {
    if (!(p.signaux.pesent & (1u << sorte))) continue;
    somme += x[1 + sorte];
    ++presents;
  }
  return somme / presents;
}

double scoreDeLEcart(double ecart) {
  // 5 % à 0, 50 % à margeSignalee, 95 % au double.
  const double pente = margeSignalee / std::log(19.0);
  // At 0 the exponential is 19, hence 1/20; at 12 it is 1/19, hence 0.95.
  return 1 / (1 + std::exp(-(ecart - margeSignalee) / pente));
}

Echelles combiner(std::span<Paire> paires, std::size_t dansLaClasse) {
  const Echelles e = echellesDe(paires, dansLaClasse);
  for (Paire& p : paires) {
    const double x = ecartMoyen(p, e);
    p.ecart = static_cast<float>(x);
    p.score = rienDeCommun(p) ? 0 : scoreDeLEcart(x);
    // A lone pair with pavage 0.97 is its own median: deviation 0, curve 0.05, raised here to
    // 0.97.
    if (p.pavage >= scoreCertain) p.score = std::max<double>(p.score, p.pavage);
  }
  return e;
}

}  // namespace plagiat
