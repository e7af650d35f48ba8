#include "classe/score/parallele.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace plagiat;

namespace {

// Chaque tâche est faite une fois et une seule, quel que soit le nombre de fils ; l'avancement
// finit par (n, n) et ne recule jamais.
TEST(EnParallele, ChaqueTacheUneFois) {
  for (const unsigned fils : {1u, 2u, 7u}) {
    for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{1000}}) {
      std::vector<std::atomic<int>> faites(n);
      std::size_t dernier = 0;
      std::size_t appels = 0;
      enParallele(
          n, fils, [&](std::size_t k) { faites[k].fetch_add(1); },
          [&](std::size_t f, std::size_t total) {
            EXPECT_EQ(total, n);
            EXPECT_GE(f, dernier);
            dernier = f;
            ++appels;
          });
      for (std::size_t k = 0; k < n; ++k) EXPECT_EQ(faites[k].load(), 1) << fils << " " << k;
      EXPECT_EQ(dernier, n);
      EXPECT_GE(appels, 1u);
    }
  }
}

// La première exception d'un fil arrête les autres et ressort chez l'appelant, la mémoire qui
// manque comme une autre.
TEST(EnParallele, LaPremiereExceptionRessort) {
  for (const unsigned fils : {1u, 4u}) {
    std::atomic<std::size_t> commencees{0};
    EXPECT_THROW(enParallele(
                     100000, fils,
                     [&](std::size_t k) {
                       commencees.fetch_add(1);
                       if (k == 10) throw std::bad_alloc();
                       // Un peu de travail : un fil que la machine chargée laisse attendre entre
                       // son exception et l'arrêt des autres ne les voit pas tout finir.
                       std::this_thread::sleep_for(std::chrono::microseconds(20));
                     },
                     [](std::size_t, std::size_t) {}),
                 std::bad_alloc);
    EXPECT_LT(commencees.load(), 100000u) << fils;
  }
}

TEST(EnParallele, FilsDeTousLesCoeurs) {
  EXPECT_EQ(filsDe(3), 3u);
  EXPECT_GE(filsDe(0), 1u);
}

}  // namespace
