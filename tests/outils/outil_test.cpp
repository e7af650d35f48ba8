#include "outils/outil.hpp"

#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace plagiat;

namespace {

// La mémoire qui manque, où qu'elle manque, devient une ligne qui dit l'étape, et le statut 1 ;
// une sortie qui ne s'écrit pas jusqu'au bout aussi ; sinon, le statut du travail.
TEST(DeroulerOutil, MemoireEtSortie) {
  std::ostringstream erreurs;
  std::ostringstream sortie;
  EXPECT_EQ(deroulerOutil("outil", sortie, erreurs, [](std::string&) { return 2; }), 2);
  EXPECT_EQ(deroulerOutil("outil", sortie, erreurs,
                          [](std::string& etape) -> int {
                            etape = "la lecture de alice";
                            throw std::bad_alloc();
                          }),
            1);
  EXPECT_EQ(deroulerOutil("outil", sortie, erreurs,
                          [](std::string&) -> int {
                            std::vector<int> v;
                            v.reserve(v.max_size() + 1);
                            return 0;
                          }),
            1);
  std::ostringstream fermee;
  fermee.setstate(std::ios::badbit);
  EXPECT_EQ(deroulerOutil("outil", fermee, erreurs, [](std::string&) { return 0; }), 1);
  EXPECT_EQ(erreurs.str(),
            "outil : mémoire insuffisante pendant la lecture de alice\n"
            "outil : mémoire insuffisante\n"
            "outil : écriture impossible sur la sortie standard\n");
}

}  // namespace
