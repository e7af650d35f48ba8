// Les empreintes vannées d'un flux.
#include "classe/passe/vannage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "aides.hpp"

using namespace plagiat;

namespace {

std::vector<std::uint32_t> auHasard(std::mt19937& alea, std::size_t n) {
  std::vector<std::uint32_t> f(n);
  for (auto& s : f)
    s = static_cast<std::uint32_t>(alea() %
                                   50);  // peu de symboles distincts, comme un flux canonique
  return f;
}

bool partagent(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
  std::vector<std::uint64_t> communes;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(communes));
  return !communes.empty();
}

}  // namespace

TEST(Vannage, UneSuiteCommuneDeFenetrePlusKMoinsUnSymbolesEstToujoursVue) {
  std::mt19937 alea(7);
  const std::size_t w = 10, k = longueurMin, garantie = w + k - 1;
  for (int essai = 0; essai < 200; ++essai) {
    const auto commune = auHasard(alea, garantie);
    const auto a = auHasard(alea, 100) + commune + auHasard(alea, 50);
    const auto b = auHasard(alea, 30) + commune + auHasard(alea, 120);
    EXPECT_TRUE(partagent(vanner(indexer(a, k), w), vanner(indexer(b, k), w))) << essai;
  }
}

TEST(Vannage, ChaqueSuiteSansBarriereSeVanneSeule) {
  const std::vector<std::uint32_t> barre = {barriere};
  const auto courte = suite(1, longueurMin + 2);  // trois k-grammes, moins qu'une fenêtre
  const auto longue = suite(100, 200);
  const IndexDesKgrammes index = indexer(courte + barre + longue, longueurMin);
  const std::vector<std::uint64_t> v = vanner(index, 20);
  ASSERT_TRUE(std::is_sorted(v.begin(), v.end()));
  ASSERT_EQ(std::adjacent_find(v.begin(), v.end()), v.end());
  // Le plus petit hachage de la suite courte est une empreinte ; aucune n'est celle d'un k-gramme
  // qui contient la barrière.
  EXPECT_TRUE(std::binary_search(
      v.begin(), v.end(), *std::min_element(index.hachages.begin(), index.hachages.begin() + 3)));
  for (std::size_t j = 0; j < index.hachages.size(); ++j) {
    if (!index.libres[j]) {
      EXPECT_FALSE(std::binary_search(v.begin(), v.end(), index.hachages[j]));
    }
  }
  // Environ 2 / (w + 1) des k-grammes d'un flux sans répétition.
  const auto grand = suite(1000, 20000);
  const double densite = static_cast<double>(vanner(indexer(grand, longueurMin), 20).size()) /
                         static_cast<double>(grand.size());
  EXPECT_NEAR(densite, 2.0 / 21, 0.02);
  EXPECT_TRUE(vanner(indexer(suite(1, longueurMin - 1), longueurMin), 20).empty());
}

TEST(Vannage, LaFenetreDUneSoumissionCourteRetrecit) {
  const struct {
    std::size_t kgrammes, fenetre, empreintesMin, attendue;
  } cas[] = {
      {10'000, 24, 64, 24},  // assez longue : la fenêtre de l'archive
      {640, 24, 64, 19},    {100, 24, 64, 2}, {20, 24, 64, 1},  // tous ses k-grammes
      {0, 24, 64, 1},       {100, 24, 0, 24},  // une archive d'avant : jamais rétrécie
  };
  for (const auto& c : cas) {
    EXPECT_EQ(fenetreDe(c.kgrammes, c.fenetre, c.empreintesMin), c.attendue) << c.kgrammes;
  }
  // Un flux court garde environ empreintesMin empreintes, un long la densité de sa fenêtre.
  const auto court = suite(1, 200);
  EXPECT_NEAR(static_cast<double>(vanner(indexer(court, longueurMin), 24, 64).size()), 64, 20);
  const auto long_ = suite(1000, 20000);
  EXPECT_EQ(vanner(indexer(long_, longueurMin), 24, 64), vanner(indexer(long_, longueurMin), 24));
}
