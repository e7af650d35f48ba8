// La couverture des blocs d'une paire de soumissions.
#include "classe/score/score_blocs.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace plagiat;

namespace {

// Des blocs de ces longueurs, dont certains ne comptent pas.
std::vector<Bloc> blocs(std::vector<std::size_t> longueurs, std::vector<bool> comptent = {}) {
  std::vector<Bloc> b(longueurs.size());
  for (std::size_t k = 0; k < b.size(); ++k) {
    b[k].longueur = longueurs[k];
    b[k].compte = comptent.empty() || comptent[k];
  }
  return b;
}

Matrice matrice(std::size_t lignes, std::size_t colonnes, std::vector<float> valeurs) {
  return {lignes, colonnes, std::move(valeurs)};
}

}  // namespace

TEST(ScoreBlocs, CouvertureDansLesDeuxSens) {
  // A : un bloc de 10 que B reproduit, un bloc de 30 que B ne reproduit qu'à moitié.
  // B : un seul bloc, que A reproduit tout entier.
  const std::vector<Bloc> a = blocs({10, 30});
  const std::vector<Bloc> b = blocs({10});
  const ScoreBlocs s = scorerBlocs(matrice(2, 1, {1.0f, 0.5f}), a, b);
  EXPECT_DOUBLE_EQ(s.couvertureAB, (10 * 1.0 + 30 * 0.5) / 40);
  EXPECT_DOUBLE_EQ(s.couvertureBA, 1.0);
  EXPECT_DOUBLE_EQ(s.score, s.couvertureAB);
  // Les termes de la couverture retenue, du plus lourd au plus léger.
  ASSERT_EQ(s.appariements.size(), 2u);
  EXPECT_EQ(s.appariements[0].blocA, 1u);
  EXPECT_DOUBLE_EQ(s.appariements[0].poids, 15.0 / 40);
  EXPECT_EQ(s.appariements[1].blocA, 0u);
  EXPECT_EQ(s.appariements[1].blocB, 0u);
}

TEST(ScoreBlocs, LeMeilleurBlocDeLAutre) {
  const std::vector<Bloc> a = blocs({4});
  const std::vector<Bloc> b = blocs({4, 4, 4});
  const ScoreBlocs s = scorerBlocs(matrice(1, 3, {0.25f, 0.75f, 0.5f}), a, b);
  EXPECT_DOUBLE_EQ(s.couvertureAB, 0.75);
  EXPECT_DOUBLE_EQ(s.couvertureBA, 0.5);
  ASSERT_FALSE(s.appariements.empty());
  EXPECT_EQ(s.appariements[0].blocB, 1u);  // le terme de B → A le plus lourd
}

TEST(ScoreBlocs, BlocsQuiNeComptentPas) {
  // Le bloc repris du modèle ne compte ni comme bloc à couvrir, ni comme bloc qui couvre.
  const std::vector<Bloc> a = blocs({10, 10}, {false, true});
  const std::vector<Bloc> b = blocs({10, 10}, {true, false});
  const ScoreBlocs s = scorerBlocs(matrice(2, 2, {1.0f, 0.0f, 0.5f, 1.0f}), a, b);
  EXPECT_DOUBLE_EQ(s.couvertureAB, 0.5);
  EXPECT_DOUBLE_EQ(s.couvertureBA, 0.5);
}

TEST(ScoreBlocs, SoumissionSansBloc) {
  const std::vector<Bloc> a;
  const std::vector<Bloc> b = blocs({6});
  const ScoreBlocs s = scorerBlocs(matrice(0, 1, {}), a, b);
  EXPECT_EQ(s.couvertureAB, 0);
  EXPECT_EQ(s.couvertureBA, 0);
  EXPECT_EQ(s.score, 0);
  EXPECT_TRUE(s.appariements.empty());
  const ScoreBlocs tousExclus = scorerBlocs(matrice(1, 1, {1.0f}), blocs({6}, {false}), b);
  EXPECT_EQ(tousExclus.score, 0);
}
