// Un fichier remplacé d'un coup : la cible garde ses anciens octets jusqu'à la validation.
#include "outils/remplacement.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "execution.hpp"

using namespace plagiat;

namespace {

class RemplacementTest : public DossierTemporaire {
 protected:
  // Les noms du dossier, pour voir qu'aucun temporaire ne reste.
  std::size_t nbEntrees() const {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dossier)) ++n;
    return n;
  }
};

}  // namespace

TEST_F(RemplacementTest, ValiderMetLeNouveauTexteEtGardeLesDroits) {
  const std::string cible = fichier("rapport.html", "ancien");
  chmod(cible.c_str(), 0640);
  {
    Remplacement r(cible);
    ASSERT_EQ(r.erreur(), 0);
    r.flux() << "nouveau";
    EXPECT_EQ(contenu(cible), "ancien");
    EXPECT_EQ(nbEntrees(), 2u);
    EXPECT_EQ(r.valider(), 0);
  }
  EXPECT_EQ(contenu(cible), "nouveau");
  EXPECT_EQ(nbEntrees(), 1u);
  struct stat etat {};
  ASSERT_EQ(stat(cible.c_str(), &etat), 0);
  EXPECT_EQ(etat.st_mode & 0777, 0640u);
  // Une cible qui n'existait pas encore.
  Remplacement neuf(chemin("neuf.html"));
  neuf.flux() << "x";
  EXPECT_EQ(neuf.valider(), 0);
  EXPECT_EQ(contenu(chemin("neuf.html")), "x");
}

TEST_F(RemplacementTest, SansValidationLaCibleNeChangePas) {
  const std::string cible = fichier("rapport.html", "ancien");
  {
    Remplacement r(cible);
    r.flux() << "à moitié";
  }
  EXPECT_EQ(contenu(cible), "ancien");
  EXPECT_EQ(nbEntrees(), 1u);
}

TEST_F(RemplacementTest, DossierAbsentOuCibleDossier) {
  Remplacement absent(chemin("absent/rapport.html"));
  EXPECT_EQ(absent.erreur(), ENOENT);
  EXPECT_EQ(absent.valider(), ENOENT);
  std::filesystem::create_directory(chemin("d"));
  std::filesystem::create_directory(chemin("d/x"));
  Remplacement surUnDossier(chemin("d/x"));
  ASSERT_EQ(surUnDossier.erreur(), 0);
  EXPECT_EQ(surUnDossier.valider(), EISDIR);
  EXPECT_TRUE(std::filesystem::is_directory(chemin("d/x")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(chemin("d")), {}), 1);
}
