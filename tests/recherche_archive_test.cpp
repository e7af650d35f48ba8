// Les soumissions archivées proposées pour une soumission, et leur retour en soumissions.
#include "classe/recherche_archive.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aides.hpp"
#include "classe/archivage.hpp"
#include "classe/archive_sqlite.hpp"
#include "execution.hpp"

using namespace plagiat;

namespace {

// Un programme d'étudiant propre à chaque graine.
std::string programme(int graine) {
  std::string s = "int calcul(int *t, int n) {\n  int r = 0;\n";
  for (int k = 0; k < 12; ++k) {
    switch ((graine * 7 + k * k) % 5) {
      case 0:
        s += "  for (int i = 0; i < n; i++) r += t[i];\n";
        break;
      case 1:
        s += "  if (r > n) { r = n; } else { r--; }\n";
        break;
      case 2:
        s += "  while (n > 0) { n = n / 2; r = r * 3; }\n";
        break;
      case 3:
        s += "  t[r % n] = t[0] - r;\n";
        break;
      default:
        s += "  printf(\"%d\\n\", r);\n";
    }
  }
  return s + "  return r;\n}\n";
}

class RechercheArchive : public DossierTemporaire {};

}  // namespace

TEST_F(RechercheArchive, UneCopieTrouveSonOriginalLeCodeDeTousNeProposePersonne) {
  auto archive = ouvrirArchiveSqlite(chemin("a.plagiat"), AccesALArchive::Ecriture);
  const ParametresDArchive p = archive->parametres();
  std::vector<SoumissionAArchiver> classe;
  for (int e = 0; e < 6; ++e) {
    classe.push_back(
        aArchiver("etudiant" + std::to_string(e), {{"tri.c", trier}, {"tp.c", programme(e)}}, p));
  }
  archive->ajouter("2023", classe, 1);
  const std::int64_t original = archive->soumissionsDe("2023")[3];

  // Le tri est dans toutes les soumissions, le programme 3 renommé dans une seule.
  std::string copie = programme(3);
  copie.replace(copie.find("calcul"), 6, "somme");
  const Soumission s = preparer("nouvelle", {{"copie.c", copie}, {"tri.c", trier}});
  const std::vector<Partage> trouvees = candidatesDansLArchive(*archive, s, 5);
  ASSERT_FALSE(trouvees.empty());
  EXPECT_EQ(trouvees[0].soumission, original);
  EXPECT_GE(trouvees[0].empreintes, 3u);
  const std::vector<Partage> avecLeTri = candidatesDansLArchive(*archive, s, 6);
  EXPECT_EQ(avecLeTri.size(), 6u);
  // La copie a moins d'empreintesAuMoins empreintes rares : celles du tri, sous le plafond,
  // complètent, et l'original reste le premier.
  EXPECT_EQ(avecLeTri[0].empreintes, trouvees[0].empreintes);
  EXPECT_EQ(avecLeTri[0].soumission, original);
  EXPECT_TRUE(candidatesDansLArchive(*archive, preparer("seul", {{"m.c", principal}}), 5).empty());

  // Rechargée, la soumission archivée est celle que donnent ses fichiers.
  const Soumission rechargee = recharger(archive->soumission(original));
  const Soumission attendue = preparer("etudiant3", {{"tri.c", trier}, {"tp.c", programme(3)}});
  EXPECT_EQ(rechargee.nom, "etudiant3");
  EXPECT_EQ(rechargee.flux, attendue.flux);
  EXPECT_EQ(rechargee.blocs.size(), attendue.blocs.size());
}

TEST(FrequenceMaxDeRecherche, LaOuLePoidsDeRaretePasseSousLeQuart) {
  const struct {
    std::size_t n;
    double puissance;
    std::size_t attendu;
  } cas[] = {{100'000, 2, 447}, {200, 2, 20}, {200, 1, 63}, {2, 2, 2}, {10, 0, 10}};
  for (const auto& c : cas) {
    EXPECT_EQ(frequenceMaxDeRecherche(c.n, c.puissance), c.attendu) << c.n << " " << c.puissance;
  }
}
