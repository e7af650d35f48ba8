// Les soumissions archivées qu'il vaut la peine de comparer à une soumission : celles dont elle
// couvrirait une bonne part, ou qui couvriraient une bonne part d'elle. Le score d'une paire
// (score_flux.hpp) est (2 · la plus grande couverture + la plus petite) / 3 : il n'atteint 50 %
// que si l'une des deux soumissions est couverte à moitié au moins, la plus courte le plus
// souvent (quelques fonctions reprises d'une longue, ou une courte reprise tout entière dans
// une longue). Deux estimations, donc, une par côté : la part du poids de rareté (rarete.hpp)
// des empreintes vannées de la soumission que l'archivée partage, et la part de la taille de
// l'archivée que ces empreintes partagées représentent. Ses empreintes se lisent de la plus
// rare à la plus fréquente : celles que beaucoup de soumissions ont (le modèle, une tournure de
// cours), qui pèsent le moins, viennent en dernier et ne sont pas lues quand ce qui reste après
// elles pèse trop peu ou que la lecture a assez coûté.
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "classe/passe/archive.hpp"
#include "classe/score/rarete.hpp"
#include "classe/score/soumission.hpp"

namespace plagiat {

// Les empreintes les plus fréquentes d'une soumission ne sont pas lues quand, ensemble, elles
// pèsent moins que cette part de toutes : une soumission archivée qui n'aurait qu'elles n'en
// partagerait pas davantage. Sauf celles que peu de soumissions ont (moins de
// frequenceLueToujours), qui coûtent peu à lire : une soumission courte reprise dans une longue
// nouvelle n'en partage peut-être pas d'autres, et c'est elle qu'elles couvrent.
constexpr double partNonLue = 0.05;
constexpr std::size_t frequenceLueToujours = 16;
// Une soumission archivée qui partage moins que cette part du poids des empreintes lues, et
// dont la part de la taille ainsi couverte est estimée sous partMinDeLArchivee, n'est pas
// candidate. L'estimation d'une couverture par les empreintes vannées est grossière (une
// empreinte pour (fenêtre + 1) / 2 k-grammes en moyenne) : bien sous la moitié.
constexpr double partMinDeCandidate = 0.05;
constexpr double partMinDeLArchivee = 0.15;
// Soumissions archivées lues au plus pour les empreintes d'une soumission (l'ensemble des
// listes de celles qui ont chaque empreinte), et candidates gardées : les plus couvertes, au
// moins candidatesMin si elles sont là, et au plus candidatesMax parmi celles dont la
// couverture estimée atteint partSure (un exercice archivé année après année, dont toutes les
// solutions se ressemblent).
constexpr std::size_t lecturesParRecherche = 20'000;
constexpr std::size_t candidatesMin = 128;
constexpr std::size_t candidatesMax = 1024;
constexpr double partSure = 0.5;

// Ce qui pèse les empreintes : les fréquences des k-grammes des soumissions de la classe dans
// la classe et les archives ensemble, et la puissance du poids de rareté.
struct Pesee {
  Frequences frequences;
  double puissance = puissanceDeRarete;
};

// Les empreintes vannées de `s` aux paramètres de l'archive, chacune avec le poids moyen des
// symboles de son k-gramme, de la plus rare à la plus fréquente (à égalité, par valeur), sans
// celles que partNonLue laisse de côté.
std::vector<EmpreintePesee> empreintesALire(const ParametresDArchive& parametres,
                                            const Soumission& s, const Pesee& pesee);

// La part estimée de la taille de l'archivée `p` que couvrent les empreintes qu'elle partage
// avec une soumission de `taille` k-grammes (0 si l'archive ne garde pas les tailles).
double partDeLArchivee(const ParametresDArchive& parametres, const Partage& p, std::size_t taille);

// Les candidates de `s` dans l'archive, de la plus couverte (de son côté ou de celui de `s`) à
// la moins couverte.
std::vector<Partage> candidatesDansLArchive(ArchivePassee& archive, const Soumission& s,
                                            const Pesee& pesee);

}  // namespace plagiat
