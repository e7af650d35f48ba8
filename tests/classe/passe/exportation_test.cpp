// L'écriture des fichiers d'une étiquette archivée sous un dossier.
#include "classe/passe/exportation.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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

// Un nom qui sortirait du dossier d'export s'archive sans sa racine ni ses ".." de tête ; un
// nom qui s'exporte reste tel quel.
TEST(NomArchivable, ToutNomSExporte) {
  const struct {
    const char* nom;
    const char* attendu;
  } cas[] = {
      {"alice", "alice"},
      {"./classe//alice/", "./classe//alice/"},
      {"/home/prof/rendus/s1.c", "home/prof/rendus/s1.c"},
      {"../rendus/s2.c", "rendus/s2.c"},
      {"../../a/../b/s3.c", "b/s3.c"},
      {"a/../../s4.c", "s4.c"},
      {"/", "racine"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(nomArchivable(c.nom), c.attendu) << c.nom;
    EXPECT_TRUE(cheminDExport(nomArchivable(c.nom), "tp.c").has_value()) << c.nom;
  }
  // "." et ".." : le dossier qu'ils désignent, depuis la racine.
  const std::string ici = std::filesystem::current_path().relative_path().string();
  EXPECT_EQ(nomArchivable("."), ici);
  EXPECT_EQ(nomArchivable(".."),
            std::filesystem::current_path().parent_path().relative_path().string());
}

// Tout ou rien : deux fichiers au même chemin, ou une écriture qui échoue en chemin, et rien
// n'est écrit, ni dans un dossier nouveau ni dans un dossier qui a déjà des fichiers ; aucun
// dossier provisoire ne reste.
TEST_F(Exportation, ToutOuRien) {
  const std::string trop(300, 'x');  // un nom que le système refuse, après d'autres écrits
  const std::string existant = chemin("existant");
  ASSERT_EQ(ecrireSousDossier(existant, {{"zoe/tp.c", "z"}}), "");
  const struct {
    const char* nom;
    std::vector<std::pair<std::string, std::string>> fichiers;
    std::string erreur;  // après le dossier
  } cas[] = {
      {"deux fois le même chemin",
       {{"alice/tp.c", "1"}, {"bob/tp.c", "2"}, {"alice/tp.c", "3"}},
       "/alice/tp.c : deux fichiers de l'export ont ce chemin"},
      {"un fichier et un dossier",
       {{"alice/tp.c", "1"}, {"alice/tp.c/x.c", "2"}},
       "/alice/tp.c : fichier de l'export et dossier d'un autre de ses fichiers"},
      {"un échec en chemin",
       {{"alice/tp.c", "1"}, {"zoe/autre.c", "2"}, {"bob/" + trop + ".c", "3"}},
       "/bob/" + trop + ".c : nom trop long"},
  };
  for (const auto& c : cas) {
    for (const std::string& dossierDExport : {chemin("nouveau/sous"), existant}) {
      EXPECT_EQ(ecrireSousDossier(dossierDExport, c.fichiers), dossierDExport + c.erreur) << c.nom;
      EXPECT_FALSE(std::filesystem::exists(chemin("nouveau"))) << c.nom;
      std::vector<std::string> restes;
      for (const auto& e : std::filesystem::recursive_directory_iterator(dossier)) {
        restes.push_back(std::filesystem::relative(e.path(), dossier).string());
      }
      std::sort(restes.begin(), restes.end());
      EXPECT_EQ(restes, (std::vector<std::string>{"existant", "existant/zoe", "existant/zoe/tp.c"}))
          << c.nom;
    }
  }
  // Écrit dans un dossier qui a déjà une soumission : ce qui manque y vient, rien d'autre.
  ASSERT_EQ(ecrireSousDossier(existant, {{"alice/tp.c", "a"}, {"zoe/b.c", "b"}}), "");
  EXPECT_EQ(contenu(existant + "/alice/tp.c"), "a");
  EXPECT_EQ(contenu(existant + "/zoe/b.c"), "b");
  EXPECT_EQ(contenu(existant + "/zoe/tp.c"), "z");
  std::size_t entrees = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(existant)) {
    (void)e;
    ++entrees;
  }
  EXPECT_EQ(entrees, 5u);  // alice, alice/tp.c, zoe, zoe/tp.c, zoe/b.c
}
