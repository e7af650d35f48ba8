// Le seuil de signalement d'une classe, et la combinaison de ses signaux en son score.
#include "classe/score/signalement.hpp"

#include <gtest/gtest.h>

#include <cmath>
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

std::vector<Paire> dePavages(const std::vector<float>& pavages) {
  std::vector<Paire> v;
  for (const float s : pavages) v.push_back(paire(0, 1, s));
  return v;
}

}  // namespace

TEST(Signalement, SeuilDeLaClasse) {
  const auto seuil = [](const std::vector<float>& pavages) {
    return seuilDeSignalement(echellesDe(dePavages(pavages)));
  };
  // Une classe de trois : l'écart robuste ne veut rien dire, une paire presque entière passe.
  const double trois = seuil({0.984f, 0.346f, 0.202f});
  EXPECT_GT(trois, 0.346);
  EXPECT_LT(trois, 0.984);
  EXPECT_LE(trois, scoreCertain);
  // Une seule paire : au moins le plancher.
  EXPECT_GE(seuil({0.4f}), scorePlancher);
  EXPECT_DOUBLE_EQ(seuil({0.1f}), scorePlancher);
  // Des scores serrés autour de 20 % : le plancher l'emporte sur la médiane et l'écart.
  std::vector<float> serres;
  for (int k = 0; k < 40; ++k) serres.push_back(0.18f + 0.001f * static_cast<float>(k));
  EXPECT_DOUBLE_EQ(seuil(serres), scorePlancher);
  // Des scores étalés : médiane 0,5, écart absolu médian 0,05 ; des scores serrés autour de 0,7 :
  // l'écart minimal.
  // Au-dessus de la médiane, l'échelle s'infléchit vers 1 sans l'atteindre.
  const auto inflechi = [](double m, double ecart) {
    return m + (1 - m) * std::tanh(margeSignalee * ecart / (1 - m));
  };
  EXPECT_NEAR(seuil({0.4f, 0.45f, 0.5f, 0.55f, 0.6f}), inflechi(0.5, 1.4826 * 0.05), 1e-6);
  EXPECT_NEAR(seuil({0.7f, 0.7f, 0.7f, 0.71f, 0.7f}), inflechi(0.7, ecartMinimal), 1e-6);
}

// Les échelles d'une classe vue avec une archive ne regardent que ses propres paires : les
// paires avec l'archive, ses candidates les plus proches, fausseraient la médiane ; elles sont
// signalées par le même seuil.
TEST(Signalement, SeuilDesSeulesPairesDeLaClasse) {
  std::vector<Paire> paires = {paire(0, 1, 0.3f), paire(0, 2, 0.35f), paire(1, 2, 0.4f),
                               paire(0, 3, 0.9f), paire(1, 4, 0.95f), paire(2, 5, 0.99f)};
  const Echelles classe = echellesDe(paires, 3);
  EXPECT_DOUBLE_EQ(classe.pavage.mediane, echellesDe(std::span(paires).first(3)).pavage.mediane);
  EXPECT_NE(classe.pavage.mediane, echellesDe(paires).pavage.mediane);
  combiner(paires, 3);
  signaler(paires, classe);
  EXPECT_FALSE(paires[2].signalee);
  EXPECT_TRUE(paires[3].signalee && paires[4].signalee && paires[5].signalee);
}

// Le score combiné : le pavage médian pour une paire qui se tient comme sa classe ; plus haut
// quand les sacs se détachent, même d'un pavage ordinaire (une réécriture) ; un sac absent ne
// vote pas ; deux soumissions égales seules dans leur classe gardent 1 ; de 0 à 1.
TEST(Combinaison, EcartsRamenesSurLEchelleDuPavage) {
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
  EXPECT_NEAR(paires[2].score, 0.32, 1e-6);  // au milieu de la classe sur chaque signal
  const Paire& reecrite = paires[20];
  EXPECT_GT(reecrite.ecart, margeSignalee);
  EXPECT_GT(reecrite.score, seuilDeSignalement(e));
  EXPECT_NEAR(paires[21].score, 0.32, 1e-6);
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
