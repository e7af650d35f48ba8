// Le seuil de signalement d'une classe.
#include "classe/score/signalement.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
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

// Sur des paires déjà rangées, le seuil se calcule sans copier les scores : le même, au bit près,
// que sur les mêmes paires dans le désordre ; paires de l'archive comprises, tailles paires et
// impaires, scores répétés.
TEST(Signalement, RangeesOuNonLeMemeSeuil) {
  std::minstd_rand alea(17);
  for (int essai = 0; essai < 200; ++essai) {
    const std::size_t n = 1 + alea() % 60;
    const std::size_t dansLaClasse = essai % 3 == 0 ? SIZE_MAX : 8;
    std::vector<Paire> paires(n);
    for (Paire& p : paires) {
      p.a = static_cast<std::uint32_t>(alea() % 8);
      p.b = static_cast<std::uint32_t>(alea() % 12);
      p.score = essai % 2 == 0 ? static_cast<double>(alea() % 7) / 7
                               : static_cast<double>(alea() % 1000) / 997.0;
    }
    std::vector<Paire> rangees = paires;
    std::sort(rangees.begin(), rangees.end(),
              [](const Paire& x, const Paire& y) { return x.score > y.score; });
    std::shuffle(paires.begin(), paires.end(), alea);
    if (std::is_sorted(paires.begin(), paires.end(),
                       [](const Paire& x, const Paire& y) { return x.score > y.score; })) {
      continue;
    }
    const double attendu = seuilDeSignalement(paires, dansLaClasse);
    EXPECT_EQ(seuilDeSignalement(rangees, dansLaClasse), attendu) << "essai " << essai;
  }
}
