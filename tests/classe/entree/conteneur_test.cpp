// Lire une archive entrée par entrée, en mémoire ou depuis un fichier, et dire pourquoi elle
// ne se lit pas.
#include "classe/entree/conteneur.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "conteneurs.hpp"
#include "execution.hpp"

using namespace plagiat;
using essai::Membre;

namespace {

const char* const formats[] = {"zip", "tar", "tar.gz", "tar.xz", "tar.bz2", "7z"};

// Ce qu'on lit d'une archive : chaque entrée (nom, genre, contenu lu ou non), puis l'erreur
// qui l'a arrêtée.
struct Lue {
  std::set<std::tuple<std::string, GenreDEntree, std::string>> entrees;
  std::string erreur;
};

Lue toutLire(Conteneur a, std::size_t limite = 1 << 20) {
  Lue l;
  EntreeDeConteneur e;
  while (a.suivante(e)) {
    std::string texte;
    if (e.genre == GenreDEntree::Fichier && a.lire(texte, limite) != Contenu::Lu) {
      texte = "illisible : " + a.erreur();
    }
    l.entrees.emplace(e.nom, e.genre, texte);
  }
  l.erreur = a.erreur();
  return l;
}

class Archives : public DossierTemporaire {};

}  // namespace

TEST(Conteneur, EstConteneur) {
  for (const char* nom : {"a.zip", "A.ZIP", "r.tar", "r.tar.gz", "r.tgz", "r.tar.xz", "r.txz",
                          "r.tar.bz2", "r.tbz2", "rendu final.7z", "x/y.Tar.Gz"}) {
    EXPECT_TRUE(estConteneur(nom)) << nom;
  }
  for (const char* nom :
       {"a.c", "zip", ".zip", "a.gz", "a.xz", "a.rar", "a.zip.txt", "tp.c.zip/"}) {
    EXPECT_FALSE(estConteneur(nom)) << nom;
  }
}

TEST(Conteneur, CheminRelatif) {
  const std::pair<const char*, std::optional<std::string>> cas[] = {
      {"tp.c", "tp.c"},
      {"./rendu/tp.c", "rendu/tp.c"},
      {"rendu//src/./a.c", "rendu/src/a.c"},
      {"rendu/", "rendu"},
      {"./", ""},
      {"", ""},
      {"/etc/passwd", {}},
      {"../tp.c", {}},
      {"rendu/../../tp.c", {}},
      {"rendu/../tp.c", {}},
      {"..", {}},
      {"a..b/c.c", "a..b/c.c"},
      // Une lettre de lecteur de Windows : un chemin absolu, ou relatif à un autre lecteur.
      {"C:/dave/tp.c", {}},
      {"C:\\eve\\tp.c", {}},
      {"d:tp.c", {}},
      {"rendu/C:/tp.c", "rendu/C:/tp.c"},
      {"1:/tp.c", "1:/tp.c"},
  };
  for (const auto& [nom, attendu] : cas) EXPECT_EQ(cheminRelatif(nom), attendu) << nom;
}

// Chaque format se lit pareil, en mémoire comme depuis un fichier : dossiers, fichiers aux noms
// accentués, liens, et noms qui sortiraient de l'archive à l'extraction, tels qu'écrits.
TEST_F(Archives, ChaqueFormat) {
  const std::vector<Membre> membres = {
      {"rendu/", "", Membre::Dossier},         {"rendu/tp.c", "int main(void) { return 0; }\n"},
      {"Élodie Lefèvre/résumé.c", "int f;\n"}, {"rendu/lien.c", "/etc/passwd", Membre::Lien},
      {"../../evil.c", "int mal;\n"},          {"/tmp/absolu.c", "int abs;\n"},
  };
  const std::set<std::tuple<std::string, GenreDEntree, std::string>> attendues = {
      {"rendu/", GenreDEntree::Dossier, ""},
      {"rendu/tp.c", GenreDEntree::Fichier, "int main(void) { return 0; }\n"},
      {"Élodie Lefèvre/résumé.c", GenreDEntree::Fichier, "int f;\n"},
      {"rendu/lien.c", GenreDEntree::Lien, ""},
      {"../../evil.c", GenreDEntree::Fichier, "int mal;\n"},
      {"/tmp/absolu.c", GenreDEntree::Fichier, "int abs;\n"},
  };
  for (const char* format : formats) {
    const std::string octets = essai::archive(format, membres);
    const Lue memoire = toutLire(Conteneur::enMemoire(octets));
    EXPECT_EQ(memoire.entrees, attendues) << format;
    EXPECT_EQ(memoire.erreur, "") << format;
    const Lue surDisque = toutLire(Conteneur::duFichier(fichier("a", octets)));
    EXPECT_EQ(surDisque.entrees, attendues) << format;
    EXPECT_EQ(surDisque.erreur, "") << format;
  }
}

// Une archive coupée en deux dit qu'elle est tronquée, au plus tard à l'entrée coupée.
TEST_F(Archives, Tronquee) {
  for (const char* format : formats) {
    std::string aleatoire;
    for (unsigned x = 1; aleatoire.size() < 200'000; x = x * 1103515245 + 12345) {
      aleatoire += static_cast<char>(x >> 16);
    }
    const std::string octets =
        essai::archive(format, {{"a.c", "int a;\n"}, {"b.c", aleatoire}, {"c.c", "int c;\n"}});
    const Lue l =
        toutLire(Conteneur::enMemoire(std::string_view(octets).substr(0, octets.size() / 2)));
    // Le lecteur de 7z ne distingue pas une archive coupée d'une abîmée.
    const std::string raison =
        format == std::string("7z") ? "archive tronquée ou corrompue" : "archive tronquée";
    bool tronquee = l.erreur == raison;
    for (const auto& [nom, genre, texte] : l.entrees) {
      tronquee = tronquee || texte == "illisible : " + raison;
    }
    EXPECT_TRUE(tronquee) << format << " : " << l.erreur;
  }
}

TEST_F(Archives, Illisibles) {
  const struct {
    const char* nom;
    Conteneur archive;
    std::string erreur;
  } cas[] = {
      {"pas une archive", Conteneur::enMemoire("int main(void) { return 0; }\n"),
       "format d'archive non reconnu"},
      {"vide", Conteneur::enMemoire(""), "archive vide"},
      {"fichier vide", Conteneur::duFichier(fichier("vide.zip", "")), "archive vide"},
      {"absente", Conteneur::duFichier(chemin("absente.zip")), "fichier ou dossier absent"},
  };
  for (const auto& c : cas) {
    EXPECT_TRUE(c.archive.arretee()) << c.nom;
    EXPECT_EQ(c.archive.erreur(), c.erreur) << c.nom;
  }
}

// Un membre chiffré se voit à son entrée ; le lire échoue et dit pourquoi.
TEST_F(Archives, Chiffree) {
  const std::string octets = essai::archive("zip", {{"tp.c", "int secret;\n"}}, "motdepasse");
  Conteneur a = Conteneur::enMemoire(octets);
  EntreeDeConteneur e;
  ASSERT_TRUE(a.suivante(e));
  EXPECT_TRUE(e.chiffree);
  std::string texte;
  EXPECT_EQ(a.lire(texte, 1 << 20), Contenu::Illisible);
  EXPECT_EQ(a.erreur(), "contenu chiffré (protégé par un mot de passe)");
}

// Un membre énorme qui tient en peu d'octets : la lecture s'arrête à la limite, et l'entrée
// suivante se lit encore.
TEST_F(Archives, BombeArreteeALaLimite) {
  for (const char* format : {"zip", "tar.gz", "7z"}) {
    const std::string octets =
        essai::archive(format, {{"bombe.c", "int x;", Membre::Fichier, std::size_t{32} << 20},
                                {"suite.c", "int suite;\n"}});
    EXPECT_LT(octets.size(), std::size_t{2} << 20) << format;
    Conteneur a = Conteneur::enMemoire(octets);
    EntreeDeConteneur e;
    ASSERT_TRUE(a.suivante(e)) << format;
    EXPECT_EQ(e.taille, (std::size_t{32} << 20) + 6) << format;
    std::string texte;
    EXPECT_EQ(a.lire(texte, 1'000'000), Contenu::TropGros) << format;
    EXPECT_LE(texte.size(), 1'000'000u) << format;
    ASSERT_TRUE(a.suivante(e)) << format << " : " << a.erreur();
    texte.clear();
    EXPECT_EQ(a.lire(texte, 1'000'000), Contenu::Lu) << format;
    EXPECT_EQ(texte, "int suite;\n") << format;
  }
}

// Un nom se rend tel que l'archive le donne, avec le codage où lire ce qui n'y est pas de
// l'UTF-8 : CP437 dans un zip (qui ne dit l'UTF-8 que par un drapeau), Windows-1252 ailleurs.
TEST(Conteneur, CodageDesNoms) {
  const struct {
    std::string octets;
    CodageDesNoms codage;
  } cas[] = {
      {essai::zipBrut({{"\x82l\x8ave.c", "int x;"}}), CodageDesNoms::Cp437},
      {essai::archive("zip", {{"élève.c", "int x;"}}), CodageDesNoms::Cp437},
      {essai::archive("tar.gz", {{"élève.c", "int x;"}}), CodageDesNoms::Windows1252},
      {essai::archive("7z", {{"élève.c", "int x;"}}), CodageDesNoms::Windows1252},
  };
  for (const auto& c : cas) {
    Conteneur a = Conteneur::enMemoire(c.octets);
    EntreeDeConteneur e;
    ASSERT_TRUE(a.suivante(e)) << a.erreur();
    EXPECT_EQ(e.codage, c.codage) << e.nom;
    EXPECT_EQ(nomEnUtf8(e.nom, e.codage), "élève.c") << e.nom;
  }
}
