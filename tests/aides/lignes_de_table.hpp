// Les lignes d'une table des blocs, une à une, pour les comparer à ce qu'on attend.
#pragma once
#include <vector>

#include "analysis.hpp"

namespace plagiat {

inline std::vector<std::vector<Jeton>> lignes(const TableDesBlocs& table) {
  std::vector<std::vector<Jeton>> resultat;
  pourChaqueLigne(table, [&](LigneDeBloc l) { resultat.emplace_back(l.begin(), l.end()); });
  return resultat;
}

constexpr Jeton B = Jeton::Boucle, C = Jeton::Cond, A = Jeton::Aff, O = Jeton::Ouvrante,
                F = Jeton::Fermante;

}  // namespace plagiat
