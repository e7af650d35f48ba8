// Pavage glouton de deux flux de symboles codés : les plus longues suites communes, sans
// recouvrement, d'au moins `longueurMin` symboles.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace plagiat {

constexpr std::size_t longueurMin = 9;  // symboles d'une tuile au moins, et d'une graine
constexpr std::size_t graineMax = 40;   // occurrences d'une graine essayées au plus

// Les k-grammes d'un flux (k = longueurMin), prêts à être cherchés : pour chaque empreinte,
// les positions où il commence, regroupées par k-gramme puis croissantes.
struct IndexDesGraines {
  std::vector<std::uint64_t> empreintes;  // celle du k-gramme qui commence en chaque position
  std::vector<std::uint32_t> positions;
  std::unordered_map<std::uint64_t, std::pair<std::uint32_t, std::uint32_t>> parEmpreinte;
};
IndexDesGraines indexer(std::span<const std::uint32_t> flux);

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

// Les candidates sont les plus longues suites communes qui commencent à un k-gramme commun
// (un k-gramme fréquent dans b n'est essayé qu'à ses graineMax occurrences les plus proches
// de la position proportionnelle) ; prises de la plus longue à la plus courte, leurs parties
// encore libres des deux côtés et assez longues deviennent des tuiles. Le travail de
// prolongement est borné par travailMaxDuPavage (`borne` le dit).
Pavage paver(std::span<const std::uint32_t> a, const IndexDesGraines& indexA,
             std::span<const std::uint32_t> b, const IndexDesGraines& indexB);

}  // namespace plagiat
