// Le sac des dépendances d'une soumission : dans chaque fonction, pour chaque lecture d'une
// variable, le couple (la forme de l'instruction qui la lit, la forme de celle qui l'a écrite en
// dernier avant elle dans le texte de la fonction). Une forme est celle de sous_arbres.hpp, coupée
// à trois niveaux : sans noms, elle survit au renommage, et le couple au déplacement des
// instructions qui ne dépendent pas l'une de l'autre.
//
// Écrit une variable : une déclaration ou un paramètre qui la nomme, une affectation à elle (ou
// à l'une de ses cases, à l'un de ses champs, à ce qu'elle désigne), ++ et --, et &x (scanf).
// Lit une variable tout autre nom qui n'est pas celui d'une fonction appelée ; x += y et x++
// lisent x avant de l'écrire. Les instructions sont les déclarations, les paramètres, les
// expressions, return, et les instructions de contrôle pour leurs conditions (et les trois
// parties d'un for) ; un bloc n'en est pas une, ses instructions le sont.
#pragma once
#include "classe/score/arbre.hpp"
#include "classe/score/sac.hpp"

namespace plagiat {

// Le sac des dépendances de toutes ces fonctions, sans celles de `retire` (le modèle).
Sac dependancesDe(const ArbresDesFonctions& arbres, const Sac& retire = {});

}  // namespace plagiat
