/*
 * Reduces block similarities to two length-weighted coverages, one per direction, and keeps the
 * pairs that explain the lower one. CumulBlocs records the best partner of each block on both
 * sides as similarities arrive, and conclure computes the result from those records. scorerBlocs
 * feeds a stored matrix through the same accumulator.
 */
#include "classe/score/score_blocs.hpp"

#include <algorithm>

#include "detection.hpp"

namespace plagiat {

namespace {

// La couverture d'un côté tirée des meilleures similitudes de ses blocs : chaque terme est
// un bloc et son meilleur bloc de l'autre côté, pesé par sa longueur.
struct Couverture {
  double valeur = 0;
  std::vector<Appariement> termes;
};

Couverture couvrir(std::span<const Bloc> de, const std::vector<float>& meilleur,
                   const std::vector<std::size_t>& avec, bool deEstA) {
  Couverture c;
  double total = 0;
  double couvert = 0;
  for (std::size_t x = 0; x < de.size(); ++x) {
    if (!de[x].compte) continue;
    const auto longueur = static_cast<double>(de[x].longueur);
    total += longueur;
    couvert += longueur * meilleur[x];
    // At 0 no partner was recorded and `avec` still holds its initial 0, which must not be read as
    // block 0.
    if (meilleur[x] > 0) {
      c.termes.push_back(
          {deEstA ? x : avec[x], deEstA ? avec[x] : x, meilleur[x], longueur * meilleur[x]});
    }
  }
  if (total == 0) return {};
  c.valeur = couvert / total;
  for (Appariement& t : c.termes) t.poids /= total;
  return c;
}

}  // namespace

Matrice similitudes(std::span<const Bloc> a, std::span<const Bloc> b) {
  Matrice m{a.size(), b.size(), {}};
  m.valeurs.reserve(a.size() * b.size());
  for (const Bloc& x : a) {
    // The push order must match the i * blocsB + j indexing of Matrice.
    for (const Bloc& y : b) m.valeurs.push_back(compare(x.ligne, y.ligne));
  }
  return m;
}

// The spans are views, so the blocks must outlive this object.
CumulBlocs::CumulBlocs(std::span<const Bloc> blocsA, std::span<const Bloc> blocsB)
    : a(blocsA),
      b(blocsB),
      meilleurA(blocsA.size(), 0),
      meilleurB(blocsB.size(), 0),
      avecA(blocsA.size(), 0),
      avecB(blocsB.size(), 0) {}

void CumulBlocs::ajouter(std::size_t i, std::size_t j, float s) {
  // An excluded block can't serve as the best partner of a counted one either.
  if (!a[i].compte || !b[j].compte) return;
  // À égalité, le premier bloc rencontré reste le meilleur.
  if (s > meilleurA[i]) {
    meilleurA[i] = s;
    avecA[i] = j;
  }
  if (s > meilleurB[j]) {
    meilleurB[j] = s;
    avecB[j] = i;
  }
}

ScoreBlocs CumulBlocs::conclure() const {
  Couverture ab = couvrir(a, meilleurA, avecA, true);
  Couverture ba = couvrir(b, meilleurB, avecB, false);
  ScoreBlocs s;
  s.couvertureAB = ab.valeur;
  s.couvertureBA = ba.valeur;
  s.score = std::min(ab.valeur, ba.valeur);
  // The terms come from the coverage that sets the score, a's side on a tie, so before truncation
  // their weights add up to it.
  std::vector<Appariement>& termes = ab.valeur <= ba.valeur ? ab.termes : ba.termes;
  std::stable_sort(termes.begin(), termes.end(),
                   [](const Appariement& x, const Appariement& y) { return x.poids > y.poids; });
  if (termes.size() > appariementsGardes) termes.resize(appariementsGardes);
  s.appariements = std::move(termes);
  return s;
}

ScoreBlocs scorerBlocs(const Matrice& m, std::span<const Bloc> a, std::span<const Bloc> b) {
  CumulBlocs cumul(a, b);
  for (std::size_t i = 0; i < m.blocsA; ++i) {
    for (std::size_t j = 0; j < m.blocsB; ++j) cumul.ajouter(i, j, m(i, j));
  }
  return cumul.conclure();
}

}  // namespace plagiat
