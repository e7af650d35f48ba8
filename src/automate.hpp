// L'automate du squelette, calculé à la compilation : le découpage du texte normalisé et la
// reconnaissance des mots (mots_cles.hpp) du modèle de référence, fondus en une seule
// consultation de table par octet, sans branche qui dépende du texte. Son état dit le mode
// (code, commentaire, ligne de préprocesseur, chaîne), le mot en cours (préfixe d'un mot-clé,
// mot quelconque ou aucun) et l'opérateur dont on attend le second octet ; chaque transition
// donne zéro, un ou deux événements.
//   automate::sortes[octet]                 la sorte d'un octet
//   automate::table[etat << 5 | sorte]      la transition codée (Transition::code)
//   automate::finDeTexte(etat)              ce qui reste à émettre quand le texte s'arrête
#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mots_cles.hpp"

namespace plagiat {

namespace automate {

// Les lettres des mots-clés, chacune une fois, dans l'ordre où elles paraissent.
struct Lettres {
  std::array<char, 32> octets{};
  std::size_t nombre = 0;
};
constexpr Lettres lettres = [] {
  Lettres l;
  for (const MotReconnu& m : motsCles) {
    for (const char c : m.mot) {
      bool vue = false;
      for (std::size_t k = 0; k < l.nombre; ++k) vue = vue || l.octets[k] == c;
      if (!vue) l.octets[l.nombre++] = c;
    }
  }
  return l;
}();

// Sortes d'octets : 0 pour un octet de mot sans rôle, une par lettre des mots-clés, puis les
// octets qui comptent dans un mode ou un autre.
enum Sorte : std::uint8_t {
  Autre = 0,
  PremiereLettre = 1,
  Blanc = PremiereLettre + lettres.nombre,
  Exclamation,
  Guillemet,
  Diese,
  Etoile,
  Oblique,
  Inferieur,
  Egal,
  Superieur,
  Interrogation,
  Accolade,
  FinAccolade,
  AutrePiece,  // ( ) + , - ; : une pièce sans jeton ni second octet qui compte
  FinDeLigne,  // \n et \r : octets de mot, sauf pour finir un commentaire ligne
  BarreInverse,
  NbSortes
};
static_assert(NbSortes <= 32, "une transition s'indexe par (état << 5) | sorte");

inline constexpr std::array<std::uint8_t, 256> sortes = [] {
  std::array<std::uint8_t, 256> t{};
  for (std::size_t k = 0; k < lettres.nombre; ++k) {
    t[static_cast<unsigned char>(lettres.octets[k])] =
        static_cast<std::uint8_t>(PremiereLettre + k);
  }
  t[' '] = t['\t'] = Blanc;
  t['!'] = Exclamation;
  t['"'] = Guillemet;
  t['#'] = Diese;
  t['*'] = Etoile;
  t['/'] = Oblique;
  t['<'] = Inferieur;
  t['='] = Egal;
  t['>'] = Superieur;
  t['?'] = Interrogation;
  t['{'] = Accolade;
  t['}'] = FinAccolade;
  for (const char c : std::string_view("()+,-;")) t[static_cast<unsigned char>(c)] = AutrePiece;
  t['\n'] = t['\r'] = FinDeLigne;
  t['\\'] = BarreInverse;
  return t;
}();

// Une lettre d'un mot-clé ne peut avoir d'autre rôle : le texte normalisé la recopie dans un mot.
static_assert([] {
  for (std::size_t k = 0; k < lettres.nombre; ++k) {
    if (sortes[static_cast<unsigned char>(lettres.octets[k])] != PremiereLettre + k) return false;
  }
  return true;
}());

constexpr char lettre(std::uint8_t sorte) {
  return lettres.octets[sorte - PremiereLettre];
}

// Mots : 0 aucun, 1 un mot qui n'est le début d'aucun mot-clé, puis les préfixes.
constexpr std::size_t nbPrefixes = [] {
  std::size_t n = 0;
  for (const MotReconnu& m : motsCles) n += m.mot.size();
  return n;
}();
constexpr std::size_t nbMots = 2 + nbPrefixes;

constexpr std::string_view prefixe(std::size_t mot) {
  std::size_t k = mot - 2;
  for (const MotReconnu& m : motsCles) {
    if (k < m.mot.size()) return m.mot.substr(0, k + 1);
    k -= m.mot.size();
  }
  return {};
}

constexpr std::uint8_t calculerSuite(std::uint8_t mot, std::uint8_t sorte) {
  if (mot == 1 || sorte == Autre || sorte >= Blanc) return 1;
  const char c = lettre(sorte);
  const std::string_view debut = mot == 0 ? std::string_view() : prefixe(mot);
  for (std::size_t m = 2; m < nbMots; ++m) {
    const std::string_view p = prefixe(m);
    if (p.size() == debut.size() + 1 && p.substr(0, debut.size()) == debut && p.back() == c) {
      return static_cast<std::uint8_t>(m);
    }
  }
  return 1;
}

// Le mot prolongé d'un octet, calculé une fois pour toutes : la table des transitions le
// consulte souvent.
constexpr auto suites = [] {
  std::array<std::array<std::uint8_t, NbSortes>, nbMots> t{};
  for (std::size_t m = 0; m < nbMots; ++m) {
    for (std::uint8_t c = 0; c < NbSortes; ++c) {
      t[m][c] = calculerSuite(static_cast<std::uint8_t>(m), c);
    }
  }
  return t;
}();

constexpr std::uint8_t prolonger(std::uint8_t mot, std::uint8_t sorte) {
  return suites[mot][sorte];
}

// L'événement d'un mot qui se termine, ou -1.
constexpr int calculerFinDeMot(std::uint8_t mot) {
  if (mot < 2) return -1;
  const std::string_view p = prefixe(mot);
  for (const MotReconnu& m : motsCles) {
    if (p == m.mot) return static_cast<int>(m.evenement);
  }
  return -1;
}

constexpr auto finsDeMot = [] {
  std::array<int, nbMots> t{};
  for (std::size_t m = 0; m < nbMots; ++m) t[m] = calculerFinDeMot(static_cast<std::uint8_t>(m));
  return t;
}();

constexpr int finDeMot(std::uint8_t mot) {
  return finsDeMot[mot];
}

// Numérotation des états : le code (mot, barre oblique en attente ou non), les opérateurs en
// attente (mot vide), puis les autres modes avec le mot qu'ils interrompent.
enum Mode : std::uint8_t { Code, Bloc, BlocEtoile, Ligne, Chaine, ChaineBarre, NbModes };
constexpr std::uint8_t attentes[] = {Egal, Exclamation, Inferieur, Superieur, Etoile};
constexpr std::size_t nbAttentes = std::size(attentes);
constexpr std::size_t premiereAttente = 2 * nbMots;
constexpr std::size_t premierMode = premiereAttente + nbAttentes;
constexpr std::size_t nbEtats = premierMode + (NbModes - 1) * nbMots;
static_assert(nbEtats <= 256);

constexpr std::uint8_t etatCode(std::uint8_t mot, bool oblique = false) {
  return static_cast<std::uint8_t>(mot + (oblique ? nbMots : 0));
}
constexpr std::uint8_t etatAttente(std::size_t k) {
  return static_cast<std::uint8_t>(premiereAttente + k);
}
constexpr std::uint8_t etatMode(Mode mode, std::uint8_t mot) {
  return static_cast<std::uint8_t>(premierMode + (mode - 1) * nbMots + mot);
}

// Une transition : l'état suivant et ses événements, rangés dans un mot de 32 bits (état,
// premier événement, second, nombre) pour que la boucle écrive toujours deux octets.
struct Transition {
  std::uint8_t etat = 0;
  std::uint8_t evenements[2] = {0, 0};
  std::uint8_t nombre = 0;

  constexpr void emettre(int e) {
    if (e >= 0) evenements[nombre++] = static_cast<std::uint8_t>(e);
  }
  // Les deux événements occupent les bits 8 à 23 dans l'ordre où ils s'écrivent en mémoire.
  constexpr std::uint32_t code() const {
    const bool petitBout = std::endian::native == std::endian::little;
    const std::uint32_t premier = evenements[petitBout ? 0 : 1];
    const std::uint32_t second = evenements[petitBout ? 1 : 0];
    const std::uint32_t paire = premier | second << 8;
    return etat | paire << 8 | std::uint32_t{nombre} << 24;
  }
};

constexpr Transition depuisCode(std::uint8_t mot, std::uint8_t sorte) {
  Transition t;
  switch (sorte) {
    case Guillemet:
      t.etat = etatMode(Chaine, mot);
      return t;
    case Diese:
      t.etat = etatMode(Ligne, mot);
      return t;
    case Oblique:
      t.etat = etatCode(mot, true);
      return t;
    case Blanc:
    case AutrePiece:
    case Interrogation:
    case Accolade:
    case FinAccolade:
      t.emettre(finDeMot(mot));
      t.etat = etatCode(0);
      if (sorte == Interrogation) t.emettre(evenementDePonctuation('?'));
      if (sorte == Accolade) t.emettre(evenementDePonctuation('{'));
      if (sorte == FinAccolade) t.emettre(evenementDePonctuation('}'));
      return t;
    default:
      for (std::size_t k = 0; k < nbAttentes; ++k) {
        if (attentes[k] == sorte) {
          t.emettre(finDeMot(mot));
          t.etat = etatAttente(k);
          return t;
        }
      }
      t.etat = etatCode(prolonger(mot, sorte));
      return t;
  }
}

// Second octet qui forme un opérateur double avec l'opérateur en attente.
constexpr bool formeUnDouble(std::uint8_t attente, std::uint8_t sorte) {
  switch (attente) {
    case Egal:
    case Exclamation:
      return sorte == Egal;
    case Inferieur:
      return sorte == Egal || sorte == Inferieur;
    case Superieur:
      return sorte == Egal || sorte == Superieur;
    case Etoile:
      return sorte == Oblique || sorte == Etoile;
  }
  return false;
}

// Ce qui reste à émettre quand le texte s'arrête dans cet état.
constexpr Transition finDeTexte(std::size_t etat) {
  Transition t;
  if (etat >= premierMode) {
    t.emettre(finDeMot(static_cast<std::uint8_t>((etat - premierMode) % nbMots)));
  } else if (etat >= premiereAttente) {
    if (attentes[etat - premiereAttente] == Egal) t.emettre(evenementDePonctuation('='));
  } else {
    t.emettre(finDeMot(static_cast<std::uint8_t>(etat % nbMots)));
  }
  return t;
}

constexpr Transition transition(std::size_t etat, std::uint8_t sorte) {
  if (etat < nbMots) return depuisCode(static_cast<std::uint8_t>(etat), sorte);
  if (etat < premiereAttente) {
    const auto mot = static_cast<std::uint8_t>(etat - nbMots);
    Transition t;
    if (sorte == Etoile || sorte == Oblique) {
      t.etat = etatMode(sorte == Etoile ? Bloc : Ligne, mot);
      return t;
    }
    // Une division : la pièce finit le mot, puis l'octet se lit comme après une pièce.
    t.emettre(finDeMot(mot));
    const Transition suite = depuisCode(0, sorte);
    t.etat = suite.etat;
    for (std::uint8_t k = 0; k < suite.nombre; ++k) t.emettre(suite.evenements[k]);
    return t;
  }
  if (etat < premierMode) {
    const std::uint8_t attente = attentes[etat - premiereAttente];
    if (formeUnDouble(attente, sorte)) return Transition{etatCode(0)};
    Transition t;
    if (attente == Egal) t.emettre(evenementDePonctuation('='));
    const Transition suite = depuisCode(0, sorte);
    t.etat = suite.etat;
    for (std::uint8_t k = 0; k < suite.nombre; ++k) t.emettre(suite.evenements[k]);
    return t;
  }
  const auto mode = static_cast<Mode>(1 + (etat - premierMode) / nbMots);
  const auto mot = static_cast<std::uint8_t>((etat - premierMode) % nbMots);
  const auto vers = [&](Mode m) {
    return Transition{m == Code ? etatCode(mot) : etatMode(m, mot)};
  };
  switch (mode) {
    case Bloc:
      return vers(sorte == Etoile ? BlocEtoile : Bloc);
    case BlocEtoile:
      return vers(sorte == Oblique ? Code : sorte == Etoile ? BlocEtoile : Bloc);
    case Ligne:
      return vers(sorte == FinDeLigne ? Code : Ligne);
    case Chaine:
      return vers(sorte == Guillemet ? Code : sorte == BarreInverse ? ChaineBarre : Chaine);
    case ChaineBarre:
      return vers(sorte == BarreInverse ? ChaineBarre : Chaine);
    default:
      return {};
  }
}

// Table indexée par (état << 5) | sorte.
inline constexpr std::array<std::uint32_t, nbEtats* 32> table = [] {
  std::array<std::uint32_t, nbEtats * 32> t{};
  for (std::size_t e = 0; e < nbEtats; ++e) {
    for (std::uint8_t c = 0; c < NbSortes; ++c) t[e * 32 + c] = transition(e, c).code();
  }
  return t;
}();

}  // namespace automate

}  // namespace plagiat
