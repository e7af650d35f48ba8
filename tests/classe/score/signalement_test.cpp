// Le seuil de signalement d'une classe, et la combinaison de ses signaux en son score.
#include "classe/score/signalement.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "classe/score/combinaison.hpp"

using namespace plagiat;

namespace {

// Une paire de ces indices, de ce pavage, et de ces sacs (négatif : absent).
Paire paire(std::uint32_t a, std::uint32_t b, float pavage, std::vector<float> sacs = {}) {
  Paire p;
  p.a = a;
  p.b = b;
  p.pavage = pavage;
  p.score = pavage;
  for (std::size_t x = 0; x < sacs.size() && x < nombreDeSacs; ++x) {
    if (sacs[x] < 0) continue;
    p.signaux.valeurs[x] = sacs[x];
    p.signaux.pesent = static_cast<std::uint8_t>(p.signaux.pesent | (1u << x));
  }
  return p;
}

}  // namespace

// Le score d'un écart moyen : 5 % pour la paire typique, 50 % (le signalement) à margeSignalee
// écarts, 95 % au double ; croissant.
TEST(Signalement, ScoreDeLEcart) {
  EXPECT_NEAR(scoreDeLEcart(0), 0.05, 1e-12);
  EXPECT_NEAR(scoreDeLEcart(margeSignalee), scoreSignale, 1e-12);
  EXPECT_NEAR(scoreDeLEcart(2 * margeSignalee), 0.95, 1e-12);
  double precedent = 0;
  for (double x = -20; x <= 40; x += 0.5) {
    EXPECT_GT(scoreDeLEcart(x), precedent);
    EXPECT_LT(scoreDeLEcart(x), 1);
    precedent = scoreDeLEcart(x);
  }
}

// Les échelles d'une classe vue avec une archive ne regardent que ses propres paires : les
// paires avec l'archive, ses candidates les plus proches, fausseraient la médiane ; elles sont
// signalées par la même règle. Une paire presque entière l'est toujours, même dans une classe
// de trois où un écart robuste ne veut rien dire.
TEST(Signalement, EchellesDesSeulesPairesDeLaClasse) {
  std::vector<Paire> paires = {paire(0, 1, 0.3f), paire(0, 2, 0.35f), paire(1, 2, 0.4f),
                               paire(0, 3, 0.9f), paire(1, 4, 0.95f), paire(2, 5, 0.99f)};
  const Echelles classe = echellesDe(paires, 3);
  EXPECT_DOUBLE_EQ(classe.pavage.mediane, echellesDe(std::span(paires).first(3)).pavage.mediane);
  EXPECT_NE(classe.pavage.mediane, echellesDe(paires).pavage.mediane);
  combiner(paires, 3);
  signaler(paires);
  EXPECT_FALSE(paires[2].signalee);
  EXPECT_TRUE(paires[3].signalee && paires[4].signalee && paires[5].signalee);
  std::vector<Paire> trois = {paire(0, 1, 0.984f), paire(0, 2, 0.346f), paire(1, 2, 0.202f)};
  combiner(trois);
  signaler(trois);
  EXPECT_TRUE(trois[0].signalee);
  EXPECT_FALSE(trois[1].signalee || trois[2].signalee);
  EXPECT_DOUBLE_EQ(trois[0].score, 0.984f);
}

// Le score combiné : 5 % pour une paire qui se tient comme sa classe ; signalée quand les sacs
// se détachent, même d'un pavage ordinaire (une réécriture) ; un sac absent ne vote pas ; deux
// soumissions égales seules dans leur classe gardent 1 ; de 0 à 1.
TEST(Combinaison, EcartsALaClasse) {
  std::vector<Paire> paires;
  for (int k = 0; k < 20; ++k) {
    const float x = 0.01f * static_cast<float>(k % 5);
    paires.push_back(paire(0, 1, 0.30f + x, {0.02f + x, 0.10f + x, 0.05f + x}));
  }
  paires.push_back(paire(0, 1, 0.32f, {0.60f, 0.50f, 0.40f}));  // réécrite
  paires.push_back(paire(0, 1, 0.32f, {-1, -1, -1}));           // aucun sac ne pèse
  paires.push_back(paire(0, 1, 0.32f, {0.04f, -1, -1}));        // les marques seules
  paires.push_back(paire(0, 1, 1.0f, {1.0f, 1.0f, 1.0f}));      // la même
  const Echelles e = combiner(paires);
  EXPECT_NEAR(e.pavage.mediane, 0.32, 1e-6);
  EXPECT_NEAR(e.sacs[SacDesMarques].mediane, 0.04, 1e-6);
  EXPECT_NEAR(paires[2].ecart, 0, 1e-6);  // au milieu de la classe sur chaque signal
  EXPECT_NEAR(paires[2].score, 0.05, 1e-6);
  const Paire& reecrite = paires[20];
  EXPECT_GT(reecrite.ecart, margeSignalee);
  EXPECT_GT(reecrite.score, scoreSignale);
  EXPECT_NEAR(paires[21].score, 0.05, 1e-6);
  EXPECT_NEAR(paires[21].ecart, paires[22].ecart, 1e-6);
  EXPECT_GT(paires[23].score, paires[20].score);
  for (const Paire& p : paires) {
    EXPECT_GE(p.score, 0);
    EXPECT_LE(p.score, 1);
  }
  std::vector<Paire> seule = {paire(0, 1, 1.0f, {0.5f, 0.7f, 0.6f})};
  combiner(seule);
  EXPECT_DOUBLE_EQ(seule[0].score, 1.0);
}
