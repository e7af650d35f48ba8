// La lecture des fichiers donnés : fichiers ordinaires et tubes, par morceaux, jusqu'au NUL.
#include "lecture.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "execution.hpp"

using namespace plagiat;

namespace {

class Lecture : public DossierTemporaire {
 protected:
  // Le texte remis et le nombre de morceaux, ou nullopt si la lecture est refusée.
  std::optional<std::pair<std::string, std::size_t>> lireTout(const std::string& c,
                                                              bool jusquAuNul = true) const {
    std::string texte;
    std::size_t morceaux = 0;
    const bool ok = lireParMorceaux(
        c.c_str(),
        [&](std::string_view m) {
          texte.append(m);
          ++morceaux;
        },
        jusquAuNul);
    if (!ok) return std::nullopt;
    return std::pair{texte, morceaux};
  }
};

}  // namespace

TEST_F(Lecture, FichierOrdinaireJusquAuNulOuEntier) {
  const std::string avecNul = fichier("nul.c", std::string("int a;\0{ }", 10));
  EXPECT_EQ(lireTout(avecNul)->first, "int a;");
  EXPECT_EQ(lireTout(avecNul, false)->first, std::string("int a;\0{ }", 10));
  EXPECT_EQ(lire(avecNul.c_str()), "int a;");
  // Un fichier vide se lit, sans rien remettre.
  EXPECT_EQ(lireTout(fichier("vide.c", "")), (std::pair<std::string, std::size_t>{"", 0}));
}

TEST_F(Lecture, GrosFichierParMorceauxDansLOrdre) {
  std::string gros;
  for (int k = 0; gros.size() < 3'500'000; ++k) gros += std::to_string(k) + "\n";
  const auto lu = lireTout(fichier("gros.c", gros));
  ASSERT_TRUE(lu);
  EXPECT_EQ(lu->first, gros);
  EXPECT_GT(lu->second, 1u);
}

TEST_F(Lecture, Tube) {
  const std::string tube = chemin("tube");
  ASSERT_EQ(mkfifo(tube.c_str(), 0600), 0);
  const std::string texte(200000, 'x');
  std::thread ecrivain([&] { ecrire(tube, texte); });
  EXPECT_EQ(lire(tube.c_str()), texte);
  ecrivain.join();
}

TEST_F(Lecture, CeQuiNeSeLitPas) {
  const std::vector<std::string> refuses = {chemin("absent.c"), dossier, "/dev/null"};
  for (const std::string& c : refuses) {
    EXPECT_FALSE(lireTout(c)) << c;
    EXPECT_EQ(lire(c.c_str()), "") << c;
  }
}
