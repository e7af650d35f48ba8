// Les signaux d'une paire qui survivent à une réécriture, à côté du pavage de ses flux : le
// cosinus (sac.hpp) de ses sacs de marques (marques.hpp), de sous-arbres (sous_arbres.hpp) et de
// dépendances (dependances.hpp), chaque trait pesé par sa rareté dans la classe.
//
//   remplirSacs(s, sacsDuModele)     les sacs d'une soumission, sans ce que le modèle a
//   peserSacs(classe, 2, n, fils)    leurs traits pesés par leur rareté dans la classe
//   Signaux x = signaux(a, b)        les trois cosinus d'une paire
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "classe/score/classe.hpp"
#include "classe/score/sac.hpp"
#include "classe/score/soumission.hpp"

namespace plagiat {

// Les sacs d'une soumission, dans l'ordre de SorteDeSac.
using Sacs = std::array<Sac, nombreDeSacs>;

// Les sacs de ces textes (ceux des fichiers d'une soumission, ou du modèle), sans les traits de
// `retires`.
Sacs sacsDe(const std::vector<std::string_view>& textes, const Sacs& retires = {});

// Donne à `s` ses sacs (Soumission::sacs), sans les traits du modèle.
void remplirSacs(Soumission& s, const Sacs& duModele);

// Pèse les sacs des soumissions de la classe par la rareté de leurs traits parmi ses
// `dansLaClasse` premières (les suivantes, de l'archive, sont pesées sans être comptées), à la
// puissance donnée (rarete.hpp), sur `fils` fils ; les sacs non pesés sont alors vidés. Rend
// les fréquences des traits.
FrequencesDesSacs peserSacs(std::vector<Soumission>& classe, double puissance,
                            std::size_t dansLaClasse, unsigned fils);

// Les cosinus des sacs pesés d'une paire, de 0 à 1 ; un signal dont l'un des sacs ne pèse rien ne
// dit rien de la paire (son bit de `pesent`, 1 << SorteDeSac, est alors nul).
struct Signaux {
  std::array<float, nombreDeSacs> valeurs = {};
  std::uint8_t pesent = 0;
};
Signaux signaux(const Soumission& a, const Soumission& b);

}  // namespace plagiat
