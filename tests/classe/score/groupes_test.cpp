// Les groupes de soumissions liées par des paires signalées.
#include "classe/score/groupes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace plagiat;

namespace {

struct Arete {
  std::size_t a, b;
  double score;
  bool signalee;
};

// Les paires rangées de ces arêtes, de la plus haute à la plus basse.
std::vector<Paire> paires(const std::vector<Arete>& aretes) {
  std::vector<Paire> p;
  for (const Arete& x : aretes) {
    Paire q;
    q.a = static_cast<std::uint32_t>(x.a);
    q.b = static_cast<std::uint32_t>(x.b);
    q.score = x.score;
    q.signalee = x.signalee;
    p.push_back(q);
  }
  return p;
}

}  // namespace

TEST(Groupes, ComposantesDesPairesSignalees) {
  const struct {
    const char* nom;
    std::size_t n;
    std::vector<Arete> aretes;
    std::vector<Groupe> attendus;
  } cas[] = {
      {"aucune paire signalée", 3, {{0, 1, 0.4, false}, {1, 2, 0.3, false}}, {}},
      // Trois étudiants qui partagent une solution : un groupe, deux liens, trois paires.
      {"un triangle",
       4,
       {{0, 2, 0.99, true}, {1, 2, 0.97, true}, {0, 1, 0.96, true}, {2, 3, 0.2, false}},
       {{{0, 1, 2}, {0, 1}, 3}}},
      // Une chaîne : 3 ~ 0 ~ 1 ; le lien le plus fort du groupe donne son ordre.
      {"deux groupes, le plus fort d'abord",
       6,
       {{4, 5, 0.99, true}, {0, 3, 0.9, true}, {0, 1, 0.8, true}, {1, 2, 0.4, false}},
       {{{4, 5}, {0}, 1}, {{0, 1, 3}, {1, 2}, 2}}},
      // Une paire non signalée ne relie pas, même entre deux groupes.
      {"paire non signalée entre deux groupes",
       4,
       {{0, 1, 0.9, true}, {1, 2, 0.7, false}, {2, 3, 0.6, true}},
       {{{0, 1}, {0}, 1}, {{2, 3}, {2}, 1}}},
  };
  for (const auto& c : cas) {
    const std::vector<Groupe> g = grouper(paires(c.aretes), c.n);
    ASSERT_EQ(g.size(), c.attendus.size()) << c.nom;
    for (std::size_t k = 0; k < g.size(); ++k) {
      EXPECT_EQ(g[k].membres, c.attendus[k].membres) << c.nom << " " << k;
      EXPECT_EQ(g[k].liens, c.attendus[k].liens) << c.nom << " " << k;
      EXPECT_EQ(g[k].signalees, c.attendus[k].signalees) << c.nom << " " << k;
    }
  }
}

// Un grand groupe : ses liens sont un arbre couvrant des plus hauts scores (membres - 1).
TEST(Groupes, ArbreDesLiensLesPlusForts) {
  std::vector<Arete> aretes;
  const std::size_t n = 5;
  for (std::size_t a = 0; a < n; ++a) {
    for (std::size_t b = a + 1; b < n; ++b)
      aretes.push_back({a, b, 0.5 + 0.01 * double(a + b), true});
  }
  std::vector<Paire> p = paires(aretes);
  std::stable_sort(p.begin(), p.end(),
                   [](const Paire& x, const Paire& y) { return x.score > y.score; });
  const std::vector<Groupe> g = grouper(p, n);
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].signalees, 10u);
  ASSERT_EQ(g[0].liens.size(), 4u);
  // 3 ~ 4 (0.57), puis 2 ~ 4 (0.56), 1 ~ 4 (0.55), 0 ~ 4 (0.54) : chacune joint un nouveau membre.
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(p[g[0].liens[k]].b, 4u);
    EXPECT_EQ(p[g[0].liens[k]].a, 3 - k);
  }
}
