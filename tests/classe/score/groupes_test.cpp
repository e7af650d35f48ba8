// Les groupes de soumissions dont chaque paire est signalée.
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

TEST(Groupes, SoumissionsDontChaquePaireEstSignalee) {
  const struct {
    const char* nom;
    std::size_t n;
    std::vector<Arete> aretes;
    std::vector<Groupe> attendus;
  } cas[] = {
      {"aucune paire signalée", 3, {{0, 1, 0.4, false}, {1, 2, 0.3, false}}, {}},
      // Trois étudiants qui partagent une solution : un groupe de ses trois paires.
      {"un triangle",
       4,
       {{0, 2, 0.99, true}, {1, 2, 0.97, true}, {0, 1, 0.96, true}, {2, 3, 0.2, false}},
       {{{0, 1, 2}, {0, 1, 2}, 3}}},
      // Une chaîne 3 ~ 0 ~ 1 n'est pas un groupe : 0 rejoint 3 (la plus forte), 1 reste seul.
      {"une chaîne se coupe, le plus fort d'abord",
       6,
       {{4, 5, 0.99, true}, {0, 3, 0.9, true}, {0, 1, 0.8, true}, {1, 2, 0.4, false}},
       {{{4, 5}, {0}, 1}, {{0, 3}, {1}, 1}}},
      // Une paire non signalée ne relie pas, même entre deux groupes.
      {"paire non signalée entre deux groupes",
       4,
       {{0, 1, 0.9, true}, {1, 2, 0.7, false}, {2, 3, 0.6, true}},
       {{{0, 1}, {0}, 1}, {{2, 3}, {2}, 1}}},
      // Deux paires fortes, reliées par deux paires signalées sur quatre : deux groupes.
      {"deux solutions reliées en partie",
       4,
       {{0, 1, 0.99, true},
        {2, 3, 0.98, true},
        {1, 2, 0.9, true},
        {0, 2, 0.8, true},
        {1, 3, 0.3, false},
        {0, 3, 0.2, false}},
       {{{0, 1}, {0}, 1}, {{2, 3}, {1}, 1}}},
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

// Cinq soumissions toutes signalées deux à deux : un groupe de ses dix paires, la plus forte
// d'abord, la plus faible en dernier.
TEST(Groupes, UnGroupeDeToutesSesPaires) {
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
  EXPECT_EQ(g[0].membres, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(g[0].signalees, 10u);
  ASSERT_EQ(g[0].liens.size(), 10u);
  EXPECT_TRUE(std::is_sorted(g[0].liens.begin(), g[0].liens.end()));
  EXPECT_DOUBLE_EQ(p[g[0].liens.front()].score, 0.57);  // 3 ~ 4
  EXPECT_DOUBLE_EQ(p[g[0].liens.back()].score, 0.51);   // 0 ~ 1
}
