// Les marques d'une soumission : ce qu'une réécriture garde de son original quand tout le reste
// change (noms, découpage en fonctions, formes des boucles) : ses chaînes et ses messages, ses
// constantes, les fonctions qu'elle appelle sans les définir et les champs qu'elle lit. Chaque
// marque est un hachage de son genre et de son texte, avec le nombre de fois qu'elle paraît.
//
// Deux soumissions se comparent par le cosinus de leurs sacs de marques (sac.hpp).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "classe/score/sac.hpp"

namespace plagiat {

enum class GenreDeMarque : std::uint8_t { Chaine, Caractere, Nombre, Appel, Champ };

// Le hachage d'une marque de ce genre et de ce texte.
std::uint64_t marque(GenreDeMarque genre, std::string_view texte);

// Le sac des marques des textes d'une soumission. Un nombre s'écrit sans suffixe ni zéros de tête
// (10, 10u et 010 ne font pas la même valeur, mais 10 et 10L si) ; un appel est un nom suivi
// d'une parenthèse qu'aucun des textes ne définit, hors des mots du C (if, while, sizeof…) ; un
// champ, un nom après "." ou "->". Les marques des `retirees` (celles du modèle) n'y sont pas.
Sac marquesDe(const std::vector<std::string_view>& textes, const Sac& retirees = {});

// Une marque où elle paraît : son hachage, son genre, son fichier (son rang dans les textes), sa
// ligne, son premier octet dans le texte de son fichier et son texte tel quel.
struct Occurrence {
  std::uint64_t hachage = 0;
  GenreDeMarque genre = GenreDeMarque::Chaine;
  std::size_t fichier = 0;
  std::uint64_t ligne = 0;
  std::size_t debut = 0;
  std::string_view texte;
};
// Chaque marque de ces textes, dans l'ordre des textes puis du texte ; celles que marquesDe
// compte.
void pourChaqueMarque(const std::vector<std::string_view>& textes,
                      const std::function<void(const Occurrence&)>& voir);

}  // namespace plagiat
