// Le pavage glouton de deux flux codés.
#include "classe/pavage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "aides.hpp"
#include "classe/canonique.hpp"

using namespace plagiat;

namespace {

Pavage paver(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  return plagiat::paver(a, indexer(a), b, indexer(b));
}

std::vector<std::uint32_t> codes(const std::string& source) {
  return fluxCanonique(source).codes;
}

std::string fixture(const std::string& nom) {
  std::ifstream f(std::string(PLAGIAT_FIXTURES) + "/flux/" + nom, std::ios::binary);
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

}  // namespace

TEST(Pavage, TuilesUneAUne) {
  // Une suite de 12 que a contient deux fois et b une : une seule tuile.
  const auto x = suite(1, 12);
  const Pavage p = paver(x + suite(100, 3) + x, x);
  EXPECT_EQ(p.couvertsA, 12u);
  EXPECT_EQ(p.couvertsB, 12u);
  ASSERT_EQ(p.tuiles.size(), 1u);
  EXPECT_EQ(p.tuiles[0].debutA, 0u);
  EXPECT_EQ(p.tuiles[0].longueur, 12u);
}

TEST(Pavage, LongueurMinimale) {
  const auto huit = suite(1, 8);
  const auto neuf = suite(1, 9);
  EXPECT_EQ(paver(suite(50, 5) + huit + suite(60, 5), suite(70, 5) + huit + suite(80, 5)).couvertsA,
            0u);
  const Pavage p = paver(suite(50, 5) + neuf + suite(60, 5), suite(70, 5) + neuf + suite(80, 5));
  EXPECT_EQ(p.couvertsA, 9u);
  ASSERT_EQ(p.tuiles.size(), 1u);
  EXPECT_EQ(p.tuiles[0].debutA, 5u);
  EXPECT_EQ(p.tuiles[0].debutB, 5u);
  // La plus longue d'abord ; ce qui reste d'une suite déjà en partie prise doit encore faire 9.
  const auto longue = suite(1, 20);
  const Pavage q = paver(longue + suite(1, 14), longue);
  EXPECT_EQ(q.couvertsB, 20u);
}

TEST(Pavage, GrainesFrequentes) {
  // Le k-gramme de a paraît 100 fois dans b : seules ses 40 occurrences autour de la position
  // proportionnelle sont essayées, et la première d'entre elles l'emporte.
  const auto k = suite(1, 9);
  std::vector<std::uint32_t> b;
  std::vector<std::size_t> positions;
  for (std::uint32_t r = 0; r < 100; ++r) {
    positions.push_back(b.size());
    b = b + k + std::vector<std::uint32_t>{1000 + r};
  }
  const std::vector<std::uint32_t> a = suite(500, 600) + k;
  const std::size_t i = 600;
  const std::size_t cible = i * b.size() / a.size();
  const std::size_t c = static_cast<std::size_t>(
      std::lower_bound(positions.begin(), positions.end(), cible) - positions.begin());
  const Pavage p = paver(a, b);
  ASSERT_EQ(p.tuiles.size(), 1u);
  EXPECT_EQ(p.tuiles[0].debutB, positions[c - graineMax / 2]);
}

// Couvertures obtenues par la mise en œuvre de référence du score sur ces programmes.
TEST(Pavage, CommeLaReference) {
  const struct {
    const char *a, *b;
    std::size_t couvertsA, longueurA, couvertsB, longueurB;
  } cas[] = {
      {"somme.c", "somme_reecrite.c", 83, 83, 83, 83},
      {"somme.c", "dichotomie.c", 9, 83, 9, 83},
      {"dichotomie.c", "dichotomie_reecrite.c", 68, 83, 68, 83},
      {"somme_reecrite.c", "dichotomie_reecrite.c", 9, 83, 9, 83},
      {"divers.c", "somme.c", 9, 36, 9, 83},
  };
  for (const auto& c : cas) {
    const auto a = codes(fixture(c.a));
    const auto b = codes(fixture(c.b));
    const Pavage p = paver(a, b);
    EXPECT_EQ(a.size(), c.longueurA) << c.a;
    EXPECT_EQ(b.size(), c.longueurB) << c.b;
    EXPECT_EQ(p.couvertsA, c.couvertsA) << c.a << " ~ " << c.b;
    EXPECT_EQ(p.couvertsB, c.couvertsB) << c.a << " ~ " << c.b;
  }
}

// Une barrière (entre deux fichiers, à la place de ce qui a été retiré) coupe les suites : aucune
// tuile ne la contient, ni ne la traverse, et elle ne compte pas parmi les symboles.
TEST(Pavage, Barrieres) {
  const std::vector<std::uint32_t> barre = {barriere};
  const auto entier = suite(1, 20);
  const auto coupe = suite(1, 10) + barre + suite(11, 10);
  const struct {
    const char* nom;
    std::vector<std::uint32_t> a, b;
    std::size_t tuiles, couvertsA, couvertsB;
  } cas[] = {
      {"coupée d'un côté", entier, coupe, 2, 20, 20},
      {"coupée des deux côtés au même endroit", coupe, coupe, 2, 20, 20},
      {"morceaux trop courts", suite(1, 8) + barre + suite(9, 8), suite(1, 16), 0, 0, 0},
      {"barrières seules", barre + barre, barre + barre, 0, 0, 0},
  };
  for (const auto& c : cas) {
    const Pavage p = paver(c.a, c.b);
    EXPECT_EQ(p.tuiles.size(), c.tuiles) << c.nom;
    EXPECT_EQ(p.couvertsA, c.couvertsA) << c.nom;
    EXPECT_EQ(p.couvertsB, c.couvertsB) << c.nom;
    for (const Tuile& t : p.tuiles) {
      for (std::size_t k = 0; k < t.longueur; ++k) {
        EXPECT_NE(c.a[t.debutA + k], barriere) << c.nom;
        EXPECT_NE(c.b[t.debutB + k], barriere) << c.nom;
      }
    }
  }
  EXPECT_EQ(indexer(coupe).symboles, 20u);
  EXPECT_EQ(indexer(coupe).positions.size(), 4u);  // deux k-grammes de chaque côté
}
