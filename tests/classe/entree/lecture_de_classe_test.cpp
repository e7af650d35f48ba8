// La lecture d'une classe telle que la disent les outils : chaque soumission écartée et chaque
// fichier mis de côté a sa ligne sur l'erreur standard, préfixée du nom de l'outil.
#include "classe/entree/lecture_de_classe.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace plagiat;

// Les noms et les raisons s'écrivent comme sur la sortie texte : un contrôle ne passe pas au
// terminal, une fin de ligne ne forge pas de ligne, quel que soit l'outil.
TEST(LectureDeClasse, LignesDeLErreurStandardSures) {
  SoumissionsDesignees d;
  d.misDeCote.push_back({"", "a\x1b[2J.txt", "pas une soumission"});
  d.soumissions.push_back({"x\nplagiat-archive : faux", {}, "dossier illisible : x\r\\y"});
  std::ostringstream erreurs;
  std::string etape;
  const ClasseLue l = lireClasse(std::move(d), 1000, "plagiat-archive", erreurs, etape);
  EXPECT_EQ(erreurs.str(),
            "plagiat-archive : mis de côté : a\\x1B[2J.txt (pas une soumission)\n"
            "plagiat-archive : soumission écartée : x\\nplagiat-archive : faux (dossier illisible "
            ": x\\r\\\\y)\n");
  EXPECT_EQ(etape, "la lecture de x\\nplagiat-archive : faux");
  // Les noms restent ceux des soumissions pour les sorties, qui les échappent à leur façon.
  ASSERT_EQ(l.ecartees.size(), 1u);
  EXPECT_EQ(l.ecartees[0].nom, "x\nplagiat-archive : faux");
}
