// L'écriture des fichiers d'une étiquette archivée sous un dossier.
#include "classe/passe/exportation.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "execution.hpp"

using namespace plagiat;

TEST(CheminDExport, CeQuiSortiraitDuDossierEstRefuse) {
  const struct {
    const char* soumission;
    const char* fichier;
    std::optional<std::string> attendu;
  } cas[] = {
      {"alice", "tp.c", "alice/tp.c"},
      {"classe/alice/", "./src//tp.c", "classe/alice/src/tp.c"},
      {"/home/alice", "tp.c", std::nullopt},
      {"alice", "../../.bashrc", std::nullopt},
      {"..", "tp.c", std::nullopt},
      {"alice", "src/../../tp.c", std::nullopt},
      {"", "tp.c", std::nullopt},
      {".", "tp.c", std::nullopt},
      {"alice", "", std::nullopt},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(cheminDExport(c.soumission, c.fichier), c.attendu)
        << c.soumission << " " << c.fichier;
  }
}

class Exportation : public DossierTemporaire {};

TEST_F(Exportation, ToutEstEcritOctetPourOctetRienNEstEcrase) {
  const std::string sortie = chemin("sortie/nouveau");
  const std::string binaire("a\0b\r\n\xff", 6);
  ASSERT_EQ(ecrireSousDossier(sortie, {{"alice/tp.c", "int x;\n"}, {"bob/src/b.c", binaire}}), "");
  EXPECT_EQ(contenu(sortie + "/alice/tp.c"), "int x;\n");
  EXPECT_EQ(contenu(sortie + "/bob/src/b.c"), binaire);
  // Un fichier déjà là : rien n'est écrit, pas même ce qui venait avant lui.
  EXPECT_EQ(ecrireSousDossier(sortie, {{"carole/c.c", "c"}, {"alice/tp.c", "autre"}}),
            sortie + "/alice/tp.c : existe déjà");
  EXPECT_FALSE(std::filesystem::exists(sortie + "/carole"));
  EXPECT_EQ(contenu(sortie + "/alice/tp.c"), "int x;\n");
  // Un lien sous le dossier n'est pas suivi, ni vers un dossier ni vers un fichier.
  std::filesystem::create_directory(chemin("ailleurs"));
  ASSERT_EQ(symlink(chemin("ailleurs").c_str(), (sortie + "/lien").c_str()), 0);
  EXPECT_EQ(ecrireSousDossier(sortie, {{"lien/x.c", "x"}}),
            sortie + "/lien : lien symbolique, qui n'est pas suivi");
  EXPECT_TRUE(std::filesystem::is_empty(chemin("ailleurs")));
  ASSERT_EQ(symlink(chemin("ailleurs/cible.c").c_str(), (sortie + "/bob/y.c").c_str()), 0);
  EXPECT_EQ(ecrireSousDossier(sortie, {{"bob/y.c", "y"}}), sortie + "/bob/y.c : existe déjà");
  EXPECT_FALSE(std::filesystem::exists(chemin("ailleurs/cible.c")));
}
