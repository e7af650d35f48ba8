// Le seuil de signalement d'une classe.
#include "classe/signalement.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace plagiat;

TEST(Signalement, SeuilDeLaClasse) {
  const auto seuil = [](const std::vector<double>& scores) {
    std::vector<Paire> paires;
    for (const double s : scores) {
      Paire p;
      p.score = s;
      paires.push_back(p);
    }
    return seuilDeSignalement(paires);
  };
  // Une classe de trois : l'écart robuste ne veut rien dire, une paire presque entière passe.
  EXPECT_DOUBLE_EQ(seuil({0.984, 0.346, 0.202}), scoreCertain);
  // Une seule paire : le plancher.
  EXPECT_DOUBLE_EQ(seuil({0.4}), scorePlancher);
  // Des scores serrés autour de 20 % : le plancher l'emporte sur la médiane et l'écart.
  std::vector<double> serres;
  for (int k = 0; k < 40; ++k) serres.push_back(0.18 + 0.001 * k);
  EXPECT_DOUBLE_EQ(seuil(serres), scorePlancher);
  // Des scores étalés : médiane 0.5, écart absolu médian 0.1.
  EXPECT_NEAR(seuil({0.3, 0.4, 0.5, 0.6, 0.7}), 0.5 + 3 * 1.4826 * 0.1, 1e-9);
}

// Le seuil d'une classe vue avec une archive ne regarde que ses propres paires : les paires
// avec l'archive, ses candidates les plus proches, fausseraient la médiane.
TEST(Signalement, SeuilDesSeulesPairesDeLaClasse) {
  std::vector<Paire> paires;
  const struct {
    std::uint32_t a, b;
    double score;
  } cas[] = {{0, 1, 0.3}, {0, 2, 0.4}, {1, 2, 0.5}, {0, 3, 0.9}, {1, 4, 0.95}, {2, 5, 0.99}};
  for (const auto& c : cas) {
    Paire p;
    p.a = c.a;
    p.b = c.b;
    p.score = c.score;
    paires.push_back(p);
  }
  EXPECT_DOUBLE_EQ(seuilDeSignalement(paires, 3), seuilDeSignalement(std::span(paires).first(3)));
  EXPECT_NE(seuilDeSignalement(paires, 3), seuilDeSignalement(paires));
  signaler(paires, 3);
  EXPECT_FALSE(paires[2].signalee);
  EXPECT_TRUE(paires[3].signalee && paires[4].signalee && paires[5].signalee);
}
