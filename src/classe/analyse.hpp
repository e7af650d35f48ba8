// L'analyse d'une classe, d'un bout à l'autre : le modèle, les archives des années passées,
// la recherche et la lecture des soumissions, leur préparation sur tous les fils, les années
// passées qui les rejoignent, la pondération, la comparaison de chaque paire, le classement et
// le signalement. Les outils l'appellent puis écrivent ses sorties (classe/rapport) ; les
// tests l'appellent sans lancer l'outil. Elle n'écrit que sur `erreurs` : ce qui est écarté
// ou mis de côté, à mesure, et les paires arrêtées à la borne de travail.
#pragma once
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "classe/entree/ecarts.hpp"
#include "classe/entree/recueil.hpp"
#include "classe/score/classe.hpp"
#include "classe/score/comparaison.hpp"
#include "classe/score/rarete.hpp"

namespace plagiat {

// Ce qu'on demande à l'analyse.
struct DemandeDAnalyse {
  std::vector<std::string> chemins;   // les soumissions, ou le dossier ou l'archive de la classe
  std::vector<std::string> modeles;   // le code distribué
  std::vector<std::string> archives;  // les archives des années passées
  std::vector<std::string> etiquettesExclues = {};  // leurs étiquettes à ne pas comparer
  std::size_t tailleMax = tailleMaxParDefaut;
  double rarete = puissanceDeRarete;
  unsigned fils = 0;  // 0 : tous les cœurs
};

// Ce qu'elle rend : la classe (et les soumissions des années passées qui l'ont rejointe), ses
// paires rangées et signalées, le seuil de signalement, et ce que la lecture a laissé de côté.
struct Analyse {
  Classe classe;
  std::vector<Paire> paires;
  double seuilDeSignalement = 0;
  std::vector<Ecartee> ecartees;
  std::vector<MisDeCote> misDeCote;
  unsigned fils = 1;  // ceux qu'elle a pris
};

// Ce que la lecture avait trouvé quand l'analyse s'est arrêtée après elle : les soumissions
// lisibles, les écartées et ce qui a été mis de côté, pour qu'une sortie dise pourquoi.
struct LuAvantLArret {
  Classe classe;
  std::vector<Ecartee> ecartees;
  std::vector<MisDeCote> misDeCote;
};

// Ce qui arrête une analyse : un modèle illisible, une archive qui ne s'ouvre pas (statut 2,
// l'usage rappelé), moins de deux soumissions lisibles, une archive qui ne se lit pas
// (statut 1, avec ce qui avait été lu). Le message est celui de l'outil, sans son nom.
class ArretDAnalyse : public std::runtime_error {
 public:
  ArretDAnalyse(int statut, bool usage, const std::string& message,
                std::shared_ptr<const LuAvantLArret> lu = nullptr)
      : std::runtime_error(message), statut_(statut), usage_(usage), lu_(std::move(lu)) {}
  int statut() const { return statut_; }
  bool usage() const { return usage_; }
  // Ce qui avait été lu, ou nullptr si l'analyse s'est arrêtée avant la lecture.
  const LuAvantLArret* lu() const { return lu_.get(); }

 private:
  int statut_;
  bool usage_;
  std::shared_ptr<const LuAvantLArret> lu_;
};

// L'analyse demandée. `etape` dit à tout moment ce qui se fait (pour un message de mémoire
// insuffisante) ; `avancement(faites, total)` suit la comparaison des paires.
Analyse analyserClasse(const DemandeDAnalyse& demande, std::ostream& erreurs, std::string& etape,
                       const std::function<void(std::size_t, std::size_t)>& avancement);

}  // namespace plagiat
