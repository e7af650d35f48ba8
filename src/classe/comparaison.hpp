// La comparaison de toute une classe : chaque paire de soumissions reçoit son score (le
// pavage de leurs flux, ScoreFlux), la couverture de ses blocs à côté et le score de
// détection de plagiat ; ranger met les paires de la plus suspecte à la moins suspecte.
#pragma once
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "score_blocs.hpp"
#include "score_flux.hpp"
#include "soumission.hpp"

namespace plagiat {

// Une paire de la classe : a < b, indices des soumissions, rangées par nom.
struct Paire {
  std::size_t a = 0;
  std::size_t b = 0;
  ScoreFlux flux;         // le score qui range les paires
  ScoreBlocs blocs;       // la couverture des blocs
  float detection = 0;    // le score de détection de plagiat sur leurs tables mises en commun
  bool bornee = false;    // une borne de travail a arrêté le score des blocs ou le pavage
  bool signalee = false;  // son score atteint le seuil de signalement de la classe
};

// Comparaisons de jetons au plus pour les blocs d'une paire (de l'ordre de la seconde) : au-delà,
// les paires de blocs suivantes ne sont plus comparées. Deux soumissions ordinaires en sont à
// des milliers de fois moins ; deux très gros fichiers de milliers de fonctions l'atteignent.
constexpr std::uint64_t travailMaxDesBlocs = 2'000'000'000;

// Le travail que demande compare(x, y) : les positions comparées à chaque décalage, plus le
// prix de l'appel.
std::uint64_t travailDeComparaison(const Bloc& x, const Bloc& y);

// Pour chaque paire a < b, si les deux flux ont un k-gramme en commun (à l'empreinte près) :
// les autres ne peuvent avoir aucune tuile. Rangé ligne par ligne, a * n + b.
std::vector<bool> pairesQuiPartagent(const std::vector<Soumission>& classe);

// Toutes les paires, sur `fils` fils d'exécution, dans un ordre qui n'en dépend pas.
// `avancement(faites, total)` est appelé de temps en temps depuis le fil appelant. Une
// exception d'un fil (la mémoire qui manque) arrête les autres et ressort ici. Sans `details`,
// seuls les scores sont gardés (ni tuiles ni appariements) : une grande classe tient en
// mémoire, et detailler calcule ensuite le détail des paires montrées.
std::vector<Paire> comparerClasse(const std::vector<Soumission>& classe, unsigned fils,
                                  const std::function<void(std::size_t, std::size_t)>& avancement,
                                  bool details = true);

// Les tuiles et les appariements de ces paires, calculés à nouveau sur `fils` fils : ceux que
// comparerClasse aurait gardés avec ses détails.
void detailler(const std::vector<Soumission>& classe, std::span<Paire> paires, unsigned fils);

// Du plus haut score au plus bas ; à score égal, dans l'ordre des noms.
void ranger(std::vector<Paire>& paires, const std::vector<Soumission>& classe);

}  // namespace plagiat
