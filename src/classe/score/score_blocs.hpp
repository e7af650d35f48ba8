// La couverture des blocs d'une paire de soumissions, montrée à côté de son score : la
// matrice de leurs similitudes, ou leur cumul similitude par similitude, donne ScoreBlocs, la
// plus petite des deux couvertures, et les paires de blocs qui y pèsent le plus.
#pragma once
#include <cstddef>
#include <span>
#include <vector>

#include "classe/score/soumission.hpp"

namespace plagiat {

// Les similitudes de chaque bloc de a (une rangée par bloc) avec chaque bloc de b (une colonne
// par bloc).
struct Matrice {
  std::size_t blocsA = 0;
  std::size_t blocsB = 0;
  std::vector<float> valeurs;
  float operator()(std::size_t i, std::size_t j) const { return valeurs[i * blocsB + j]; }
};
Matrice similitudes(std::span<const Bloc> a, std::span<const Bloc> b);

// Une paire de blocs qui pèse dans la couverture : indices dans a et dans b, sa similitude, et
// sa part de la couverture.
struct Appariement {
  std::size_t blocA = 0;
  std::size_t blocB = 0;
  float similitude = 0;
  double poids = 0;
};

// ScoreBlocs d'une paire de soumissions, de 0 à 1 : la plus petite des deux couvertures.
// couverture(A → B) = Σ L(x) · max_y similitude(x, y) / Σ L(x), sur les blocs qui comptent.
// Les appariements sont les termes de la couverture retenue, du plus lourd au plus léger.
struct ScoreBlocs {
  double score = 0;
  double couvertureAB = 0;
  double couvertureBA = 0;
  std::vector<Appariement> appariements;
};
constexpr std::size_t appariementsGardes = 8;
ScoreBlocs scorerBlocs(const Matrice& m, std::span<const Bloc> a, std::span<const Bloc> b);

// Le même score, similitude par similitude, sans garder la matrice : la meilleure similitude
// de chaque bloc et le bloc qui la donne.
struct CumulBlocs {
  CumulBlocs(std::span<const Bloc> a, std::span<const Bloc> b);
  void ajouter(std::size_t i, std::size_t j, float similitude);
  ScoreBlocs conclure() const;

  std::span<const Bloc> a, b;
  std::vector<float> meilleurA, meilleurB;
  std::vector<std::size_t> avecA, avecB;
};

}  // namespace plagiat
