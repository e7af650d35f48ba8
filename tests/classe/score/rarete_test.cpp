// Le poids des symboles selon leur rareté dans la classe.
#include "classe/score/rarete.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "aides.hpp"
#include "classe/score/score_flux.hpp"
#include "soumissions.hpp"

using namespace plagiat;

namespace {

Soumission depuisFlux(std::vector<std::uint32_t> flux) {
  Soumission s;
  s.index = indexer(flux);
  s.flux = std::move(flux);
  s.symbolesLus = s.index.symboles;
  return s;
}

}  // namespace

TEST(Rarete, CeQueToutLaClassePartageNePesePlus) {
  // Toutes les soumissions ont x (un fichier) ; seules a et b ont aussi y (un second fichier).
  // Un symbole à cheval sur les deux prendrait le poids des k-grammes qui les joignent.
  const std::vector<std::uint32_t> barre = {barriere};
  const auto x = suite(1, 20) + barre, y = suite(100, 20);
  std::vector<Soumission> classe =
      soumissions(depuisFlux(x + y), depuisFlux(x + y), depuisFlux(x + suite(200, 20)),
                  depuisFlux(x + suite(300, 20)));
  EXPECT_NEAR(scorerFlux(classe[0], classe[2]).score, 0.5, 1e-9);
  ponderer(classe);
  ASSERT_EQ(classe[0].poids.size(), 41u);
  EXPECT_EQ(classe[0].poids[0], 0.0f);   // dans les quatre soumissions
  EXPECT_EQ(classe[0].poids[20], 0.0f);  // la barrière
  EXPECT_EQ(classe[0].poids[40], 1.0f);  // dans la paire seule
  EXPECT_DOUBLE_EQ(classe[0].poidsTotal, 20.0);
  EXPECT_DOUBLE_EQ(scorerFlux(classe[0], classe[2]).score, 0.0);
  EXPECT_DOUBLE_EQ(scorerFlux(classe[0], classe[1]).score, 1.0);
  // Une classe de deux : la paire elle-même, rien n'est commun à d'autres.
  std::vector<Soumission> deux = soumissions(depuisFlux(x + y), depuisFlux(x + suite(200, 20)));
  ponderer(deux);
  EXPECT_NEAR(scorerFlux(deux[0], deux[1]).score, 0.5, 1e-9);
}

// Une classe vue avec une archive : ses soumissions et celles de l'archive qui la rejoignent
// prennent les poids qu'elles auraient dans une seule classe, les fréquences de l'archive
// comptées une fois, celles des soumissions archivées rejointes pas deux.
TEST(Rarete, AvecLesFrequencesDUneArchive) {
  const auto x = suite(1, 20), y = suite(100, 20), z = suite(200, 20);
  const std::vector<std::vector<std::uint32_t>> nouvelles = {x + y, x + z, y + suite(300, 15)};
  const std::vector<std::vector<std::uint32_t>> archivees = {x + suite(400, 20), x + y, z,
                                                             suite(500, 30)};
  std::vector<Soumission> ensemble;
  for (const auto& f : nouvelles) ensemble.push_back(depuisFlux(f));
  for (const auto& f : archivees) ensemble.push_back(depuisFlux(f));
  ponderer(ensemble, puissanceDeRarete);
  // La classe, suivie des deux soumissions archivées (x + y et z) qui la rejoignent.
  std::vector<Soumission> classe;
  for (const auto& f : nouvelles) classe.push_back(depuisFlux(f));
  classe.push_back(depuisFlux(archivees[1]));
  classe.push_back(depuisFlux(archivees[2]));
  Frequences archive;
  archive.soumissions = archivees.size();
  for (const auto& f : archivees) {
    for (const std::uint64_t e : indexer(f).distinctes) ++archive.parKgramme[e];
  }
  ponderer(classe, puissanceDeRarete, nouvelles.size(), archive);
  for (std::size_t k = 0; k < nouvelles.size(); ++k) {
    EXPECT_EQ(classe[k].poids, ensemble[k].poids) << k;
    EXPECT_DOUBLE_EQ(classe[k].poidsTotal, ensemble[k].poidsTotal) << k;
  }
  EXPECT_EQ(classe[3].poids, ensemble[4].poids);
  EXPECT_EQ(classe[4].poids, ensemble[5].poids);
  EXPECT_LT(classe[0].poids[0], 1.0f);  // x, dans quatre soumissions sur sept
}
