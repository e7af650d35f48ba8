// Ce qui rapproche deux soumissions, pour un enseignant, quand leurs suites communes sont
// courtes (une réécriture) : chaque fonction de l'une en face de la plus semblable de l'autre par
// leurs sous-arbres et leurs marques pesés par la classe, les marques rares qu'elles partagent à
// leurs places des deux côtés, et combien chaque signal se détache de la classe. Se calcule pour
// les seules paires montrées : les deux soumissions y sont relues par l'analyseur C.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "classe/score/classe.hpp"
#include "classe/score/comparaison.hpp"
#include "classe/score/marques.hpp"

namespace plagiat {

// Une fonction d'une soumission : son nom et ses lignes.
struct FonctionSituee {
  std::string nom;
  Lignes lignes;
};

// Deux fonctions face à face, et leur similitude (de 0 à 1) : la moyenne des cosinus de leurs
// sous-arbres et de leurs marques, de ceux qui pèsent des deux côtés.
struct FonctionsEnFace {
  FonctionSituee a;
  FonctionSituee b;
  float similitude = 0;
};

// Une place dans un fichier d'une soumission : sa ligne, son premier octet dans la ligne et sa
// longueur en octets.
struct Place {
  std::size_t fichier = 0;
  std::uint64_t ligne = 0;
  std::size_t colonne = 0;
  std::size_t longueur = 0;
};

// Une marque que les deux ont : son genre, son texte de chaque côté (10 et 10L sont une même
// marque), son poids de rareté (de 0 à 1) et ses places de chaque côté.
struct MarquePartagee {
  GenreDeMarque genre = GenreDeMarque::Chaine;
  std::string texte;
  std::string texteB;
  float rarete = 0;
  std::vector<Place> dansA;
  std::vector<Place> dansB;
};

struct Preuves {
  // Chaque fonction de a en face de la plus semblable de b, puis chaque fonction de b qu'aucune
  // n'a en face en face de la plus semblable de a, de la plus semblable à la moins ; celles qui
  // n'ont rien de semblable (similitude sous similitudeMinimale) n'y sont pas.
  std::vector<FonctionsEnFace> fonctions;
  // Les marques partagées d'une rareté d'au moins rareteMinimale, de la plus rare à la moins, au
  // plus marquesMontrees.
  std::vector<MarquePartagee> marques;
  // L'écart de chaque signal à la classe, en écarts robustes : le pavage puis les sacs dans
  // l'ordre de SorteDeSac (0 pour un sac absent).
  std::array<double, 1 + nombreDeSacs> ecarts = {};
};

constexpr float similitudeMinimale = 0.05f;
constexpr double rareteMinimale = 0.25;
constexpr std::size_t marquesMontrees = 40;
constexpr std::size_t placesMontrees = 20;  // par marque et par côté

// Ce que les preuves demandent d'une soumission, à calculer une fois pour toutes ses paires
// montrées : ses fonctions (relues par l'analyseur C), leurs sous-arbres et leurs marques pesés
// par la classe, et ses marques où elles paraissent, rangées par hachage.
struct PreuvesPreparees {
  struct Fonctions {
    std::vector<FonctionSituee> situees;
    std::vector<SacPese> sousArbres;
    std::vector<SacPese> marques;
  };
  Fonctions fonctions;
  std::vector<Occurrence> marques;
};
PreuvesPreparees preparerPreuves(const Classe& classe, std::size_t soumission);

// Les preuves de la paire p de la classe, ses soumissions dans l'ordre de la paire, de ce qui a
// été préparé pour chacune.
Preuves preuvesDe(const Classe& classe, const Paire& p, const PreuvesPreparees& a,
                  const PreuvesPreparees& b);

}  // namespace plagiat
