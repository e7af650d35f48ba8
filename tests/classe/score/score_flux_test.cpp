// Le score d'une paire : la part moyenne de ses deux flux que couvre leur pavage.
#include "classe/score/score_flux.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "aides.hpp"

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
