// Les fichiers d'une soumission trouvés sur le disque et dans ses archives : ce qui se lit,
// ce qui est mis de côté, ce qui l'écarte.
#include "classe/entree/recueil.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conteneurs.hpp"
#include "execution.hpp"

using namespace plagiat;
using essai::Membre;

namespace {

std::vector<std::string> noms(const SoumissionLue& l) {
  std::vector<std::string> n;
  for (const auto& [nom, texte] : l.fichiers) n.push_back(nom);
  return n;
}

std::vector<std::string> misDeCote(const SoumissionLue& l) {
  std::vector<std::string> m;
  for (const MisDeCote& x : l.misDeCote) {
    EXPECT_EQ(x.soumission, "zoe");
    m.push_back(x.fichier + " : " + x.raison);
  }
  return m;
}

// Une soumission faite de cette archive, comme une archive déposée par l'étudiant.
SoumissionLue lireArchive(const std::string& octets, std::size_t tailleMax = tailleMaxParDefaut) {
  Recueil r("zoe", tailleMax);
  Conteneur a = Conteneur::enMemoire(octets);
  r.conteneur(a, "", 1, "zoe.zip");
  return std::move(r).terminer();
}

const std::string pasDuC = " : pas une source C (.c ou .h)";

class RecueilSurDisque : public DossierTemporaire {};

}  // namespace

// Les sources se lisent, à toute profondeur de dossier et dans les archives qu'elle contient ;
// tout le reste est mis de côté avec sa raison, rien n'est perdu sans un mot.
TEST(Recueil, CeQuiSeLitEtCeQuiEstMisDeCote) {
  const std::string profonde = essai::archive("zip", {{"x.c", "int x;\n"}});
  const std::string rendu = essai::archive(
      "zip", {{"main.c", "int main;\n"}, {"doc.md", "# doc"}, {"profonde.zip", profonde}});
  const std::string tgz = essai::archive("tar.gz", {{"./a.c", "int a;\n"}});
  const std::string octets =
      essai::archive("zip", {
                                {"src/", "", Membre::Dossier},
                                {"tp.c", "int tp;\n"},
                                {"include/outils.h", "int outils(void);\n"},
                                {"notes.txt", "bonjour"},
                                {"TP2.C", "int majuscules;\n"},
                                {"lib.cc", "int cpp;\n"},
                                {"code.txt", "int cache_dans_du_texte;\n"},
                                {"lien.c", "/etc/passwd", Membre::Lien},
                                {"../evil.c", "int mal;\n"},
                                {"/abs.c", "int abs;\n"},
                                {"__MACOSX/._tp.c", "\x00\x05\x16\x07"},
                                {"__MACOSX/include/._outils.h", "\x00\x05\x16\x07"},
                                {"vide.c", ""},
                                {"rendu.zip", rendu},
                                {"tp.tar.gz", tgz},
                            });
  const SoumissionLue l = lireArchive(octets);
  EXPECT_EQ(l.ecartee, "");
  EXPECT_EQ(noms(l), (std::vector<std::string>{"include/outils.h", "rendu.zip/main.c", "tp.c",
                                               "tp.tar.gz/a.c"}));
  EXPECT_EQ(l.fichiers[2].second, "int tp;\n");
  EXPECT_EQ(
      misDeCote(l),
      (std::vector<std::string>{
          "notes.txt" + pasDuC,
          "TP2.C" + pasDuC,
          "lib.cc" + pasDuC,
          "code.txt" + pasDuC,
          "lien.c : lien symbolique ou physique, ignoré",
          "../evil.c : chemin absolu ou qui remonte par .., ignoré",
          "/abs.c : chemin absolu ou qui remonte par .., ignoré",
          "__MACOSX/._tp.c : métadonnées de macOS, ignorées",
          "rendu.zip/doc.md" + pasDuC,
          "rendu.zip/profonde.zip : archive dans une archive, trop profonde pour être ouverte",
      }));
}

// Ce qui empêche de lire une soumission entière l'écarte, avec le fichier en cause.
TEST(Recueil, CeQuiEcarteLaSoumission) {
  const std::string c = "int main(void) { return 0; }\n";
  const std::string chiffree = essai::archive("zip", {{"tp.c", c}}, "secret");
  std::string tronquee = essai::archive("tar.gz", {{"tp.c", repeter(c, 5000)}});
  tronquee.resize(tronquee.size() / 2);
  // Plus de 64 Mo tels que stockés, mais peu d'octets compressés dans l'archive de l'étudiant.
  const std::string grosse =
      essai::archive("tar", {{"zero.c", "", Membre::Fichier, tailleMaxDeConteneur}});
  const struct {
    const char* cas;
    std::vector<Membre> membres;
    std::size_t tailleMax;
    std::string raison;
    const char* motDePasse = nullptr;
  } cas[] = {
      {"source chiffrée",
       {{"a.c", c}, {"tp.c", c}},
       tailleMaxParDefaut,
       "a.c : contenu chiffré (protégé par un mot de passe)",
       "secret"},
      {"bombe",
       {{"a.c", c}, {"bombe.c", "", Membre::Fichier, 50'000'000}},
       tailleMaxParDefaut,
       "plus de 8\u202f000\u202f000 octets de source (--taille-max)"},
      {"trop de sources en tout",
       {{"a.c", repeter(c, 40)}, {"b.c", repeter(c, 40)}},
       2000,
       "plus de 2\u202f000 octets de source (--taille-max)"},
      {"archive chiffrée dedans",
       {{"a.c", c}, {"rendu.zip", chiffree}},
       tailleMaxParDefaut,
       "rendu.zip/tp.c : contenu chiffré (protégé par un mot de passe)"},
      {"archive tronquée dedans",
       {{"a.c", c}, {"rendu.tar.gz", tronquee}},
       tailleMaxParDefaut,
       "rendu.tar.gz : archive tronquée"},
      {"pas une archive",
       {{"a.c", c}, {"rendu.zip", c}},
       tailleMaxParDefaut,
       "rendu.zip : format d'archive non reconnu"},
      {"archive trop grosse dedans",
       {{"a.c", c}, {"gros.tar", grosse}},
       tailleMaxParDefaut,
       "gros.tar : archive de plus de 64\u202f000\u202f000 octets"},
      {"rien que du texte",
       {{"tp.txt", c}, {"TP.C", c}},
       tailleMaxParDefaut,
       "aucun fichier .c ni .h (mis de côté : tp.txt, TP.C)"},
      {"que des vides", {{"a.c", ""}, {"notes.txt", "x"}}, tailleMaxParDefaut, "vide"},
  };
  for (const auto& x : cas) {
    const SoumissionLue l =
        lireArchive(essai::archive("zip", x.membres, x.motDePasse), x.tailleMax);
    EXPECT_EQ(l.ecartee, x.raison) << x.cas;
    EXPECT_TRUE(l.fichiers.empty()) << x.cas;
  }
  // L'archive même de la soumission, illisible.
  EXPECT_EQ(lireArchive("pas une archive").ecartee, "zoe.zip : format d'archive non reconnu");
}

// Sur le disque, une archive trouvée dans le dossier de l'étudiant s'ouvre, mais pas celles
// qu'elle contient ; la limite de taille court sur tous ses fichiers.
TEST_F(RecueilSurDisque, ArchiveDansUnDossier) {
  const std::string profonde = essai::archive("zip", {{"x.c", "int x;\n"}});
  const std::string zip = fichier(
      "rendu.zip", essai::archive("zip", {{"tp.c", "int tp;\n"}, {"profonde.zip", profonde}}));
  const std::string source = fichier("main.c", "int main;\n");
  Recueil r("zoe", tailleMaxParDefaut);
  r.fichierDuDisque(source, "main.c");
  r.fichierDuDisque(zip, "rendu.zip");
  const SoumissionLue l = std::move(r).terminer();
  EXPECT_EQ(l.ecartee, "");
  EXPECT_EQ(noms(l), (std::vector<std::string>{"main.c", "rendu.zip/tp.c"}));
  EXPECT_EQ(misDeCote(l), std::vector<std::string>{"rendu.zip/profonde.zip : archive dans une "
                                                   "archive, trop profonde pour être ouverte"});

  Recueil petit("zoe", 12);
  petit.fichierDuDisque(source, "main.c");
  petit.fichierDuDisque(zip, "rendu.zip");
  EXPECT_EQ(std::move(petit).terminer().ecartee, "plus de 12 octets de source (--taille-max)");

  Recueil abime("zoe", tailleMaxParDefaut);
  abime.fichierDuDisque(fichier("abime.zip", "PK\x03\x04 pas vraiment"), "abime.zip");
  EXPECT_EQ(std::move(abime).terminer().ecartee.rfind(chemin("abime.zip") + " : archive", 0), 0u);
}

// Une entrée qui porte le nom d'une source déjà lue est mise de côté et nommée, au lieu de
// donner deux fichiers de même nom (que l'archive des années passées ne saurait exporter).
// Deux noms d'octets différents qui se lisent pareil en UTF-8 restent deux fichiers.
TEST(Recueil, NomsEnDouble) {
  const SoumissionLue l = lireArchive(essai::archive(
      "zip", {{"tp.c", "int premier;\n"}, {"./tp.c", "int second;\n"}, {"a.c", "int a;\n"}}));
  EXPECT_EQ(l.ecartee, "");
  EXPECT_EQ(noms(l), (std::vector<std::string>{"a.c", "tp.c"}));
  EXPECT_EQ(l.fichiers[1].second, "int premier;\n");
  EXPECT_EQ(misDeCote(l), std::vector<std::string>{"tp.c : nom en double : une entrée de ce nom "
                                                   "est déjà lue, celle-ci ne l'est pas"});

  // Un zip sans drapeau UTF-8 : "é" s'y écrit 0x82 en page de code 437, ou en UTF-8 par un
  // outil qui n'a pas mis le drapeau.
  const SoumissionLue z = lireArchive(essai::zipBrut({{"\x82t\x82.c", "int cp437;\n"},
                                                      {"été.c", "int utf8;\n"},
                                                      {"\x8al\x82ve.c", "int eleve;\n"}}));
  EXPECT_EQ(z.ecartee, "");
  EXPECT_EQ(noms(z), (std::vector<std::string>{"èléve.c", "été (2).c", "été.c"}));
  EXPECT_EQ(z.fichiers[1].second, "int utf8;\n");
  EXPECT_TRUE(z.misDeCote.empty());
}
