// La lecture des fichiers donnés : fichiers ordinaires et tubes, par morceaux, jusqu'au NUL.
#include "lecture.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "execution.hpp"

using namespace plagiat;

namespace {

class Lecture : public DossierTemporaire {
 protected:
  // Le texte remis, le nombre de morceaux et ce que rend la lecture.
  struct Lu {
    std::string texte;
    std::size_t morceaux = 0;
    int erreur = 0;
  };
  // By default reading stops at the first NUL and has no practical size limit.
  Lu lireTout(const std::string& c, bool jusquAuNul = true,
              std::size_t limite = std::numeric_limits<std::size_t>::max()) const {
    Lu lu;
    lu.erreur = lireParMorceaux(
        c.c_str(),
        [&](std::string_view m) {
          // Pieces are appended in the order they arrive, so a swapped or lost one shows up in the
          // text.
          lu.texte.append(m);
          ++lu.morceaux;
        },
        jusquAuNul, limite);
    return lu;
  }
};

}  // namespace

TEST_F(Lecture, FichierOrdinaireJusquAuNulOuEntier) {
  // The explicit length 10 keeps the NUL and what follows it; without it the string would end at
  // "int a;".
  const std::string avecNul = fichier("nul.c", std::string("int a;\0{ }", 10));
  EXPECT_EQ(lireTout(avecNul).texte, "int a;");
  EXPECT_EQ(lireTout(avecNul, false).texte, std::string("int a;\0{ }", 10));
  EXPECT_EQ(lire(avecNul.c_str()), "int a;");
  // Un fichier vide se lit, sans rien remettre.
  const Lu vide = lireTout(fichier("vide.c", ""));
  EXPECT_EQ(vide.erreur, 0);
  // No piece is delivered on failure either, so only the returned code tells an empty file from an
  // unreadable one.
  EXPECT_EQ(vide.morceaux, 0u);
}

// A file of exactly the limit is accepted. Beyond it, the first bytes have already been delivered
// when EFBIG is returned. The last literal is split because "\03" would be read as one octal
// escape.
TEST_F(Lecture, AuDelaDeLaLimite) {
  const std::string c = fichier("a.c", "0123456789");
  EXPECT_EQ(lireTout(c, true, 10).erreur, 0);
  const Lu coupe = lireTout(c, true, 4);
  EXPECT_EQ(coupe.erreur, EFBIG);
  EXPECT_EQ(coupe.texte, "0123");
  // Le NUL arrête le texte avant la limite.
  EXPECT_EQ(lireTout(fichier("nul.c", std::string("01\0"
                                                  "3456789",
                                                  10)),
                     true, 4)
                .erreur,
            0);
}

TEST_F(Lecture, GrosFichierParMorceauxDansLOrdre) {
  std::string gros;
  // Consecutive numbers make nearly every stretch of the text different, so misplaced pieces
  // cannot go unnoticed.
  for (int k = 0; gros.size() < 3'500'000; ++k) gros += std::to_string(k) + "\n";
  const Lu lu = lireTout(fichier("gros.c", gros));
  EXPECT_EQ(lu.erreur, 0);
  EXPECT_EQ(lu.texte, gros);
  EXPECT_GT(lu.morceaux, 1u);
}

TEST_F(Lecture, Tube) {
  const std::string tube = chemin("tube");
  ASSERT_EQ(mkfifo(tube.c_str(), 0600), 0);
  const std::string texte(200000, 'x');
  // Opening a named pipe blocks until the other end is open too, so the writer needs its own
  // thread.
  std::thread ecrivain([&] { ecrire(tube, texte); });
  EXPECT_EQ(lire(tube.c_str()), texte);
  ecrivain.join();
}

TEST_F(Lecture, CeQuiNeSeLitPasEtPourquoi) {
  const struct {
    std::string chemin;
    int erreur;
    const char* raison;
  } cas[] = {
      {chemin("absent.c"), ENOENT, "fichier ou dossier absent"},
      {dossier, EISDIR, "c'est un dossier"},
      {"/dev/null", ENODEV, "ni un fichier ordinaire ni un tube"},
      {fichier("f.c", "x") + "/sous.c", ENOTDIR, "un élément du chemin n'est pas un dossier"},
  };
  for (const auto& c : cas) {
    const Lu lu = lireTout(c.chemin);
    EXPECT_EQ(lu.erreur, c.erreur) << c.chemin;
    EXPECT_EQ(lu.morceaux, 0u) << c.chemin;
    // The code returned must also be one that raison can put into words.
    EXPECT_EQ(raison(lu.erreur), c.raison) << c.chemin;
    // lire has no error channel: a failure reads as an empty text.
    EXPECT_EQ(lire(c.chemin.c_str()), "") << c.chemin;
  }
}
