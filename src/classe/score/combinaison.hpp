// Le score de la classe : ses quatre signaux (le pavage des flux, les cosinus des marques, des
// sous-arbres et des dépendances, signaux.hpp) réunis sans poids appris. Chaque signal est
// compté en écarts robustes au-dessus de la paire typique de la classe, (s - médiane) / écart,
// l'écart étant 1,4826 fois l'écart absolu médian (au moins ecartMinimal) ; l'écart moyen d'une
// paire est la moyenne de ceux de ses signaux présents (un sac qui ne pèse rien ne vote pas), et
// son score cet écart passé par une courbe en S : 5 % pour la paire typique (écart 0), 50 % à
// margeSignalee écarts, 95 % au double. Une paire dont le pavage atteint scoreCertain (presque
// tout en commun) garde au moins ce pavage, même dans une petite classe où rien ne se mesure ;
// une paire qui n'a rien en commun (ni pavage ni trait pesé) a 0.
//
// Médianes et écarts sont ceux des `dansLaClasse` premières soumissions : les paires d'une
// archive des années passées n'en sont que les candidates les plus proches.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "classe/score/comparaison.hpp"

namespace plagiat {

constexpr double margeSignalee = 6;
constexpr double scoreCertain = 0.95;

// Les échelles (classe.hpp) des paires de la classe (voir plus haut) ; celle d'un sac, sur les
// seules paires où il est présent.
Echelles echellesDe(std::span<const Paire> paires, std::size_t dansLaClasse = SIZE_MAX);

// L'écart de chaque signal d'une paire à sa classe : le pavage, puis les sacs dans l'ordre de
// SorteDeSac (0 pour un sac absent).
using EcartsDesSignaux = std::array<double, 1 + nombreDeSacs>;
EcartsDesSignaux ecartsDesSignaux(const Paire& p, const Echelles& e);

// L'écart moyen d'une paire (celui du pavage et de ses sacs présents), et le score qu'il donne.
double ecartMoyen(const Paire& p, const Echelles& e);
double scoreDeLEcart(double ecart);

// Donne à chaque paire son écart moyen et son score ; rend les échelles de la classe.
Echelles combiner(std::span<Paire> paires, std::size_t dansLaClasse = SIZE_MAX);

}  // namespace plagiat
