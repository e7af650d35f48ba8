// Le score d'une paire de soumissions, celui qui range les paires : la part de leurs deux flux
// canoniques que couvre leur pavage. scorerFlux le donne pour deux flux codés et leurs index,
// ou pour deux soumissions (leurs symboles pesés par leur rareté dans la classe, rarete.hpp,
// s'ils l'ont été).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "classe/score/pavage.hpp"
#include "classe/score/soumission.hpp"

namespace plagiat {

// Le score, de 0 à 1, des parts de chaque flux que couvrent les tuiles de leur pavage (a étant
// la première soumission par le nom) : (2 · la plus grande + la plus petite) / 3. Ce que l'un
// des deux a ajouté (du code mort, des traces) ne pèse que d'un tiers. Les tuiles gardées sont
// les plus longues.
struct ScoreFlux {
  double score = 0;
  double couvertureA = 0;
  double couvertureB = 0;
  std::vector<Tuile> tuiles;
  bool borne = false;  // le pavage s'est arrêté à sa borne de travail
};
constexpr std::size_t tuilesGardees = 8;

// Un flux vide ne couvre rien et n'est pas couvert : le score est nul.
ScoreFlux scorerFlux(std::span<const std::uint32_t> a, const IndexDesKgrammes& indexA,
                     std::span<const std::uint32_t> b, const IndexDesKgrammes& indexB);
// `hachagesExacts` comme pour paver. Deux soumissions aux flux identiques (les mêmes
// symboles et les mêmes barrières, au moins longueurMin symboles hors barrières) ont le score
// 1 et des couvertures de 1, quels que soient les poids de rareté : trois copies d'un même
// fichier sont le cas le plus sûr, même si ce qu'elles partagent avec toute la classe ne pèse
// rien. Le score 1 atteint toujours le seuil de signalement (scoreCertain).
ScoreFlux scorerFlux(const Soumission& a, const Soumission& b, bool hachagesExacts = false);

}  // namespace plagiat
