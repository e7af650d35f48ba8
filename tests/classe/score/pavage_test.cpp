// Le pavage glouton de deux flux codés.
#include "classe/score/pavage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "aides.hpp"
#include "classe/score/canonique.hpp"
#include "classe/score/comparaison.hpp"
#include "classe/score/pavage_reference.hpp"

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
  EXPECT_EQ(p.tuiles[0].debutB, positions[c - occurrencesMax / 2]);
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

namespace {

// Les mêmes tuiles, dans le même ordre, que le pavage le plus simple.
void commeLePavageSimple(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                         const std::string& nom) {
  const Pavage rapide = paver(a, b);
  const Pavage simple = paverSimplement(a, b);
  ASSERT_EQ(rapide.tuiles.size(), simple.tuiles.size()) << nom;
  for (std::size_t t = 0; t < simple.tuiles.size(); ++t) {
    EXPECT_EQ(rapide.tuiles[t].debutA, simple.tuiles[t].debutA) << nom << ", tuile " << t;
    EXPECT_EQ(rapide.tuiles[t].debutB, simple.tuiles[t].debutB) << nom << ", tuile " << t;
    EXPECT_EQ(rapide.tuiles[t].longueur, simple.tuiles[t].longueur) << nom << ", tuile " << t;
  }
  EXPECT_EQ(rapide.couvertsA, simple.couvertsA) << nom;
  EXPECT_EQ(rapide.couvertsB, simple.couvertsB) << nom;
  EXPECT_FALSE(rapide.borne) << nom;
  // Les k-grammes de même hachage non comparés, quand les deux flux le permettent.
  std::vector<Soumission> deux(2);
  deux[0].flux = a;
  deux[0].index = indexer(a);
  deux[1].flux = b;
  deux[1].index = indexer(b);
  if (!hachagesExacts(deux)) return;
  const Pavage exact = plagiat::paver(a, deux[0].index, b, deux[1].index, true);
  ASSERT_EQ(exact.tuiles.size(), simple.tuiles.size()) << nom;
  for (std::size_t t = 0; t < simple.tuiles.size(); ++t) {
    EXPECT_EQ(exact.tuiles[t].debutA, simple.tuiles[t].debutA) << nom << ", tuile " << t;
    EXPECT_EQ(exact.tuiles[t].debutB, simple.tuiles[t].debutB) << nom << ", tuile " << t;
    EXPECT_EQ(exact.tuiles[t].longueur, simple.tuiles[t].longueur) << nom << ", tuile " << t;
  }
}

}  // namespace

TEST(Pavage, CommeLePavageSimple) {
  const std::vector<std::uint32_t> vide;
  const std::vector<std::uint32_t> un{7};
  const std::vector<std::uint32_t> coupure{barriere};
  const auto neuf = suite(1, 9);
  const auto vingt = suite(1, 20);
  std::vector<std::uint32_t> repetee;  // un k-gramme répété bien plus que occurrencesMax fois
  for (std::uint32_t r = 0; r < 90; ++r) repetee = repetee + neuf + std::vector<std::uint32_t>{r};
  std::vector<std::uint32_t> apresSept;  // de même, toujours après le même symbole
  for (std::uint32_t r = 0; r < 90; ++r) {
    apresSept = apresSept + std::vector<std::uint32_t>{7} + neuf + std::vector<std::uint32_t>{r};
  }
  const struct {
    const char* nom;
    std::vector<std::uint32_t> a, b;
  } cas[] = {
      {"vides", vide, vide},
      {"un symbole", un, un},
      {"vide contre suite", vide, vingt},
      {"juste la longueur minimale", suite(50, 3) + neuf, neuf + suite(60, 3)},
      {"un de moins", suite(1, 8), suite(1, 8)},
      {"un flux contre lui-même", vingt + neuf + vingt, vingt + neuf + vingt},
      {"candidates qui se chevauchent", suite(1, 15) + suite(5, 15), suite(5, 15) + suite(1, 15)},
      {"longueurs égales", neuf + suite(100, 2) + neuf, neuf + suite(200, 2) + neuf},
      {"barrière au milieu", suite(1, 10) + coupure + suite(11, 10), suite(1, 20)},
      {"barrières seules", coupure + coupure, coupure},
      {"k-gramme fréquent", suite(500, 30) + neuf + suite(9, 5), repetee},
      {"fréquente des deux côtés", repetee, repetee + vingt},
      {"toujours après le même symbole", suite(500, 30) + un + neuf + suite(9, 5), apresSept},
      {"après le même symbole des deux côtés", apresSept + vingt, apresSept},
      // Une plus longue prend la fin d'une candidate de 12 : il en reste juste k au début.
      {"reste juste k", suite(1, 12) + suite(50, 3) + suite(10, 3) + suite(100, 20),
       suite(1, 12) + suite(100, 20)},
  };
  for (const auto& c : cas) commeLePavageSimple(c.a, c.b, c.nom);
}

TEST(Pavage, DeuxKGrammesDeMemeHachage) {
  // Deux k-grammes différents que le hachage confond (cherchés une fois pour toutes).
  const std::vector<std::uint32_t> x{219, 281, 886, 303, 153, 808, 104, 928, 7};
  const std::vector<std::uint32_t> y{267, 439, 886, 475, 232, 239, 955, 782, 3354449114u};
  const std::vector<std::uint32_t> tous = x + suite(300, 3) + y + suite(310, 4) + x;
  const IndexDesKgrammes index = indexer(tous);
  ASSERT_EQ(index.hachages[0], index.hachages[12]);
  EXPECT_NE(std::count(index.uniformes.begin(), index.uniformes.end(), false), 0);
  std::vector<Soumission> deux(2);
  deux[0].flux = tous;
  deux[0].index = index;
  deux[1].flux = x + suite(1, 20);
  deux[1].index = indexer(deux[1].flux);
  EXPECT_FALSE(hachagesExacts(deux));
  const struct {
    const char* nom;
    std::vector<std::uint32_t> a, b;
  } cas[] = {
      {"les deux de chaque côté", tous, y + suite(400, 5) + x + y},
      {"l'un contre l'autre", suite(1, 5) + x + suite(20, 5), suite(1, 5) + y + suite(20, 5)},
      {"prolongées", suite(1, 5) + x + suite(20, 12) + y, suite(50, 2) + y + x + suite(20, 12)},
  };
  for (const auto& c : cas) commeLePavageSimple(c.a, c.b, c.nom);
}

// Des flux tirés au hasard sur un petit alphabet, avec des barrières et des reprises : beaucoup
// de suites communes, qui se chevauchent et s'égalent.
TEST(Pavage, CommeLePavageSimpleAuHasard) {
  std::minstd_rand alea(14);
  for (int essai = 0; essai < 300; ++essai) {
    const auto tirer = [&](std::size_t n) {
      std::vector<std::uint32_t> f(n);
      const auto alphabet = static_cast<std::uint32_t>(2 + alea() % 5);
      for (std::uint32_t& s : f)
        s = alea() % 40 == 0 ? barriere : static_cast<std::uint32_t>(alea() % alphabet);
      return f;
    };
    std::vector<std::uint32_t> a = tirer(alea() % 200);
    std::vector<std::uint32_t> b = tirer(alea() % 200);
    // Un morceau de a recopié dans b.
    if (a.size() > 30 && b.size() > 30) {
      std::copy_n(a.begin() + 5, 25, b.begin() + static_cast<std::ptrdiff_t>(alea() % 5));
    }
    commeLePavageSimple(a, b, "essai " + std::to_string(essai));
  }
}
