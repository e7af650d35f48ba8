// Les mots qui font naître un jeton de structure, et la règle du do-while : ce que partagent
// le modèle de référence (reference.cpp) et l'automate du squelette (automate.hpp). Changer un
// mot ici change les deux chemins, que les tests et le fuzz tiennent égaux.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "analysis.hpp"

namespace plagiat {

// Ce qu'un mot reconnu fait naître : un jeton, ou l'un des deux mots-clés dont le jeton dépend
// de la profondeur des "do". Les premières valeurs sont celles des jetons, dans leur ordre.
enum class Evenement : std::uint8_t { Boucle, Cond, Aff, Ouvrante, Fermante, Tant, Faire };

constexpr std::size_t nbJetons = 5;
static_assert(static_cast<std::size_t>(Jeton::Fermante) + 1 == nbJetons);
static_assert(
    static_cast<std::uint8_t>(Evenement::Boucle) == static_cast<std::uint8_t>(Jeton::Boucle) &&
    static_cast<std::uint8_t>(Evenement::Cond) == static_cast<std::uint8_t>(Jeton::Cond) &&
    static_cast<std::uint8_t>(Evenement::Aff) == static_cast<std::uint8_t>(Jeton::Aff) &&
    static_cast<std::uint8_t>(Evenement::Ouvrante) == static_cast<std::uint8_t>(Jeton::Ouvrante) &&
    static_cast<std::uint8_t>(Evenement::Fermante) == static_cast<std::uint8_t>(Jeton::Fermante));
static_assert(static_cast<std::size_t>(Evenement::Tant) == nbJetons);

// Texte d'un jeton tel qu'il s'imprime (texte() de analysis.hpp), connu à la compilation.
constexpr std::string_view texteDuJeton(Jeton j) {
  switch (j) {
    case Jeton::Boucle:
      return "boucle";
    case Jeton::Cond:
      return "cond";
    case Jeton::Aff:
      return "aff";
    case Jeton::Ouvrante:
      return "{";
    case Jeton::Fermante:
      return "}";
  }
  return "";
}

struct MotReconnu {
  std::string_view mot;
  Evenement evenement;
};

// Les mots-clés : des lettres, qu'un blanc ou une ponctuation termine.
inline constexpr MotReconnu motsCles[] = {
    {"for", Evenement::Boucle}, {"while", Evenement::Tant},  {"do", Evenement::Faire},
    {"if", Evenement::Cond},    {"switch", Evenement::Cond}, {"else", Evenement::Cond},
};

// Les ponctuations qui font un jeton ; le texte normalisé en fait des mots d'un octet.
inline constexpr MotReconnu ponctuations[] = {
    {"?", Evenement::Cond},
    {"=", Evenement::Aff},
    {"{", Evenement::Ouvrante},
    {"}", Evenement::Fermante},
};

// L'événement d'une ponctuation de la table, ou -1.
constexpr int evenementDePonctuation(char c) {
  for (const MotReconnu& p : ponctuations) {
    if (p.mot[0] == c) return static_cast<int>(p.evenement);
  }
  return -1;
}

// La longueur du plus long mot reconnu.
constexpr std::size_t motMax = [] {
  std::size_t n = 0;
  for (const MotReconnu& m : motsCles) n = m.mot.size() > n ? m.mot.size() : n;
  for (const MotReconnu& m : ponctuations) n = m.mot.size() > n ? m.mot.size() : n;
  return n;
}();

// Les jetons que font naître des événements, dans l'ordre. Un "do" est une boucle ; le
// "while" qui revient à la profondeur (en accolades) de son "do" le termine et n'est pas une
// boucle ; tout autre "while" en est une.
struct Traducteur {
  std::vector<Jeton> sortie;
  std::int64_t profondeurDo = 0;
  bool dansDo = false;

  void traduire(Evenement e) {
    switch (e) {
      case Evenement::Faire:
        sortie.push_back(Jeton::Boucle);
        ++profondeurDo;
        dansDo = true;
        return;
      case Evenement::Tant:
        if (dansDo && profondeurDo == 1) {
          profondeurDo = 0;
          dansDo = false;
        } else {
          sortie.push_back(Jeton::Boucle);
        }
        return;
      case Evenement::Ouvrante:
        sortie.push_back(Jeton::Ouvrante);
        if (dansDo) ++profondeurDo;
        return;
      case Evenement::Fermante:
        sortie.push_back(Jeton::Fermante);
        if (dansDo) --profondeurDo;
        return;
      default:
        sortie.push_back(static_cast<Jeton>(e));
    }
  }
};

}  // namespace plagiat
