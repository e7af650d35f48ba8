// Comparaison de deux blocs et détection sur toutes les paires.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "analysis.hpp"

namespace plagiat {

// Le seuil de similitude des deux outils : une paire de blocs qui l'atteint compte comme
// trouvée dans le score de détection, un score qui le dépasse donne "Forte chance de plagiat",
// un bloc aussi proche d'un bloc du modèle ne compte pas dans les scores de classe.
constexpr double seuilDeSimilitude = 0.85;

// Longueur d'un bloc : jusqu'à la "}" qui ramène à 0 une profondeur partie de 1 en
// position 1 ; toute la ligne si elle n'y revient pas. Au moins 2.
std::size_t longueurBloc(LigneDeBloc ligne);

// Similitude de deux blocs, de 0 à 1, en simple précision.
float compare(LigneDeBloc a, LigneDeBloc b);

// Compare chaque bloc de t1 à chaque bloc de t2, écrit une ligne par paire dans `sortie` et
// rend le score de détection (non numérique quand une table est vide). S'arrête dès que
// `sortie` échoue.
float stuctDetecte(const TableDesBlocs& t1, const TableDesBlocs& t2, std::ostream& sortie);

// Le score de détection se cumule paire par paire, dans l'ordre où stuctDetecte les écrit :
// la dernière similitude qui atteint 0,85 s'il y en a une, sinon la moyenne des autres.
struct CumulDetection {
  float trouve = 0;
  float somme = 0;
};
void cumuler(CumulDetection& cumul, float similitude);
float scoreDeDetection(const CumulDetection& cumul, std::int64_t paires);

// Le verdict d'un score : "Forte chance de plagiat" ou "Pas de plagiat détecté".
std::string_view verdict(float score);

// Écrit s (entre 0 et 1) comme "%f" écrit son élargissement en double : six décimales,
// arrondi au plus proche, égalité vers le chiffre pair. Rend la fin de l'écriture.
char* ecrireSixDecimales(char* p, float s);

}  // namespace plagiat
