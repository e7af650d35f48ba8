// Une soumission préparée depuis ses fichiers, et le modèle qui s'en écarte.
#include "classe/score/soumission.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "aides.hpp"
#include "classe/score/canonique.hpp"
#include "classe/score/pavage.hpp"
#include "detection.hpp"
#include "soumissions.hpp"

using namespace plagiat;

TEST(Preparer, BlocsDeTousLesFichiersEtLeursLignes) {
  const Soumission s =
      preparer("alice", {{"tri.c", "int g = 1;\n" + trier}, {"main.c", principal}});
  ASSERT_EQ(s.fichiers.size(), 2u);
  ASSERT_EQ(s.blocs.size(), 2u);
  EXPECT_EQ(s.blocs[0].fichier, 0u);
  EXPECT_EQ(s.blocs[0].premiere, 2u);  // l'aff de la variable globale précède l'accolade
  EXPECT_EQ(s.blocs[0].derniere, 12u);
  EXPECT_EQ(s.blocs[1].fichier, 1u);
  EXPECT_EQ(s.blocs[1].premiere, 1u);
  EXPECT_EQ(s.blocs[1].derniere, 3u);
  EXPECT_EQ(s.blocs[0].longueur, longueurBloc(s.blocs[0].ligne));
}

TEST(Preparer, ModeleRetireDuFlux) {
  Soumission s = preparer("bob", {{"a.c", trier + principal}});
  const std::size_t avant = s.index.symboles;
  const Modele modele = preparerModele(soumissions(preparer("modèle", {{"m.c", principal}})));
  exclureModele(s, modele);
  ASSERT_EQ(s.blocs.size(), 2u);
  EXPECT_TRUE(s.blocs[0].compte);
  EXPECT_FALSE(s.blocs[1].compte);
  // Le main repris devient une barrière à la fin du flux ; le tri reste entier.
  const std::size_t main = fluxCanonique(principal).codes.size();
  EXPECT_EQ(s.retires, main);
  EXPECT_EQ(s.symbolesLus, avant);
  EXPECT_EQ(s.index.symboles, avant - main);
  ASSERT_FALSE(s.flux.empty());
  EXPECT_EQ(s.flux.back(), barriere);
  EXPECT_EQ(s.flux.size(), s.origines.size());
  // Un modèle sans rien de commun ne retire rien.
  Soumission t = preparer("carole", {{"a.c", trier}});
  const auto fluxAvant = t.flux;
  exclureModele(t, modele);
  EXPECT_EQ(t.flux, fluxAvant);
  EXPECT_EQ(t.retires, 0u);
}

TEST(Preparer, FluxDeTousLesFichiersEtTousLeursOctets) {
  // Les blocs du premier fichier s'arrêtent à son NUL ; son flux, non.
  const std::string avecNul = principal + std::string(1, '\0') + trier;
  const Soumission s = preparer("carole", {{"a.c", avecNul}, {"b.c", trier}});
  const FluxCanonique a = fluxCanonique(avecNul);
  const FluxCanonique b = fluxCanonique(trier);
  ASSERT_EQ(s.blocs.size(), 2u);
  EXPECT_EQ(s.blocs[1].fichier, 1u);
  // Une barrière entre les deux fichiers : aucune suite commune ne passe de l'un à l'autre.
  std::vector<std::uint32_t> attendu = a.codes;
  attendu.push_back(barriere);
  attendu.insert(attendu.end(), b.codes.begin(), b.codes.end());
  EXPECT_EQ(s.flux, attendu);
  EXPECT_EQ(s.index.symboles, a.codes.size() + b.codes.size());
  EXPECT_GT(a.codes.size(), fluxCanonique(principal).codes.size() + 20);
  ASSERT_EQ(s.origines.size(), s.flux.size());
  for (std::size_t k = 0; k < a.codes.size(); ++k) {
    EXPECT_EQ(s.origines[k].fichier, 0u) << k;
    EXPECT_EQ(s.origines[k].ligne, a.lignes[k]) << k;
  }
  for (std::size_t k = 0; k < b.codes.size(); ++k) {
    EXPECT_EQ(s.origines[a.codes.size() + 1 + k].fichier, 1u) << k;
    EXPECT_EQ(s.origines[a.codes.size() + 1 + k].ligne, b.lignes[k]) << k;
  }
}

// Une copie faite par copier() garde des blocs qui désignent ses propres tables : ils restent
// lisibles, et égaux à ceux de l'original, une fois l'original détruit.
TEST(Preparer, UneCopieAGardeSesPropresBlocs) {
  auto original = std::make_unique<Soumission>(
      preparer("bob", {{"a.c", trier + principal}, {"b.c", principal + trier}}));
  std::vector<std::vector<Jeton>> attendus;
  for (const Bloc& b : original->blocs) attendus.emplace_back(b.ligne.begin(), b.ligne.end());
  const Soumission copie = original->copier();
  original.reset();
  ASSERT_EQ(copie.blocs.size(), attendus.size());
  for (std::size_t k = 0; k < attendus.size(); ++k) {
    const Bloc& b = copie.blocs[k];
    const std::vector<Jeton>& jetons = copie.fichiers[b.fichier].table.jetons;
    EXPECT_GE(b.ligne.data(), jetons.data()) << k;
    EXPECT_LE(b.ligne.data() + b.ligne.size(), jetons.data() + jetons.size()) << k;
    EXPECT_EQ(std::vector<Jeton>(b.ligne.begin(), b.ligne.end()), attendus[k]) << k;
  }
}
