// Trouver les soumissions d'une classe sous les chemins donnés, et lire leurs fichiers.
#include "classe/depot.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "execution.hpp"

using namespace plagiat;

namespace {

class Depot : public DossierTemporaire {
 protected:
  void dossiers(std::initializer_list<const char*> noms) const {
    for (const char* nom : noms) mkdir(chemin(nom).c_str(), 0755);
  }
};

std::vector<std::string> noms(const std::vector<SoumissionALire>& liste) {
  std::vector<std::string> n;
  for (const SoumissionALire& s : liste) n.push_back(s.nom);
  return n;
}

std::vector<std::string> fichiers(const SoumissionALire& s) {
  std::vector<std::string> f;
  for (const auto& [chemin, nom] : s.fichiers) f.push_back(nom);
  return f;
}

}  // namespace

TEST_F(Depot, UnSeulDossierUneSoumissionParEntree) {
  // Un dossier par étudiant (sous-dossiers compris) ou un .c par étudiant ; les entrées
  // cachées et ce qui n'est pas du C ne sont pas des soumissions.
  dossiers({"classe", "classe/zoe", "classe/zoe/src", "classe/bob", "classe/.git"});
  fichier("classe/zoe/main.c", "int main() {}");
  fichier("classe/zoe/src/tri.c", "void t() {}");
  fichier("classe/zoe/src/tri.h", "void t();");
  fichier("classe/zoe/lisez-moi.txt", "");
  fichier("classe/zoe/B.c", "");
  fichier("classe/bob/tp.c", "");
  fichier("classe/alice.c", "");
  fichier("classe/notes.txt", "");
  fichier("classe/.cache.c", "");
  fichier("classe/.git/config.c", "");
  const std::vector<SoumissionALire> l = soumissionsDesignees({chemin("classe")});
  EXPECT_EQ(noms(l), (std::vector<std::string>{"alice.c", "bob", "zoe"}));
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(fichiers(l[0]), std::vector<std::string>{"alice.c"});
  EXPECT_EQ(l[0].fichiers[0].first, chemin("classe/alice.c"));
  // Les fichiers d'une soumission, dans l'ordre de leurs noms, octet par octet.
  EXPECT_EQ(fichiers(l[2]), (std::vector<std::string>{"B.c", "main.c", "src/tri.c", "src/tri.h"}));
  EXPECT_EQ(l[2].fichiers[2].first, chemin("classe/zoe/src/tri.c"));
}

TEST_F(Depot, PlusieursChemins) {
  // Chaque chemin est une soumission, nommée par lui, même un dossier seul parmi d'autres.
  dossiers({"zoe", "zoe/src"});
  fichier("zoe/src/a.c", "");
  fichier("alice.c", "");
  const std::vector<SoumissionALire> l =
      soumissionsDesignees({chemin("zoe") + "/", chemin("alice.c"), chemin("absent.c")});
  EXPECT_EQ(noms(l),
            (std::vector<std::string>{chemin("absent.c"), chemin("alice.c"), chemin("zoe")}));
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(fichiers(l[0]), std::vector<std::string>{"absent.c"});
  EXPECT_EQ(fichiers(l[2]), std::vector<std::string>{"src/a.c"});
  // Un seul chemin qui n'est pas un dossier : une soumission.
  EXPECT_EQ(noms(soumissionsDesignees({chemin("alice.c")})),
            std::vector<std::string>{chemin("alice.c")});
}

TEST_F(Depot, LireFichiers) {
  // Tous les octets d'un fichier lisible, NUL compris ; un vide écarté sans mot dire ; un
  // illisible signalé sur le flux d'erreurs donné.
  const std::string texte("int a;\0int b;\n", 14);
  fichier("a.c", texte);
  fichier("vide.c", "");
  const SoumissionALire s{
      "zoe",
      {{chemin("absent.c"), "absent.c"}, {chemin("a.c"), "a.c"}, {chemin("vide.c"), "vide.c"}}};
  std::ostringstream erreurs;
  const auto lus = lireFichiers(s, erreurs);
  ASSERT_EQ(lus.size(), 1u);
  EXPECT_EQ(lus[0].first, "a.c");
  EXPECT_EQ(lus[0].second, texte);
  EXPECT_EQ(erreurs.str(),
            "plagiat-classe : fichier illisible, ignoré : " + chemin("absent.c") + "\n");
}
