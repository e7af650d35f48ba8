// Pavage glouton de deux flux de symboles codés : les plus longues suites communes, sans
// recouvrement, d'au moins k symboles (longueurMin pour le score d'une paire). Le symbole
// `barriere` ne fait partie d'aucune suite : il sépare les fichiers d'une soumission et
// remplace ce qui en a été retiré.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace plagiat {

constexpr std::size_t longueurMin = 9;      // symboles d'une tuile au moins, et d'un k-gramme
constexpr std::size_t occurrencesMax = 40;  // occurrences d'un k-gramme essayées au plus

// Aucun code de symbole ne l'atteint (canonique.hpp).
constexpr std::uint32_t barriere = 0xE0000000u;

// Les k-grammes d'un flux, prêts à être cherchés : leurs positions rangées par hachage, puis
// par k-gramme (deux k-grammes peuvent partager un hachage), puis croissantes ; et chaque
// hachage distinct, croissant, avec la plage de ses positions. Un k-gramme qui contient une
// barrière n'y est pas. (Les empreintes, elles, sont les hachages que garde le vannage.)
struct IndexDesKgrammes {
  std::size_t k = longueurMin;
  std::size_t symboles = 0;              // ceux du flux qui ne sont pas des barrières
  std::vector<std::uint64_t> hachages;   // celui du k-gramme qui commence en chaque position
  std::vector<bool> libres;              // si ce k-gramme ne contient aucune barrière
  std::vector<std::uint32_t> barrieres;  // la première barrière à partir de chaque position
  std::vector<std::uint32_t> positions;
  std::vector<std::uint32_t> plageDe;     // pour chaque position, la plage de son hachage
  std::vector<std::uint32_t> precedents;  // le symbole avant chacune de `positions` (ou barriere)
  std::vector<std::uint64_t> distinctes;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> plages;  // dans `positions`
  std::vector<bool> uniformes;  // si les positions d'une plage ont toutes le même k-gramme
  // Pour chaque plage, le symbole d'avant de toutes ses positions s'il est le même (barriere
  // sinon).
  std::vector<std::uint32_t> avantCommun;
};
IndexDesKgrammes indexer(std::span<const std::uint32_t> flux, std::size_t k = longueurMin);

// Une tuile : ses débuts dans a et dans b, et sa longueur.
struct Tuile {
  std::size_t debutA = 0;
  std::size_t debutB = 0;
  std::size_t longueur = 0;
};

struct Pavage {
  std::size_t couvertsA = 0;
  std::size_t couvertsB = 0;
  std::vector<Tuile> tuiles;  // dans l'ordre où elles sont posées : les plus longues d'abord
  bool borne = false;         // les candidates se sont arrêtées à travailMaxDuPavage
};

// Symboles comparés au plus en prolongeant les candidates d'un pavage (de l'ordre d'une
// seconde) : au-delà, les candidates suivantes ne sont plus cherchées. Deux soumissions
// ordinaires en sont à des milliers de fois moins.
constexpr std::uint64_t travailMaxDuPavage = 1'000'000'000;

// Les tuiles d'au moins k symboles (celui des deux index, qui doivent l'avoir égal).
// Les candidates sont les plus longues suites communes qui commencent à un k-gramme commun
// (un k-gramme fréquent dans b n'est essayé qu'à ses occurrencesMax occurrences les plus proches
// de la position proportionnelle) ; prises de la plus longue à la plus courte, puis dans
// l'ordre de leurs débuts dans a et dans b, leurs parties encore libres des deux côtés et
// assez longues deviennent des tuiles. Les k-grammes communs se trouvent en parcourant ensemble
// les hachages distincts des deux index. Le travail de
// prolongement est borné par travailMaxDuPavage (`borne` le dit). Avec `hachagesExacts`
// (deux k-grammes différents des deux flux n'ont jamais le même hachage : comparaison.hpp le
// vérifie pour toute une classe), deux k-grammes de même hachage ne sont pas comparés.
Pavage paver(std::span<const std::uint32_t> a, const IndexDesKgrammes& indexA,
             std::span<const std::uint32_t> b, const IndexDesKgrammes& indexB,
             bool hachagesExacts = false);

}  // namespace plagiat
