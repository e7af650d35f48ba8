// Un fichier remplacé d'un coup : la cible garde ses anciens octets jusqu'à la validation ; ce
// qui n'est pas un fichier ordinaire est écrit tel quel.
#include "outils/remplacement.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

// Un lien est suivi : le fichier qu'il désigne est remplacé (créé s'il manque), le lien reste.
TEST_F(RemplacementTest, LienSuiviJusquASaCible) {
  std::filesystem::create_directory(chemin("vrai"));
  const std::string vrai = fichier("vrai/rapport.html", "ancien");
  ASSERT_EQ(symlink("vrai/rapport.html", chemin("lien.html").c_str()), 0);
  ASSERT_EQ(symlink("lien.html", chemin("lien2.html").c_str()), 0);
  ASSERT_EQ(symlink("vrai/neuf.html", chemin("brise.html").c_str()), 0);
  ASSERT_EQ(symlink("boucle", chemin("boucle").c_str()), 0);
  for (const auto& [lien, cible] :
       {std::pair{"lien2.html", vrai}, {"brise.html", chemin("vrai/neuf.html")}}) {
    Remplacement r(chemin(lien));
    ASSERT_EQ(r.erreur(), 0) << lien;
    r.flux() << "nouveau " << lien;
    EXPECT_EQ(r.valider(), 0) << lien;
    EXPECT_TRUE(std::filesystem::is_symlink(chemin(lien))) << lien;
    EXPECT_EQ(contenu(cible), std::string("nouveau ") + lien);
  }
  EXPECT_TRUE(std::filesystem::is_symlink(chemin("lien.html")));
  // Ni le dossier du lien ni celui de la cible ne gardent de temporaire.
  EXPECT_EQ(nbEntrees(), 5u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(chemin("vrai")), {}), 2);
  Remplacement boucle(chemin("boucle"));
  EXPECT_EQ(boucle.erreur(), ELOOP);
  EXPECT_EQ(boucle.valider(), ELOOP);
}

// Ce qui n'est pas un fichier ordinaire n'est jamais remplacé : un tube est écrit
// directement, une prise est refusée.
TEST_F(RemplacementTest, TubeEcritDirectementPriseRefusee) {
  const std::string tube = chemin("tube");
  ASSERT_EQ(mkfifo(tube.c_str(), 0600), 0);
  // Un lecteur déjà là : l'ouverture en écriture n'attend pas.
  const int lecteur = open(tube.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(lecteur, 0);
  {
    Remplacement r(tube);
    ASSERT_EQ(r.erreur(), 0);
    r.flux() << "par le tube";
    EXPECT_EQ(nbEntrees(), 1u);
    EXPECT_EQ(r.valider(), 0);
  }
  char recu[64] = {};
  EXPECT_EQ(read(lecteur, recu, sizeof recu), 11);
  EXPECT_EQ(std::string(recu), "par le tube");
  close(lecteur);
  struct stat etat {};
  ASSERT_EQ(lstat(tube.c_str(), &etat), 0);
  EXPECT_TRUE(S_ISFIFO(etat.st_mode));

  const int prise = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  const std::string nom = chemin("prise");
  ASSERT_LT(nom.size(), sizeof adresse.sun_path);
  std::memcpy(adresse.sun_path, nom.c_str(), nom.size() + 1);
  ASSERT_EQ(bind(prise, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse), 0);
  Remplacement r(nom);
  EXPECT_EQ(r.erreur(), ENXIO);
  EXPECT_EQ(r.valider(), ENXIO);
  close(prise);
  ASSERT_EQ(lstat(nom.c_str(), &etat), 0);
  EXPECT_TRUE(S_ISSOCK(etat.st_mode));
  EXPECT_EQ(nbEntrees(), 2u);
}

// Le temporaire est écrit par le descripteur qui l'a créé : son nom n'est ouvert qu'une fois,
// par sa création, et personne ne peut glisser un autre fichier sous ce nom entre-temps. (Les
// fermetures sont suivies aussi : deux ouvertures de suite ne feraient qu'un événement.)
TEST_F(RemplacementTest, TemporaireOuvertUneSeuleFois) {
  const std::string cible = fichier("rapport.html", "ancien");
  const int veille = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(veille, 0);
  ASSERT_GE(inotify_add_watch(veille, dossier.c_str(), IN_CREATE | IN_OPEN | IN_CLOSE), 0);
  {
    Remplacement r(cible);
    ASSERT_EQ(r.erreur(), 0);
    r.flux() << std::string(200000, 'x');
    EXPECT_EQ(r.valider(), 0);
  }
  EXPECT_EQ(contenu(cible), std::string(200000, 'x'));
  std::size_t creations = 0, ouvertures = 0;
  alignas(inotify_event) char tampon[8192];
  for (ssize_t n; (n = read(veille, tampon, sizeof tampon)) > 0;) {
    for (char* p = tampon; p < tampon + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      if (e->len > 0 && std::string(e->name).starts_with(".rapport.html.")) {
        creations += (e->mask & IN_CREATE) != 0;
        ouvertures += (e->mask & IN_OPEN) != 0;
      }
      p += sizeof(inotify_event) + e->len;
    }
  }
  close(veille);
  EXPECT_EQ(creations, 1u);
  EXPECT_EQ(ouvertures, 1u);
}
