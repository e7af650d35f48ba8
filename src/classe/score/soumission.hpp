// Une soumission prête à comparer : ses fichiers, ses blocs avec leurs lignes, et son flux
// canonique codé avec l'origine de chaque symbole. preparer la construit depuis les textes de
// ses fichiers ; exclureModele en retire ce qui reprend le code distribué.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "analysis.hpp"
#include "classe/score/pavage.hpp"
#include "classe/score/sac.hpp"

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

// Des lignes d'un fichier d'une soumission, de la première à la dernière.
struct Lignes {
  std::size_t fichier = 0;
  std::uint64_t premiere = 0;
  std::uint64_t derniere = 0;
};

// Les sacs d'une soumission (signaux.hpp), dans cet ordre : ses marques, ses sous-arbres et ses
// dépendances.
enum SorteDeSac : std::size_t { SacDesMarques, SacDesSousArbres, SacDesDependances };
constexpr std::size_t nombreDeSacs = 3;

// Une soumission : ses fichiers dans l'ordre de leurs chemins, leurs blocs bout à bout, et
// leurs flux canoniques bout à bout, une barrière entre deux fichiers (codés, avec l'origine
// de chaque symbole et l'index de leurs k-grammes). `retires` compte les symboles retirés
// comme repris du modèle, parmi `symbolesLus`, et `lignesRetirees` dit d'où ils viennent.
//
// Ses blocs désignent les lignes de ses propres tables : une copie désignerait celles de
// l'original. Elle se déplace donc, mais ne se copie que par copier(), qui refait ses blocs.
struct Soumission {
  Soumission() = default;
  Soumission(Soumission&&) = default;
  Soumission& operator=(Soumission&&) = default;
  Soumission(const Soumission&) = delete;
  Soumission& operator=(const Soumission&) = delete;

  // Une soumission de mêmes valeurs, dont les blocs désignent ses propres tables.
  Soumission copier() const;

  std::string nom;
  std::vector<Fichier> fichiers;
  std::vector<Bloc> blocs;
  std::vector<std::uint32_t> flux;
  std::vector<Origine> origines;
  IndexDesKgrammes index;
  std::size_t symbolesLus = 0;
  std::size_t retires = 0;
  std::vector<Lignes> lignesRetirees;
  std::vector<float> poids;  // le poids de chaque symbole dans le score (rarete.hpp), ou vide
  double poidsTotal = 0;
  std::string identifiant = {};  // celui de la plateforme qui l'a exportée, s'il y en a une
  std::string etiquette = {};    // celle de l'archive pour une soumission d'une année passée
  // Ses sacs (signaux.hpp), puis, une fois la classe connue, les mêmes pesés par leur rareté.
  std::array<Sac, nombreDeSacs> sacs = {};
  std::array<SacPese, nombreDeSacs> sacsPeses = {};
};

// La soumission de ces fichiers (nom, texte), dans l'ordre donné. Les blocs, comme dans
// plagiat, ne voient un texte que jusqu'à son premier NUL ; le flux voit tous ses octets.
Soumission preparer(std::string nom, std::vector<std::pair<std::string, std::string>> fichiers);

// Le code distribué, prêt à être retiré des soumissions : le flux de tous ses fichiers, une
// barrière entre deux, et l'index de ses k-grammes de longueurModele symboles.
struct Modele {
  std::vector<std::uint32_t> flux;
  IndexDesKgrammes index;
  std::array<Sac, nombreDeSacs> sacs = {};  // ses sacs (signaux.hpp), que les soumissions n'ont pas
};
constexpr std::size_t longueurModele = 7;  // symboles d'une suite reprise du modèle, au moins
Modele preparerModele(const std::vector<Soumission>& fichiersDuModele);

// Ce qui nomme une soumission : son nom, l'identifiant de la plateforme qui l'a exportée s'il y
// en a une, l'étiquette de l'archive qui l'a gardée pour une soumission d'une année passée.
struct Identite {
  std::string nom;
  std::string identifiant = {};
  std::string etiquette = {};
};

// La soumission de ces fichiers ainsi nommée, le modèle retiré (exclureModele) : complète, à ses
// poids près, que lui donne sa classe (ponderer, rarete.hpp).
Soumission preparer(Identite identite, std::vector<std::pair<std::string, std::string>> fichiers,
                    const Modele& modele);

// Retire du flux de `s` les suites d'au moins longueurModele symboles qu'il partage avec le
// modèle (trouvées par le même pavage) : chacune devient une barrière, qu'aucune suite commune
// ne traverse et qui ne compte d'aucun côté. Un bloc dont plus de la moitié des symboles est
// retirée ne compte plus dans le score des blocs.
void exclureModele(Soumission& s, const Modele& modele);

}  // namespace plagiat
