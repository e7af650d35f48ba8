// Ce que la classe partage dit peu d'une copie : une suite que beaucoup de soumissions ont en
// commun (un en-tête imposé, une formule de l'énoncé, une tournure de cours) pèse moins dans
// le score qu'une suite que seules deux soumissions partagent.
//
// Chaque k-gramme du flux (k = longueurMin) a sa fréquence dans la classe df, le nombre de
// soumissions qui l'ont ; son poids est 1 jusqu'à df = 2 (la paire elle-même), puis
// (log(n / df) / log(n / 2))^puissance, de 1 à 0 quand df va de 2 à n. Un symbole prend le
// poids du plus rare des k-grammes qui le contiennent ; un symbole d'aucun k-gramme pèse 1.
// Une couverture est alors le poids des symboles couverts sur le poids de tous. Deux flux
// identiques gardent le score 1 quels que soient ces poids (score_flux.hpp).
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "classe/score/soumission.hpp"

namespace plagiat {

constexpr double puissanceDeRarete = 2;

// Des fréquences de k-grammes : pour chacun, le nombre de soumissions qui l'ont, et le nombre de
// soumissions comptées (celles d'une archive des années passées, d'une classe, des deux).
struct Frequences {
  std::unordered_map<std::uint64_t, std::uint32_t> parKgramme;
  std::size_t soumissions = 0;
};

// Les fréquences `ailleurs` plus celles des `dansLaClasse` premières soumissions de la classe.
Frequences avecLaClasse(Frequences ailleurs, const std::vector<Soumission>& classe,
                        std::size_t dansLaClasse);

// Le poids d'un k-gramme qu'ont `df` des `n` soumissions.
double poidsDeRarete(std::size_t df, std::size_t n, double puissance = puissanceDeRarete);

// Donne à chaque soumission de la classe le poids de chacun de ses symboles (`poids`).
void ponderer(std::vector<Soumission>& classe, double puissance = puissanceDeRarete);
// Le même poids quand la classe est vue avec une archive : les fréquences sont celles des
// `dansLaClasse` premières soumissions plus celles de l'archive, sur autant de soumissions ;
// les suivantes (des soumissions de l'archive, déjà comptées dans `ailleurs`) sont pesées
// sans être comptées une seconde fois. Les soumissions sont pesées sur `fils` fils.
void ponderer(std::vector<Soumission>& classe, double puissance, std::size_t dansLaClasse,
              const Frequences& ailleurs, unsigned fils = 1);

}  // namespace plagiat
