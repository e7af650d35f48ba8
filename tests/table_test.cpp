// La table des blocs tirée des jetons.
#include <gtest/gtest.h>

#include <vector>

#include "analysis.hpp"
#include "lignes_de_table.hpp"

using namespace plagiat;

TEST(Tableau, LignesLonguesEtNombreuses) {
  // Tailles codées sur plusieurs octets, et beaucoup de petites lignes.
  std::vector<Jeton> jetonsSource;
  const std::size_t tailles[] = {2, 127, 128, 300, 16384, 100000};
  for (const std::size_t t : tailles) {
    jetonsSource.push_back(O);
    jetonsSource.insert(jetonsSource.end(), t - 2, A);
    jetonsSource.push_back(F);
  }
  for (int k = 0; k < 1000; ++k) jetonsSource.insert(jetonsSource.end(), {O, F});
  const TableDesBlocs table = tableau(jetonsSource);
  const auto lues = lignes(table);
  ASSERT_EQ(lues.size(), 1006u);
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(lues[k].size(), tailles[k]);
  EXPECT_EQ(lues.back(), (std::vector<Jeton>{O, F}));
}
