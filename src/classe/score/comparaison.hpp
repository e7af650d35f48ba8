// La comparaison de toute une classe : chaque paire de soumissions reçoit ses signaux (le
// pavage de leurs flux, ScoreFlux, et les cosinus de leurs sacs), que combiner réunit en son
// score (combinaison.hpp), et ranger met les paires de la plus suspecte à la moins
// suspecte. Le détail d'une paire (ses tuiles, la couverture de ses blocs, son score de
// détection) se calcule ensuite pour les seules paires montrées.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "classe/score/classe.hpp"
#include "classe/score/score_blocs.hpp"
#include "classe/score/score_flux.hpp"
#include "classe/score/signaux.hpp"
#include "classe/score/soumission.hpp"

namespace plagiat {

// Une paire de la classe, ce que le classement en garde : a < b, indices des soumissions,
// rangées par nom. Une classe de 5 000 en a 12,5 millions.
struct Paire {
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  double score = 0;       // le score de la classe (combinaison.hpp), qui range les paires
  float pavage = 0;       // celui du pavage de leurs flux (ScoreFlux)
  Signaux signaux = {};   // ceux de leurs sacs (signaux.hpp)
  float ecart = 0;        // l'écart moyen de leurs signaux à la classe (combinaison.hpp)
  bool bornee = false;    // une borne de travail arrête le score des blocs ou le pavage
  bool signalee = false;  // son score atteint le seuil de signalement de la classe
};

// Ce que les sorties montrent d'une paire : son score et ses tuiles, la couverture de ses blocs
// et le score de détection de plagiat sur leurs tables mises en commun.
struct Detail {
  ScoreFlux flux;
  ScoreBlocs blocs;
  float detection = 0;
};

// Comparaisons de jetons au plus pour les blocs d'une paire (de l'ordre de la seconde) : au-delà,
// les paires de blocs suivantes ne sont plus comparées. Deux soumissions ordinaires en sont à
// des milliers de fois moins ; deux très gros fichiers de milliers de fonctions l'atteignent.
constexpr std::uint64_t travailMaxDesBlocs = 2'000'000'000;

// Le travail que demande compare(x, y) : les positions comparées à chaque décalage, plus le
// prix de l'appel.
std::uint64_t travailDeComparaison(const Bloc& x, const Bloc& y);

// Si deux k-grammes de même hachage sont égaux d'une soumission à l'autre de la classe : le
// pavage de ses paires n'a alors pas à les comparer (pavage.hpp).
bool hachagesExacts(const std::vector<Soumission>& classe);

// Toutes les paires avec leur score, sur `fils` fils d'exécution, dans un ordre qui n'en
// dépend pas. `avancement(faites, total)` est appelé de temps en temps depuis le fil appelant.
// Une exception d'un fil (la mémoire qui manque) arrête les autres et ressort ici. Avec une
// archive, seules les `dansLaClasse` premières soumissions sont comparées deux à deux, et les
// suivantes (celles de l'archive) dans les seules paires `enPlus` (a < b).
std::vector<Paire> comparerClasse(
    const std::vector<Soumission>& classe, unsigned fils,
    const std::function<void(std::size_t, std::size_t)>& avancement,
    std::size_t dansLaClasse = SIZE_MAX,
    std::span<const std::pair<std::uint32_t, std::uint32_t>> enPlus = {});

// Le détail d'une paire de soumissions (a la première par le nom), le score des blocs borné
// par travailMaxDesBlocs.
Detail detailler(const Soumission& a, const Soumission& b);
// Le détail d'une paire de la classe ; son flux.score est celui que comparerClasse lui donne.
// Une paire avec une soumission d'une année passée (b) se compare dans l'ordre de leurs noms, comme
// si les deux étaient d'une même classe, et son détail est rendu du côté de a puis de b.
Detail detailler(const Classe& classe, const Paire& p);
// Le détail de ces paires de la classe, sur `fils` fils, dans leur ordre.
std::vector<Detail> detailler(const Classe& classe, std::span<const Paire> paires, unsigned fils);

// Du plus haut score au plus bas ; à score égal, du plus grand écart moyen au plus petit (deux
// paires à 100 %), puis dans l'ordre des noms. Sur `fils` fils, le
// même ordre.
void ranger(std::vector<Paire>& paires, const std::vector<Soumission>& classe, unsigned fils = 1);

}  // namespace plagiat
