// Analyse d'un texte source : normalisation, squelette (texte analysé) et table des blocs.
//
// Deux chemins donnent les mêmes jetons :
// - le modèle de référence (reference.cpp), écrit simplement : espacer, jetons, parse et
//   tableau(texte analysé), l'oracle des tests et du fuzz ;
// - le chemin rapide (squelette.cpp, automate.hpp) : squelette, Squeletteur et squeletteSitue,
//   une consultation de table par octet. plagiat et plagiat-classe ne suivent que lui.
// Les mots reconnus et la règle du do-while, communs aux deux, sont dans mots_cles.hpp ; la
// table des blocs et l'écriture du texte analysé dans table.cpp.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plagiat {

// Un jeton de structure, sur un octet.
enum class Jeton : std::uint8_t { Boucle, Cond, Aff, Ouvrante, Fermante };

// Texte d'un jeton tel qu'il s'imprime : "boucle", "cond", "aff", "{" ou "}".
std::string_view texte(Jeton j);

// Texte normalisé : sans commentaires, lignes de préprocesseur ni chaînes, la ponctuation
// entourée d'espaces. Au plus trois fois plus long que la source.
std::string espacer(std::string_view source);

// Jetons de structure d'un texte normalisé, dans l'ordre du texte.
std::vector<Jeton> jetons(std::string_view normalise);

// Jetons de structure d'un texte source, sans construire son texte normalisé :
// jetons(espacer(source)) en une seule passe.
std::vector<Jeton> squelette(std::string_view source);

// Les jetons d'une source et, pour chacun, la ligne de la source (à partir de 1) où il naît :
// celle de l'accolade même, celle de la fin du mot-clé.
struct SqueletteSitue {
  std::vector<Jeton> jetons;
  std::vector<std::uint64_t> lignes;
};
SqueletteSitue squeletteSitue(std::string_view source);

// Squelette d'une source remise par morceaux successifs, qu'on n'a pas besoin de garder :
// ajouter chaque morceau dans l'ordre, puis terminer. Même résultat que squelette() sur leur
// concaténation.
class Squeletteur {
 public:
  explicit Squeletteur(std::size_t tailleAttendue = 0);
  ~Squeletteur();
  void ajouter(std::string_view morceau);
  std::vector<Jeton> terminer();

 private:
  struct Etat;
  std::unique_ptr<Etat> etat_;
};

// Texte analysé : chaque jeton suivi d'une espace, un saut de ligne après la "}" qui ferme
// un bloc de premier niveau.
std::string parse(std::string_view normalise);

// Écrit le texte analysé de ces jetons dans `sortie`.
void ecrireTexteAnalyse(std::span<const Jeton> jetons, std::ostream& sortie);

// Nombre de sauts de ligne ; d'un texte analysé, son nombre de blocs complets.
std::size_t nbLigne(std::string_view texte);

// Nombre d'espaces d'un texte.
std::size_t nbParam(std::string_view texte);

// Une ligne de la table : les jetons d'un bloc, de ceux qui le précèdent à sa "}" fermante.
using LigneDeBloc = std::span<const Jeton>;

// Table des blocs : les lignes bout à bout dans `jetons`, la taille de chacune dans `tailles`
// (entiers variables sur 7 bits par octet, le plus souvent un octet par ligne).
struct TableDesBlocs {
  std::vector<Jeton> jetons;
  std::vector<std::uint8_t> tailles;
  std::int64_t lignes = 0;
};

// Une ligne par bloc complet ; les jetons qui suivent le dernier bloc complet n'en ont pas.
TableDesBlocs tableau(std::vector<Jeton> jetons);
TableDesBlocs tableau(std::string_view texteAnalyse);

// Appelle `f` sur chaque ligne de la table, dans l'ordre.
template <class F>
void pourChaqueLigne(const TableDesBlocs& table, F&& f) {
  const Jeton* debut = table.jetons.data();
  for (std::size_t i = 0; i < table.tailles.size();) {
    std::uint64_t taille = 0;
    for (int decalage = 0;; decalage += 7) {
      const std::uint8_t octet = table.tailles[i++];
      taille |= std::uint64_t{octet & 0x7Fu} << decalage;
      if (octet < 0x80) break;
    }
    f(LigneDeBloc(debut, taille));
    debut += taille;
  }
}

}  // namespace plagiat
