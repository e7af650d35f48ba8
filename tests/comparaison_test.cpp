// Toutes les paires d'une classe, et leur rang.
#include "classe/comparaison.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "aides.hpp"

using namespace plagiat;

TEST(Comparaison, ResultatIndependantDesFils) {
  std::vector<Soumission> classe;
  for (int k = 0; k < 6; ++k) {
    // Even and odd submissions start from different programs, and each gets k more functions, so
    // pairs differ in how much they share.
    std::string texte = k % 2 ? trier : principal;
    for (int r = 0; r < k; ++r) {
      texte += "void f";
      texte += std::to_string(r) + "() { if (x) { y = 1; } }\n";
    }
    classe.push_back(preparer(std::string(1, static_cast<char>('a' + k)), {{"a.c", texte}}));
  }
  const auto resume = [&](unsigned fils) {
    std::vector<Paire> paires = comparerClasse(classe, fils, [](std::size_t, std::size_t) {});
    // Ranking is part of what is compared: the order of the pairs must not depend on the thread
    // count either.
    ranger(paires, classe);
    std::vector<std::tuple<std::size_t, std::size_t, double, double, float>> r;
    for (const Paire& p : paires)
      r.emplace_back(p.a, p.b, p.flux.score, p.blocs.score, p.detection);
    return r;
  };
  const auto seul = resume(1);
  EXPECT_EQ(seul.size(), 15u);
  EXPECT_EQ(resume(4), seul);
  for (std::size_t k = 1; k < seul.size(); ++k) {
    EXPECT_GE(std::get<2>(seul[k - 1]), std::get<2>(seul[k]));
  }
}

TEST(Comparaison, PairesQuiPartagentUnKGramme) {
  // a et c ont une suite de longueurMin symboles en commun ; b n'a rien de commun avec elles.
  const auto commune = suite(1, longueurMin);
  const std::vector<std::vector<std::uint32_t>> flux = {
      suite(100, 5) + commune, suite(200, 30), commune + suite(300, 2), suite(1, longueurMin - 1)};
  std::vector<Soumission> classe(flux.size());
  // Only flux and graines are filled in, so the answer has to come from these two. The index is
  // built from the stored stream, hence after it is assigned.
  for (std::size_t k = 0; k < flux.size(); ++k) {
    classe[k].flux = flux[k];
    classe[k].graines = indexer(classe[k].flux);
  }
  const std::vector<bool> partagent = pairesQuiPartagent(classe);
  ASSERT_EQ(partagent.size(), 16u);
  for (std::size_t a = 0; a < 4; ++a) {
    for (std::size_t b = a + 1; b < 4; ++b) {
      // The table is flat, n * n, with pair (a, b) at a * n + b: the only true entry checked is 0
      // * 4 + 2 = 2. The fourth stream is one symbol too short to share anything.
      EXPECT_EQ(partagent[a * 4 + b], a == 0 && b == 2) << a << " " << b;
    }
  }
}
