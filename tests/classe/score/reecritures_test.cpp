// Les réécritures d'une soumission, telles qu'un assistant les ferait, contre des solutions
// écrites indépendamment du même exercice (fixtures/reecritures : lire des notes sur 20, les
// compter, en faire la moyenne, les classer par mention et écrire un bilan). Chaque réécriture
// fait un seul changement, sauf `tout` qui les fait tous ; chacune compile et se comporte comme
// l'original. Dans une classe de l'original, de la réécriture et des solutions indépendantes,
// la paire de l'original et de sa réécriture doit passer devant toute paire de deux solutions
// indépendantes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "classe/score/classe.hpp"
#include "classe/score/combinaison.hpp"
#include "classe/score/comparaison.hpp"
#include "classe/score/rarete.hpp"
#include "classe/score/signalement.hpp"
#include "classe/score/signaux.hpp"
#include "classe/score/soumission.hpp"

using namespace plagiat;

namespace {

const std::string dossier = std::string(PLAGIAT_FIXTURES) + "/reecritures";

std::string lire(const std::string& chemin) {
  std::ifstream f(chemin, std::ios::binary);
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

// Les solutions indépendantes, rangées par nom.
std::vector<std::pair<std::string, std::string>> honnetes() {
  std::vector<std::pair<std::string, std::string>> h;
  for (const auto& e : std::filesystem::directory_iterator(dossier + "/honnetes")) {
    h.emplace_back(e.path().stem().string(), lire(e.path().string()));
  }
  std::sort(h.begin(), h.end());
  return h;
}

// La classe de ces soumissions (nom, texte d'un seul fichier), sans modèle ni archive, pesée,
// comparée, combinée et signalée comme le fait l'analyse d'une classe.
struct ClasseAnalysee {
  Classe classe;
  std::vector<Paire> paires;
};
ClasseAnalysee analyser(const std::vector<std::pair<std::string, std::string>>& sources) {
  const Modele modele;
  std::vector<Soumission> s;
  for (const auto& [nom, texte] : sources) {
    s.push_back(preparer(Identite{nom}, {{nom + ".c", texte}}, modele));
    remplirSacs(s.back(), modele.sacs);
  }
  ClasseAnalysee a{Classe(std::move(s)), {}};
  Classe& c = a.classe;
  ponderer(c.soumissions, puissanceDeRarete, c.deLaClasse, Frequences{}, 1);
  peserSacs(c.soumissions, puissanceDeRarete, c.deLaClasse, 1);
  a.paires = comparerClasse(
      c.soumissions, 1, [](std::size_t, std::size_t) {}, c.deLaClasse);
  combiner(a.paires, c.deLaClasse);
  signaler(a.paires);
  return a;
}

// Les quatre signaux d'une paire et son score, pour les messages.
std::string signauxDe(const Paire& p) {
  std::ostringstream o;
  o << "score " << p.score << " (écart " << p.ecart << ") ; pavage " << p.pavage;
  const char* noms[nombreDeSacs] = {"marques", "sous-arbres", "dépendances"};
  for (std::size_t sorte = 0; sorte < nombreDeSacs; ++sorte) {
    o << ", " << noms[sorte] << " ";
    if (p.signaux.pesent & (1u << sorte)) {
      o << p.signaux.valeurs[sorte];
    } else {
      o << "absent";
    }
  }
  return o.str();
}

// Chaque réécriture de l'original, dans une classe avec les solutions indépendantes.
TEST(Reecritures, DevantToutePaireIndependante) {
  const struct {
    const char* fichier;
    const char* coup;
  } cas[] = {
      {"aide.c", "le bilan sorti de main dans une fonction à lui"},
      {"fusion.c", "la lecture des notes fondue dans main"},
      {"gardes.c", "des retours anticipés et des conditions inversées"},
      {"pointeur.c", "un pointeur qui parcourt le tableau au lieu d'un indice"},
      {"table.c", "une table des seuils au lieu d'une suite de if"},
      {"renommage.c", "toutes les variables, fonctions et constantes renommées"},
      {"boucles.c", "les for devenus while et les while devenus for"},
      {"tout.c", "tous ces changements à la fois"},
  };
  const std::string original = lire(dossier + "/original.c");
  const std::vector<std::pair<std::string, std::string>> independantes = honnetes();
  ASSERT_GE(independantes.size(), 6u);
  for (const auto& c : cas) {
    std::vector<std::pair<std::string, std::string>> sources = {
        {"original", original}, {"reecriture", lire(dossier + "/" + c.fichier)}};
    sources.insert(sources.end(), independantes.begin(), independantes.end());
    const ClasseAnalysee a = analyser(sources);
    ASSERT_EQ(a.classe.soumissions[0].nom, "original");
    ASSERT_EQ(a.classe.soumissions[1].nom, "reecriture");
    const Paire* copie = nullptr;
    const Paire* pireIndependante = nullptr;
    for (const Paire& p : a.paires) {
      if (p.a == 0 && p.b == 1) copie = &p;
      if (p.a >= 2 && (pireIndependante == nullptr || p.score > pireIndependante->score)) {
        pireIndependante = &p;
      }
    }
    ASSERT_NE(copie, nullptr);
    ASSERT_NE(pireIndependante, nullptr);
    EXPECT_GT(copie->score, pireIndependante->score)
        << c.fichier << " (" << c.coup << ") : " << signauxDe(*copie) << "\n  devant elle, "
        << a.classe.soumissions[pireIndependante->a].nom << " ~ "
        << a.classe.soumissions[pireIndependante->b].nom << " : " << signauxDe(*pireIndependante);
  }
}

}  // namespace
