// Une soumission préparée depuis ses fichiers, et le modèle qui s'en écarte.
#include "classe/soumission.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aides.hpp"
#include "classe/canonique.hpp"
#include "detection.hpp"

using namespace plagiat;

TEST(Preparer, BlocsDeTousLesFichiersEtLeursLignes) {
  const Soumission s =
      preparer("alice", {{"tri.c", "int g = 1;\n" + trier}, {"main.c", principal}});
  ASSERT_EQ(s.fichiers.size(), 2u);
  // A fatal check, since the expectations below index both blocks and would read out of bounds on
  // a shorter vector.
  ASSERT_EQ(s.blocs.size(), 2u);
  EXPECT_EQ(s.blocs[0].fichier, 0u);
  EXPECT_EQ(s.blocs[0].premiere, 2u);  // l'aff de la variable globale précède l'accolade
  EXPECT_EQ(s.blocs[0].derniere, 12u);
  EXPECT_EQ(s.blocs[1].fichier, 1u);
  EXPECT_EQ(s.blocs[1].premiere, 1u);
  EXPECT_EQ(s.blocs[1].derniere, 3u);
  EXPECT_EQ(s.blocs[0].longueur, longueurBloc(s.blocs[0].ligne));
}

TEST(Preparer, ModeleExclu) {
  Soumission s = preparer("bob", {{"a.c", trier + principal}});
  const Soumission modele = preparer("modèle", {{"m.c", principal}});
  exclureModele(s, modele.blocs);
  // Exclusion keeps the block in place and only clears its flag, so the count stays at 2. The
  // match holds although the file name and the starting line differ.
  ASSERT_EQ(s.blocs.size(), 2u);
  EXPECT_TRUE(s.blocs[0].compte);
  EXPECT_FALSE(s.blocs[1].compte);
}

TEST(Preparer, FluxDeTousLesFichiersEtTousLeursOctets) {
  // Les blocs du premier fichier s'arrêtent à son NUL ; son flux, non.
  const std::string avecNul = principal + std::string(1, '\0') + trier;
  const Soumission s = preparer("carole", {{"a.c", avecNul}, {"b.c", trier}});
  const FluxCanonique a = fluxCanonique(avecNul);
  const FluxCanonique b = fluxCanonique(trier);
  // Three functions are given but two blocks are expected: the copy of trier after the NUL yields
  // none.
  ASSERT_EQ(s.blocs.size(), 2u);
  EXPECT_EQ(s.blocs[1].fichier, 1u);
  std::vector<std::uint32_t> attendu = a.codes;
  attendu.insert(attendu.end(), b.codes.begin(), b.codes.end());
  EXPECT_EQ(s.flux, attendu);
  // Without this check, a fluxCanonique that stopped at the NUL would shorten both sides of the
  // comparison above and go unnoticed.
  EXPECT_GT(a.codes.size(), fluxCanonique(principal).codes.size() + 20);
  ASSERT_EQ(s.origines.size(), s.flux.size());
  for (std::size_t k = 0; k < s.flux.size(); ++k) {
    const bool premier = k < a.codes.size();
    EXPECT_EQ(s.origines[k].fichier, premier ? 0u : 1u) << k;
    // Subtracting the first file's code count turns k into an index in b.
    EXPECT_EQ(s.origines[k].ligne, premier ? a.lignes[k] : b.lignes[k - a.codes.size()]) << k;
  }
}
