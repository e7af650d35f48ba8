// Comparaison d'une classe entière : chaque paire de soumissions reçoit le score de couverture
// de ses blocs, et les paires se classent de la plus suspecte à la moins suspecte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "analysis.hpp"
#include "pavage.hpp"

namespace plagiat {

// Un fichier d'une soumission : son nom dans la soumission, son texte, sa table des blocs.
struct Fichier {
  std::string nom;
  std::string texte;
  TableDesBlocs table;
};

// Un bloc d'une soumission : sa ligne de la table, sa longueur, son fichier et les lignes
// source de sa première et de sa dernière accolade. Un bloc repris du modèle ne compte pas.
struct Bloc {
  LigneDeBloc ligne;
  std::size_t longueur = 0;
  std::size_t fichier = 0;
  std::uint64_t premiere = 0;
  std::uint64_t derniere = 0;
  bool compte = true;
};

// D'où vient un symbole du flux d'une soumission : son fichier et sa ligne.
struct Origine {
  std::size_t fichier = 0;
  std::uint64_t ligne = 0;
};

// Une soumission : ses fichiers dans l'ordre de leurs chemins, leurs blocs bout à bout, et
// leurs flux canoniques bout à bout (codés, avec l'origine de chaque symbole et l'index de
// leurs k-grammes).
struct Soumission {
  std::string nom;
  std::vector<Fichier> fichiers;
  std::vector<Bloc> blocs;
  std::vector<std::uint32_t> flux;
  std::vector<Origine> origines;
  IndexDesGraines graines;
};

// La soumission de ces fichiers (nom, texte), dans l'ordre donné. Les blocs, comme dans
// plagiat, ne voient un texte que jusqu'à son premier NUL ; le flux voit tous ses octets.
Soumission preparer(std::string nom, std::vector<std::pair<std::string, std::string>> fichiers);

// Écarte des scores les blocs de `s` dont la meilleure similitude avec un bloc du modèle
// atteint 0,85, et de son flux les symboles des lignes de ces blocs.
void exclureModele(Soumission& s, std::span<const Bloc> modele);

// Les similitudes de chaque bloc de a (ligne) avec chaque bloc de b (colonne).
struct Matrice {
  std::size_t lignes = 0;
  std::size_t colonnes = 0;
  std::vector<float> valeurs;
  float operator()(std::size_t i, std::size_t j) const { return valeurs[i * colonnes + j]; }
};
Matrice similitudes(std::span<const Bloc> a, std::span<const Bloc> b);

// Une paire de blocs qui pèse dans le score : indices dans a et dans b, sa similitude, et sa
// part du score.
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

// Score de classement d'une paire de soumissions, de 0 à 1 : la moyenne des parts de chaque
// flux que couvrent les tuiles de leur pavage, a étant la première par le nom. Les tuiles
// gardées sont les plus longues.
struct ScoreFlux {
  double score = 0;
  double couvertureA = 0;
  double couvertureB = 0;
  std::vector<Tuile> tuiles;
};
constexpr std::size_t tuilesGardees = 8;
ScoreFlux scorerFlux(const Soumission& a, const Soumission& b);

// Une paire de la classe : a < b, indices des soumissions, rangées par nom.
struct Paire {
  std::size_t a = 0;
  std::size_t b = 0;
  ScoreFlux flux;       // le score qui classe les paires
  ScoreBlocs blocs;     // la couverture des blocs
  float detection = 0;  // le score de détection de plagiat sur leurs tables mises en commun
};

// Pour chaque paire a < b, si les deux flux ont un k-gramme en commun (à l'empreinte près) :
// les autres ne peuvent avoir aucune tuile. Rangé ligne par ligne, a * n + b.
std::vector<bool> pairesQuiPartagent(const std::vector<Soumission>& classe);

// Toutes les paires, sur `fils` fils d'exécution, dans un ordre qui n'en dépend pas.
// `avancement(faites, total)` est appelé de temps en temps depuis le fil appelant.
std::vector<Paire> comparerClasse(const std::vector<Soumission>& classe, unsigned fils,
                                  const std::function<void(std::size_t, std::size_t)>& avancement);

// Du plus haut score de classement au plus bas ; à score égal, dans l'ordre des noms.
void classer(std::vector<Paire>& paires, const std::vector<Soumission>& classe);

}  // namespace plagiat
