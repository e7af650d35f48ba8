// Les soumissions archivées qu'il vaut la peine de comparer à une soumission : celles qui
// partagent avec elle le plus de poids de rareté (rarete.hpp) sur ses empreintes vannées, une
// estimation de la part de son score qu'elles couvriraient. Ses empreintes se lisent de la plus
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
// partagerait pas davantage.
constexpr double partNonLue = 0.05;
// Une soumission archivée qui partage moins que cette part du poids des empreintes lues n'est
// pas candidate.
constexpr double partMinDeCandidate = 0.05;
// Soumissions archivées lues au plus pour les empreintes d'une soumission (l'ensemble des
// listes de celles qui ont chaque empreinte), et candidates gardées au plus : celles qui
// partagent le plus de poids.
constexpr std::size_t lecturesParRecherche = 20'000;
constexpr std::size_t candidatesMax = 128;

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

// Les candidates de `s` dans l'archive, de celle qui partage le plus de poids à celle qui en
// partage le moins.
std::vector<Partage> candidatesDansLArchive(ArchivePassee& archive, const Soumission& s,
                                            const Pesee& pesee);

}  // namespace plagiat
