// Le sac des sous-arbres d'une soumission : pour chaque nœud de chaque fonction qui en a au moins
// deux sous lui, la forme de son sous-arbre coupé à deux puis à trois niveaux. Une forme ne dit
// que des natures et des opérateurs (arbre.hpp), sans noms ni littéraux. Le sac ne dépend ni de
// l'ordre des fonctions ni, au-delà de trois niveaux, de leur découpage. (Ramener for à while,
// i++ à ++i, a > b à b < a, ou oublier les parenthèses, y a été essayé : les réécritures en
// deviennent moins distinctes de leur classe, non plus proches de leur original.)
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "classe/score/arbre.hpp"
#include "classe/score/sac.hpp"

namespace plagiat {

// La forme du sous-arbre du nœud i de cet arbre (en préordre), coupé à `niveaux` niveaux.
std::uint64_t forme(std::span<const Noeud> arbre, std::size_t i, int niveaux);

// Le sac des sous-arbres de toutes ces fonctions, sans les formes de `retire` (le modèle) ; celui
// d'une seule.
Sac sousArbresDe(const ArbresDesFonctions& arbres, const Sac& retire = {});
Sac sousArbresDeLaFonction(const ArbresDesFonctions& arbres, const Fonction& f);

}  // namespace plagiat
