/*
 * Runs analyserClasse in-process on the fixture class and checks both ways it can end: a returned
 * Analyse or a thrown ArretDAnalyse. Both tests go through one helper, which supplies the stream,
 * the step string and a callback that does nothing. The success case passes the result on to a
 * Rapport and checks the first line of its text; the failure cases compare status, usage flag and
 * message.
 */
#include "classe/analyse.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "classe/rapport/rapport.hpp"
#include "execution.hpp"

using namespace plagiat;

namespace {

const std::string classe = std::string(PLAGIAT_FIXTURES) + "/classe";

// Fills erreurs only on a normal return: if analyserClasse throws, the caller's string keeps its
// previous value.
Analyse analyser(const DemandeDAnalyse& d, std::string& erreurs) {
  std::ostringstream flux;
  std::string etape;
  Analyse a = analyserClasse(d, flux, etape, [](std::size_t, std::size_t) {});
  erreurs = flux.str();
  return a;
}

// La classe des tests analysée sans lancer l'outil : quatre soumissions rangées par nom, six
// paires dont la plus forte est la copie d'alice par bob, signalée, et la sortie texte que
// l'outil écrirait.
TEST(Analyse, LaClasseDesTestsSansLOutil) {
  DemandeDAnalyse d;
  d.chemins = {classe};
  d.fils = 2;
  std::string erreurs;
  const Analyse a = analyser(d, erreurs);
  EXPECT_EQ(erreurs, "");
  ASSERT_EQ(a.classe.soumissions.size(), 4u);
  EXPECT_EQ(a.classe.deLaClasse, 4u);
  EXPECT_EQ(a.classe.soumissions[0].nom, "alice");
  EXPECT_EQ(a.classe.soumissions[3].nom, "david.c");
  // Four submissions give 4 × 3 / 2 = 6 unordered pairs. A pair holds positions in soumissions,
  // hence the fatal size checks before indexing.
  ASSERT_EQ(a.paires.size(), 6u);
  EXPECT_EQ(a.classe.soumissions[a.paires[0].a].nom, "alice");
  EXPECT_EQ(a.classe.soumissions[a.paires[0].b].nom, "bob");
  EXPECT_TRUE(a.paires[0].signalee);
  EXPECT_FALSE(a.paires[1].signalee);
  // The threshold 0.9 is what the expected line prints as 90,0 %.
  const Rapport r{a.classe, a.paires, 0.9, false, a.ecartees, a.misDeCote, false, nullptr, a.fils};
  std::ostringstream texte;
  ecrireTexte(r, texte);
  EXPECT_EQ(texte.str().substr(0, texte.str().find('\n')),
            "4 soumissions, 6 paires ; 1 atteint 90,0 %.");
}

// Ce qui arrête l'analyse, avec le statut et le message de l'outil.
TEST(Analyse, CeQuiLArrete) {
  const struct {
    const char* nom;
    DemandeDAnalyse demande;
    int statut;
    bool usage;
    std::string message;
  } cas[] = {
      {"modèle illisible",
       {{classe}, {"/nulle/part.c"}, {}},
       2,
       true,
       "modèle illisible : /nulle/part.c (/nulle/part.c : fichier ou dossier absent)"},
      {"archive absente",
       {{classe}, {}, {"/nulle/part.plagiat"}},
       2,
       true,
       "archive /nulle/part.plagiat : fichier ou dossier absent"},
      {"une seule soumission",
       {{classe + "/alice"}, {}, {}},
       1,
       false,
       "il faut au moins deux soumissions lisibles, il y en a 1"},
  };
  for (const auto& c : cas) {
    std::string erreurs;
    try {
      analyser(c.demande, erreurs);
      // Reached only when nothing was thrown; without it, such a case would pass unnoticed.
      ADD_FAILURE() << c.nom;
    } catch (const ArretDAnalyse& e) {
      EXPECT_EQ(e.statut(), c.statut) << c.nom;
      EXPECT_EQ(e.usage(), c.usage) << c.nom;
      EXPECT_EQ(std::string(e.what()), c.message) << c.nom;
    }
  }
}

}  // namespace
