// Le score d'une paire : la part moyenne de ses deux flux que couvre leur pavage.
#include "classe/score/score_flux.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "aides.hpp"
#include "classe/score/rarete.hpp"
#include "soumissions.hpp"

using namespace plagiat;

namespace {

ScoreFlux scorer(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  return scorerFlux(a, indexer(a), b, indexer(b));
}

}  // namespace

TEST(ScoreFlux, DeuxTiersDeLaPlusGrandeCouverture) {
  // Les 12 symboles communs font la moitié de a et les trois quarts de b : (2 · 3/4 + 1/2) / 3.
  const auto x = suite(1, 12);
  const ScoreFlux s = scorer(x + suite(100, 12), suite(200, 4) + x);
  EXPECT_DOUBLE_EQ(s.couvertureA, 0.5);
  EXPECT_DOUBLE_EQ(s.couvertureB, 0.75);
  EXPECT_DOUBLE_EQ(s.score, 2.0 / 3);
  ASSERT_EQ(s.tuiles.size(), 1u);
  EXPECT_EQ(s.tuiles[0].debutB, 4u);
}

TEST(ScoreFlux, LesTuilesLesPlusLongues) {
  // Dix suites communes de 9 à 18 symboles, dans l'ordre inverse de b : les huit plus longues
  // sont gardées, de la plus longue à la plus courte, et toutes comptent dans le score.
  std::vector<std::uint32_t> a, b;
  for (std::uint32_t k = 0; k < 10; ++k) {
    const auto s = suite(100 * (k + 1), 9 + k);
    a = a + s + std::vector<std::uint32_t>{5000 + k};
    b = s + std::vector<std::uint32_t>{6000 + k} + b;
  }
  const ScoreFlux s = scorer(a, b);
  ASSERT_EQ(s.tuiles.size(), tuilesGardees);
  for (std::size_t k = 0; k < s.tuiles.size(); ++k) EXPECT_EQ(s.tuiles[k].longueur, 18 - k);
  EXPECT_DOUBLE_EQ(s.couvertureA, 135.0 / 145);
}

TEST(ScoreFlux, FluxVide) {
  const auto x = suite(1, 20);
  for (const ScoreFlux& s : {scorer({}, x), scorer(x, {}), scorer({}, {})}) {
    EXPECT_EQ(s.score, 0);
    EXPECT_EQ(s.couvertureA, 0);
    EXPECT_EQ(s.couvertureB, 0);
    EXPECT_TRUE(s.tuiles.empty());
  }
}

// Des soumissions aux flux identiques ont le score 1 quels que soient les poids : même quand
// toute la classe les partage et que leurs symboles ne pèsent plus rien. Un seul symbole qui
// diffère, ou trop peu de symboles pour une tuile : le score ordinaire.
TEST(ScoreFlux, FluxIdentiquesToujoursEntiers) {
  const auto soumission = [](std::vector<std::uint32_t> flux) {
    Soumission s;
    s.index = indexer(flux);
    s.flux = std::move(flux);
    s.symbolesLus = s.index.symboles;
    return s;
  };
  const std::vector<std::uint32_t> barre = {barriere};
  const auto x = suite(1, 30);
  auto autre = x;
  autre[29] = 999;
  const auto courte = suite(500, longueurMin - 1);
  std::vector<Soumission> classe = soumissions(
      soumission(x), soumission(x), soumission(x), soumission(autre), soumission(x + barre),
      soumission(barre + x), soumission(courte), soumission(courte));
  // Les 21 premiers k-grammes de x sont dans les six premières soumissions sur huit.
  ponderer(classe);
  EXPECT_LT(classe[0].poidsTotal, 25.0);
  const struct {
    std::size_t a, b;
    bool entiers;
  } cas[] = {{0, 1, true}, {1, 2, true}, {4, 4, true}, {0, 3, false}, {6, 7, false}};
  for (const auto& c : cas) {
    const ScoreFlux s = scorerFlux(classe[c.a], classe[c.b]);
    if (c.entiers) {
      EXPECT_EQ(s.score, 1) << c.a << " ~ " << c.b;
      EXPECT_EQ(s.couvertureA, 1) << c.a << " ~ " << c.b;
      EXPECT_EQ(s.couvertureB, 1) << c.a << " ~ " << c.b;
      EXPECT_FALSE(s.tuiles.empty());
    } else {
      EXPECT_LT(s.score, 1) << c.a << " ~ " << c.b;
    }
  }
  // Toute la classe identique : plus rien ne pèse, et chaque paire reste entière.
  std::vector<Soumission> trois = soumissions(soumission(x), soumission(x), soumission(x));
  ponderer(trois);
  EXPECT_EQ(trois[0].poidsTotal, 0);
  EXPECT_EQ(scorerFlux(trois[0], trois[2]).score, 1);
  // Sans poids aussi.
  EXPECT_EQ(
      scorerFlux(soumission(x + barre + suite(50, 4)), soumission(x + barre + suite(50, 4))).score,
      1);
}
