// Les marques d'une soumission : ce qu'une réécriture garde de son original quand tout le reste
// change (noms, découpage en fonctions, formes des boucles) : ses chaînes et ses messages, ses
// constantes, les fonctions qu'elle appelle sans les définir et les champs qu'elle lit. Chaque
// marque est un hachage de son genre et de son texte, avec le nombre de fois qu'elle paraît.
//
// Le score des marques d'une paire est le cosinus de leurs deux sacs, chaque marque pesée par sa
// rareté dans la classe (rarete.hpp) : ce que toute la classe écrit (l'énoncé, le modèle, printf)
// ne pèse rien, ce que deux soumissions seules ont pèse tout.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace plagiat {

enum class GenreDeMarque : std::uint8_t { Chaine, Caractere, Nombre, Appel, Champ };

// Un sac de marques : chaque marque distincte, croissante, et son nombre d'occurrences.
struct Marques {
  std::vector<std::pair<std::uint64_t, std::uint32_t>> comptes;
};

// Le hachage d'une marque de ce genre et de ce texte.
std::uint64_t marque(GenreDeMarque genre, std::string_view texte);

// Les marques des textes d'une soumission. Un nombre s'écrit sans suffixe ni zéros de tête
// (10, 10u et 010 ne font pas la même valeur, mais 10 et 10L si) ; un appel est un nom suivi
// d'une parenthèse qu'aucun des textes ne définit ; un champ, un nom après "." ou "->". Les
// marques des `retirees` (celles du modèle) n'y sont pas.
Marques marquesDe(const std::vector<std::string_view>& textes, const Marques& retirees = {});

// Le nombre de soumissions qui ont chaque marque, et le nombre de soumissions comptées.
struct FrequencesDesMarques {
  std::unordered_map<std::uint64_t, std::uint32_t> parMarque;
  std::size_t soumissions = 0;
};
FrequencesDesMarques frequencesDesMarques(const std::vector<const Marques*>& classe);

// Le score des marques de deux soumissions, de 0 à 1 : le produit de leurs sacs, chaque marque
// comptée (1 + log de ses occurrences) fois son poids de rareté, de puissance `puissance`, sur le
// produit de leurs normes plus la masse d'une marque rare : deux sacs égaux de n marques rares
// font n / (n + 1), et ce que partagent des sacs de marques communes ne pèse presque rien.
// Symétrique ; 0 si l'un des sacs ne pèse rien.
double scorerMarques(const Marques& a, const Marques& b, const FrequencesDesMarques& frequences,
                     double puissance);

}  // namespace plagiat
