// Les sacs de traits et leur cosinus pesé par la rareté, sur des traits faits à la main.
#include "classe/score/sac.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

using namespace plagiat;

namespace {

using Comptes = std::vector<std::pair<std::uint64_t, std::uint32_t>>;

// Les traits premier, premier + 1… : n traits distincts, chacun vu une fois.
Sac suite(std::uint64_t premier, std::uint64_t n) {
  std::vector<std::uint64_t> h;
  for (std::uint64_t k = 0; k < n; ++k) h.push_back(premier + k);
  return sacDe(h);
}

// Un sac compte chaque trait et les range ; ceux du modèle n'y sont pas, quel que soit leur
// nombre d'un côté ou de l'autre.
TEST(Sac, CompteRangeEtRetire) {
  EXPECT_EQ(sacDe({9, 3, 9, 7, 3, 9}).comptes, (Comptes{{3, 2}, {7, 1}, {9, 3}}));
  EXPECT_EQ(sacDe({9, 3, 9, 7, 3, 9}, sacDe({9, 1})).comptes, (Comptes{{3, 2}, {7, 1}}));
  EXPECT_EQ(sacDe({5, 5}, sacDe({5, 5, 5})).comptes, Comptes{});
  EXPECT_TRUE(sacDe({}).comptes.empty());
}

// Le cosinus de sacs quelconques d'une classe : de 0 à 1, symétrique, et un sac contre lui-même
// ou l'autre contre lui-même au moins autant que l'un contre l'autre.
TEST(Sac, CosinusBorneEtSymetrique) {
  const std::vector<Sac> sacs = {
      sacDe({1, 2, 3, 4, 4, 4}),
      sacDe({1, 2, 3, 5}),
      sacDe({6, 7, 8, 8, 1}),
      sacDe({1, 9}),
      sacDe({2, 10, 11}),
      sacDe({12}),
      Sac{},
      sacDe({1, 2, 3, 4}),
  };
  std::vector<const Sac*> classe;
  for (const Sac& s : sacs) classe.push_back(&s);
  const FrequencesDeSacs f = frequencesDeSacs(classe);
  for (const double puissance : {0.0, 1.0, 2.0, 4.0}) {
    for (const Sac& x : sacs) {
      const SacPese px = peser(x, f, puissance);
      for (const Sac& y : sacs) {
        const SacPese py = peser(y, f, puissance);
        const double c = cosinus(px, py);
        EXPECT_GE(c, 0);
        EXPECT_LE(c, 1);
        EXPECT_EQ(c, cosinus(py, px));
        // La masse d'une marque rare au dénominateur fait qu'un petit sac contre lui-même peut
        // valoir moins que contre un plus lourd ; jamais plus que le plus lourd des deux
        // contre lui-même.
        EXPECT_LE(c, std::max(cosinus(px, px), cosinus(py, py)));
      }
    }
  }
}

// Deux sacs égaux de n traits rares vus une fois : n / (n + 1), qui tend vers 1 avec n ; un
// sac vide ou sans rien de commun : 0.
TEST(Sac, NTraitsRaresEgaux) {
  for (const std::uint64_t n : {1u, 2u, 5u, 40u}) {
    const Sac a = suite(100, n);
    const Sac b = suite(100, n);
    const Sac autre = suite(1000, 3);
    const FrequencesDeSacs f = frequencesDeSacs({&a, &b, &autre, &autre, &autre});
    const auto nd = static_cast<double>(n);
    EXPECT_NEAR(cosinus(peser(a, f, 2), peser(b, f, 2)), nd / (nd + 1), 1e-6) << n;
    EXPECT_EQ(cosinus(peser(a, f, 2), peser(autre, f, 2)), 0) << n;
    EXPECT_EQ(cosinus(peser(a, f, 2), peser(Sac{}, f, 2)), 0) << n;
  }
}

// Un trait que toute la classe a ne pèse rien : peser le laisse de côté, et deux sacs qui n'ont
// que lui en commun ont un cosinus nul ; un trait de deux soumissions pèse 1, plus une fois vu
// plusieurs fois (1 + log), et d'autant moins que la classe le partage.
TEST(Sac, CeQueTouteLaClasseANePeseRien) {
  const Sac a = sacDe({1, 2, 2, 3});
  const Sac b = sacDe({1, 2, 4});
  const Sac c = sacDe({1, 3, 5});
  const Sac d = sacDe({1, 6});
  const FrequencesDeSacs f = frequencesDeSacs({&a, &b, &c, &d});
  ASSERT_EQ(f.soumissions, 4u);
  EXPECT_EQ(f.parTrait.at(1), 4u);
  const SacPese pa = peser(a, f, 2);
  ASSERT_EQ(pa.poids.size(), 2u);  // 1 n'y est plus
  EXPECT_EQ(pa.poids[0].first, 2u);
  EXPECT_FLOAT_EQ(pa.poids[0].second, static_cast<float>(1 + std::log(2.0)));
  EXPECT_EQ(pa.poids[1].first, 3u);
  EXPECT_FLOAT_EQ(pa.poids[1].second, 1);
  EXPECT_NEAR(pa.norme, std::hypot(1 + std::log(2.0), 1.0), 1e-6);
  // d n'a, hors 1, qu'un trait à lui : il pèse, mais n'a rien en commun avec a.
  EXPECT_TRUE(pese(peser(d, f, 2)));
  EXPECT_EQ(cosinus(pa, peser(d, f, 2)), 0);
  // Le sac qui n'a que le trait de tous ne pèse rien.
  const SacPese rien = peser(sacDe({1, 1, 1}), f, 2);
  EXPECT_TRUE(rien.poids.empty());
  EXPECT_FALSE(pese(rien));
  EXPECT_EQ(cosinus(rien, rien), 0);
  // Sans rareté (puissance 0), le trait de tous pèse comme les autres.
  EXPECT_EQ(peser(a, f, 0).poids.size(), 3u);
  EXPECT_GT(cosinus(peser(a, f, 0), peser(d, f, 0)), 0);
  // Un trait de trois soumissions sur six pèse moins qu'un trait de deux.
  const Sac e = sacDe({7, 8});
  const Sac g = sacDe({7, 8});
  const Sac h = sacDe({7});
  const Sac x = sacDe({9});
  const FrequencesDeSacs six = frequencesDeSacs({&e, &g, &h, &x, &x, &x});
  const SacPese pe = peser(e, six, 2);
  ASSERT_EQ(pe.poids.size(), 2u);
  EXPECT_LT(pe.poids[0].second, pe.poids[1].second);
  EXPECT_FLOAT_EQ(pe.poids[1].second, 1);
}

}  // namespace
