#include "analysis.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <ostream>
#include <sstream>

namespace plagiat {

namespace {

// Ce que le mode code fait d'un octet : le recopier dans un mot, le recopier comme blanc
// (espace, tabulation : il sépare les mots), ou le traiter à part.
enum class Classe : std::uint8_t { Mot, Blanc, Special };

constexpr std::array<Classe, 256> classes = [] {
  std::array<Classe, 256> t{};
  for (const unsigned char c : std::string_view("!\"#()*+,-/;<=>?{}")) t[c] = Classe::Special;
  t[' '] = t['\t'] = Classe::Blanc;
  return t;
}();

Classe classe(char c) {
  return classes[static_cast<unsigned char>(c)];
}

// Un seul parcours de la source, qui ajoute son texte normalisé à `texte` : les mots et les
// blancs recopiés, chaque ponctuation entourée d'espaces.
void normaliser(std::string_view source, std::string& texte) {
  enum class Mode { Code, CommentaireBloc, CommentaireLigne, Preprocesseur, Chaine };
  Mode mode = Mode::Code;
  const std::size_t taille = source.size();
  std::size_t i = 0;
  // Dans chaque mode autre que le code, on cherche directement l'octet qui en fait sortir.
  while (i < taille) {
    switch (mode) {
      case Mode::CommentaireBloc:
        while (i < taille && !(source[i] == '*' && i + 1 < taille && source[i + 1] == '/')) ++i;
        i += 2;
        mode = Mode::Code;
        continue;
      case Mode::CommentaireLigne:
      case Mode::Preprocesseur:
        while (i < taille && source[i] != '\n' && source[i] != '\r') ++i;
        ++i;
        mode = Mode::Code;
        continue;
      case Mode::Chaine:
        // On n'entre dans une chaîne qu'après son guillemet : i > 0.
        while (i < taille && !(source[i] == '"' && source[i - 1] != '\\')) ++i;
        ++i;
        mode = Mode::Code;
        continue;
      case Mode::Code:
        break;
    }
    const std::size_t debut = i;
    while (i < taille && classe(source[i]) == Classe::Mot) ++i;
    if (i > debut) texte.append(source.substr(debut, i - debut));
    if (i == taille) break;
    if (classe(source[i]) == Classe::Blanc) {
      const std::size_t premier = i;
      while (i < taille && classe(source[i]) == Classe::Blanc) ++i;
      texte.append(source.substr(premier, i - premier));
      continue;
    }

    const char c = source[i];
    const char n = i + 1 < taille ? source[i + 1] : '\0';
    ++i;
    // `double_` est la pièce d'un opérateur de deux octets dont le second est n.
    const auto selon = [&](char second, std::string_view double_, std::string_view simple) {
      if (n == second) {
        texte.append(double_);
        ++i;
      } else {
        texte.append(simple);
      }
    };
    switch (c) {
      case '!':
        selon('=', " != ", " ! ");
        break;
      case '"':
        mode = Mode::Chaine;
        break;
      case '#':
        mode = Mode::Preprocesseur;
        break;
      case '(':
        texte.append(" ( ");
        break;
      case ')':
        texte.append(" ) ");
        break;
      case '*':
        if (n == '/') {
          texte.append(" */ ");
          ++i;
        } else {
          selon('*', " ** ", " * ");
        }
        break;
      case '+':
        selon('+', " ++ ", " + ");
        break;
      case ',':
        texte.append(" , ");
        break;
      case '-':
        selon('-', " -- ", " - ");
        break;
      case '/':
        if (n == '*' || n == '/') {
          mode = n == '*' ? Mode::CommentaireBloc : Mode::CommentaireLigne;
          ++i;
        } else {
          texte.append(" / ");
        }
        break;
      case ';':
        texte.append(" ; ");
        break;
      case '<':
        if (n == '=') {
          texte.append(" <= ");
          ++i;
        } else {
          selon('<', " << ", " < ");
        }
        break;
      case '=':
        selon('=', " == ", " = ");
        break;
      case '>':
        if (n == '=') {
          texte.append(" >= ");
          ++i;
        } else {
          selon('>', " >> ", " > ");
        }
        break;
      case '?':
        texte.append(" ? ");
        break;
      case '{':
        texte.append(" { ");
        break;
      case '}':
        texte.append(" } ");
        break;
    }
  }
}

// Clé d'un mot d'au plus six octets : ses octets, puis sa longueur dans l'octet de tête.
constexpr std::uint64_t cle(std::string_view mot) {
  std::uint64_t c = 0;
  for (const char o : mot) c = (c << 8) | static_cast<unsigned char>(o);
  return c | (std::uint64_t{mot.size()} << 56);
}

// Découpe le texte normalisé en mots (séparés par espaces et tabulations seulement) et
// tire les jetons des mots-clés. Aucun mot-clé n'a plus de six octets : seuls ceux des mots
// courts sont gardés, dans `mot`.
struct Analyseur {
  std::vector<Jeton> sortie;
  std::uint64_t mot = 0;
  std::size_t longueur = 0;
  std::int64_t profondeurDo = 0;
  bool dansDo = false;

  // Une suite d'octets d'un même mot.
  void octets(std::string_view o) {
    if (longueur + o.size() <= 6) {
      for (const char c : o) mot = (mot << 8) | static_cast<unsigned char>(c);
    }
    longueur += o.size();
  }

  void blancs(std::string_view) { finirMot(); }

  void finirMot() {
    if (longueur >= 1 && longueur <= 6) classer(mot | (std::uint64_t{longueur} << 56));
    longueur = 0;
    mot = 0;
  }

  void classer(std::uint64_t c) {
    switch (c) {
      case cle("for"):
        sortie.push_back(Jeton::Boucle);
        break;
      case cle("while"):
        finDoOuBoucle();
        break;
      case cle("do"):
        debutDo();
        break;
      case cle("if"):
      case cle("switch"):
      case cle("else"):
      case cle("?"):
        sortie.push_back(Jeton::Cond);
        break;
      case cle("="):
        sortie.push_back(Jeton::Aff);
        break;
      case cle("{"):
        ouvrante();
        break;
      case cle("}"):
        fermante();
        break;
    }
  }

  void debutDo() {
    sortie.push_back(Jeton::Boucle);
    ++profondeurDo;
    dansDo = true;
  }

  // La fin d'un do-while, revenue à la profondeur de son "do", n'est pas une boucle.
  void finDoOuBoucle() {
    if (dansDo && profondeurDo == 1) {
      profondeurDo = 0;
      dansDo = false;
    } else {
      sortie.push_back(Jeton::Boucle);
    }
  }

  void ouvrante() {
    sortie.push_back(Jeton::Ouvrante);
    if (dansDo) ++profondeurDo;
  }

  void fermante() {
    sortie.push_back(Jeton::Fermante);
    if (dansDo) --profondeurDo;
  }
};

// Automate du squelette : le même découpage que `normaliser` suivi de l'`Analyseur`, mais
// une seule consultation de table par octet, sans branche qui dépende du texte. Son état dit
// le mode, le mot en cours (préfixe d'un mot-clé, mot quelconque ou aucun) et l'opérateur
// dont on attend le second octet ; chaque transition donne zéro, un ou deux événements.
namespace automate {

// Les jetons, plus les deux mots-clés dont le jeton dépend de la profondeur des "do".
enum Evenement : std::uint8_t { Tant = 5, Faire = 6 };

constexpr std::string_view motsCles[] = {"for", "while", "do", "if", "switch", "else"};

// Classes d'octets : 0 pour un octet de mot sans rôle, 1 à 12 pour les lettres des mots-clés,
// puis les octets qui comptent dans un mode ou un autre.
constexpr std::string_view lettres = "forwhiledsct";
enum Classe : std::uint8_t {
  Autre = 0,
  PremiereLettre = 1,
  Blanc = PremiereLettre + lettres.size(),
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
  NbClasses
};
static_assert(NbClasses <= 32);

constexpr std::array<std::uint8_t, 256> classes = [] {
  std::array<std::uint8_t, 256> t{};
  for (std::size_t k = 0; k < lettres.size(); ++k) {
    t[static_cast<unsigned char>(lettres[k])] = static_cast<std::uint8_t>(PremiereLettre + k);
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
  for (const unsigned char c : std::string_view("()+,-;")) t[c] = AutrePiece;
  t['\n'] = t['\r'] = FinDeLigne;
  t['\\'] = BarreInverse;
  return t;
}();

constexpr char lettre(std::uint8_t classe) {
  return lettres[classe - PremiereLettre];
}

// Mots : 0 aucun, 1 un mot qui n'est le début d'aucun mot-clé, puis les préfixes.
constexpr std::size_t nbPrefixes = [] {
  std::size_t n = 0;
  for (const auto m : motsCles) n += m.size();
  return n;
}();
constexpr std::size_t nbMots = 2 + nbPrefixes;

constexpr std::string_view prefixe(std::size_t mot) {
  std::size_t k = mot - 2;
  for (const auto m : motsCles) {
    if (k < m.size()) return m.substr(0, k + 1);
    k -= m.size();
  }
  return {};
}

constexpr std::uint8_t calculerSuite(std::uint8_t mot, std::uint8_t classe) {
  if (mot == 1 || classe == Autre || classe >= Blanc) return 1;
  const char c = lettre(classe);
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
  std::array<std::array<std::uint8_t, NbClasses>, nbMots> t{};
  for (std::size_t m = 0; m < nbMots; ++m) {
    for (std::uint8_t c = 0; c < NbClasses; ++c) {
      t[m][c] = calculerSuite(static_cast<std::uint8_t>(m), c);
    }
  }
  return t;
}();

constexpr std::uint8_t prolonger(std::uint8_t mot, std::uint8_t classe) {
  return suites[mot][classe];
}

// L'événement d'un mot qui se termine, ou -1.
constexpr int calculerFinDeMot(std::uint8_t mot) {
  if (mot < 2) return -1;
  const std::string_view p = prefixe(mot);
  if (p == "for") return static_cast<int>(Jeton::Boucle);
  if (p == "while") return Tant;
  if (p == "do") return Faire;
  if (p == "if" || p == "switch" || p == "else") return static_cast<int>(Jeton::Cond);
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
    const std::uint32_t paire =
        petitBout ? evenements[0] | evenements[1] << 8 : evenements[1] | evenements[0] << 8;
    return etat | paire << 8 | std::uint32_t{nombre} << 24;
  }
};

constexpr Transition depuisCode(std::uint8_t mot, std::uint8_t classe) {
  Transition t;
  switch (classe) {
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
      if (classe == Interrogation) t.emettre(static_cast<int>(Jeton::Cond));
      if (classe == Accolade) t.emettre(static_cast<int>(Jeton::Ouvrante));
      if (classe == FinAccolade) t.emettre(static_cast<int>(Jeton::Fermante));
      return t;
    default:
      for (std::size_t k = 0; k < nbAttentes; ++k) {
        if (attentes[k] == classe) {
          t.emettre(finDeMot(mot));
          t.etat = etatAttente(k);
          return t;
        }
      }
      t.etat = etatCode(prolonger(mot, classe));
      return t;
  }
}

// Second octet qui forme un opérateur double avec l'opérateur en attente.
constexpr bool formeUnDouble(std::uint8_t attente, std::uint8_t classe) {
  switch (attente) {
    case Egal:
    case Exclamation:
      return classe == Egal;
    case Inferieur:
      return classe == Egal || classe == Inferieur;
    case Superieur:
      return classe == Egal || classe == Superieur;
    case Etoile:
      return classe == Oblique || classe == Etoile;
  }
  return false;
}

// Ce qui reste à émettre quand le texte s'arrête dans cet état.
constexpr Transition finDeTexte(std::size_t etat) {
  Transition t;
  if (etat >= premierMode) {
    t.emettre(finDeMot(static_cast<std::uint8_t>((etat - premierMode) % nbMots)));
  } else if (etat >= premiereAttente) {
    if (attentes[etat - premiereAttente] == Egal) t.emettre(static_cast<int>(Jeton::Aff));
  } else {
    t.emettre(finDeMot(static_cast<std::uint8_t>(etat % nbMots)));
  }
  return t;
}

constexpr Transition transition(std::size_t etat, std::uint8_t classe) {
  if (etat < nbMots) return depuisCode(static_cast<std::uint8_t>(etat), classe);
  if (etat < premiereAttente) {
    const auto mot = static_cast<std::uint8_t>(etat - nbMots);
    Transition t;
    if (classe == Etoile || classe == Oblique) {
      t.etat = etatMode(classe == Etoile ? Bloc : Ligne, mot);
      return t;
    }
    // Une division : la pièce finit le mot, puis l'octet se lit comme après une pièce.
    t.emettre(finDeMot(mot));
    const Transition suite = depuisCode(0, classe);
    t.etat = suite.etat;
    for (std::uint8_t k = 0; k < suite.nombre; ++k) t.emettre(suite.evenements[k]);
    return t;
  }
  if (etat < premierMode) {
    const std::uint8_t attente = attentes[etat - premiereAttente];
    if (formeUnDouble(attente, classe)) return Transition{etatCode(0)};
    Transition t;
    if (attente == Egal) t.emettre(static_cast<int>(Jeton::Aff));
    const Transition suite = depuisCode(0, classe);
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
      return vers(classe == Etoile ? BlocEtoile : Bloc);
    case BlocEtoile:
      return vers(classe == Oblique ? Code : classe == Etoile ? BlocEtoile : Bloc);
    case Ligne:
      return vers(classe == FinDeLigne ? Code : Ligne);
    case Chaine:
      return vers(classe == Guillemet ? Code : classe == BarreInverse ? ChaineBarre : Chaine);
    case ChaineBarre:
      return vers(classe == BarreInverse ? ChaineBarre : Chaine);
    default:
      return {};
  }
}

// Table indexée par (état << 5) | classe.
constexpr std::array<std::uint32_t, nbEtats* 32> table = [] {
  std::array<std::uint32_t, nbEtats * 32> t{};
  for (std::size_t e = 0; e < nbEtats; ++e) {
    for (std::uint8_t c = 0; c < NbClasses; ++c) t[e * 32 + c] = transition(e, c).code();
  }
  return t;
}();

}  // namespace automate

void ajouterTaille(std::vector<std::uint8_t>& tailles, std::uint64_t taille) {
  while (taille >= 0x80) {
    tailles.push_back(static_cast<std::uint8_t>(taille | 0x80));
    taille >>= 7;
  }
  tailles.push_back(static_cast<std::uint8_t>(taille));
}

}  // namespace

std::string_view texte(Jeton j) {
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

std::string espacer(std::string_view source) {
  std::string normalise;
  normalise.reserve(source.size() + source.size() / 4);
  normaliser(source, normalise);
  return normalise;
}

std::vector<Jeton> jetons(std::string_view normalise) {
  Analyseur analyseur;
  analyseur.sortie.reserve(normalise.size() / 2);
  for (const char c : normalise) {
    if (c == ' ' || c == '\t') {
      analyseur.blancs(std::string_view(&c, 1));
    } else {
      analyseur.octets(std::string_view(&c, 1));
    }
  }
  analyseur.finirMot();
  return std::move(analyseur.sortie);
}

namespace {

// La source passe par morceaux dans l'automate. Chaque morceau est coupé en flux parcourus
// ensemble, pour que leurs consultations de table se recouvrent au lieu de s'attendre.
constexpr std::size_t morceau = 1 << 16;
constexpr std::size_t nbFlux = 3;
// Tous les `pas` octets, un flux note son état : de quoi le rattraper quand il est reparcouru.
constexpr std::size_t pas = 512;
constexpr std::size_t nbPoints = morceau / nbFlux / pas + 1;

struct Flux {
  const unsigned char* lu;
  const unsigned char* fin;
  std::uint32_t etat;
  std::uint8_t* ecrit;
  std::array<std::uint32_t, nbPoints> etats{};
  std::array<std::uint8_t*, nbPoints> ecrits{};
  std::size_t points = 0;
};

// Un octet : l'écriture des deux octets d'événements est inconditionnelle, seul le nombre
// retenu varie.
inline void avancer(const unsigned char*& lu, std::uint32_t& etat, std::uint8_t*& ecrit) {
  const std::uint32_t t = automate::table[etat << 5 | automate::classes[*lu++]];
  etat = t & 0xFF;
  const auto paire = static_cast<std::uint16_t>(t >> 8);
  std::memcpy(ecrit, &paire, 2);
  ecrit += t >> 24;
}

void parcourir(Flux& f) {
  while (f.lu != f.fin) avancer(f.lu, f.etat, f.ecrit);
}

// `n` octets de chaque flux, pas à pas ensemble, sur des copies locales que le compilateur
// garde en registres.
void avancerEnsemble(std::array<Flux, nbFlux>& flux, std::size_t n) {
  std::array<const unsigned char*, nbFlux> lu;
  std::array<std::uint32_t, nbFlux> etat;
  std::array<std::uint8_t*, nbFlux> ecrit;
  for (std::size_t k = 0; k < nbFlux; ++k) {
    lu[k] = flux[k].lu;
    etat[k] = flux[k].etat;
    ecrit[k] = flux[k].ecrit;
  }
  for (std::size_t fait = pas; fait <= n; fait += pas) {
    for (std::size_t i = 0; i < pas; ++i) {
      for (std::size_t k = 0; k < nbFlux; ++k) avancer(lu[k], etat[k], ecrit[k]);
    }
    for (std::size_t k = 0; k < nbFlux; ++k) {
      Flux& f = flux[k];
      f.etats[f.points] = etat[k];
      f.ecrits[f.points++] = ecrit[k];
    }
  }
  for (std::size_t k = 0; k < nbFlux; ++k) {
    flux[k].lu = lu[k];
    flux[k].etat = etat[k];
    flux[k].ecrit = ecrit[k];
  }
}

// Reparcourt un flux depuis son état juste, dans `brouillon`, jusqu'à retrouver l'état qu'il
// avait noté : la suite de ses événements est alors juste, et seul le début est remplacé.
void reprendre(Flux& f, const unsigned char* debut, std::uint32_t etatJuste, std::uint8_t* zone,
               std::uint8_t* brouillon) {
  Flux r{debut, debut, etatJuste, brouillon};
  for (std::size_t c = 0; c < f.points; ++c) {
    r.fin += pas;
    parcourir(r);
    if (r.etat == f.etats[c]) {
      const auto avant = static_cast<std::size_t>(r.ecrit - brouillon);
      const auto apres = static_cast<std::size_t>(f.ecrit - f.ecrits[c]);
      std::memmove(zone + avant, f.ecrits[c], apres);
      std::memcpy(zone, brouillon, avant);
      f.ecrit = zone + avant + apres;
      return;
    }
  }
  r.fin = f.fin;
  parcourir(r);
  const auto ecrits = static_cast<std::size_t>(r.ecrit - brouillon);
  std::memcpy(zone, brouillon, ecrits);
  f.ecrit = zone + ecrits;
  f.etat = r.etat;
}

}  // namespace

// Un événement de l'automate devient un jeton, ou aucun ; seuls "do" et "while" demandent de
// suivre la profondeur des "do".
void traduireEvenement(Analyseur& analyseur, std::uint8_t e) {
  switch (e) {
    case automate::Tant:
      analyseur.finDoOuBoucle();
      break;
    case automate::Faire:
      analyseur.debutDo();
      break;
    case static_cast<std::uint8_t>(Jeton::Ouvrante):
      analyseur.ouvrante();
      break;
    case static_cast<std::uint8_t>(Jeton::Fermante):
      analyseur.fermante();
      break;
    default:
      analyseur.sortie.push_back(static_cast<Jeton>(e));
  }
}

// Au plus deux événements par octet, plus les deux octets toujours écrits.
constexpr std::size_t placeEvenements = 2 * morceau + 2;

struct Squeletteur::Etat {
  Analyseur analyseur;
  std::uint32_t etat = 0;
  std::unique_ptr<std::uint8_t[]> evenements{new std::uint8_t[placeEvenements]};
  std::unique_ptr<std::uint8_t[]> brouillon{new std::uint8_t[placeEvenements]};

  void traduire(const std::uint8_t* debut, const std::uint8_t* fin) {
    for (; debut != fin; ++debut) traduireEvenement(analyseur, *debut);
  }

  // Un morceau d'au plus `morceau` octets. Un flux commence juste après un blanc et suppose
  // l'état qui suit tout blanc hors commentaire et chaîne : le code, sans mot en cours. Si le
  // flux précédent finit ailleurs, il est repris depuis le bon état.
  void parcourirMorceau(const unsigned char* partie, std::size_t taille) {
    std::array<std::size_t, nbFlux + 1> bornes{};
    bornes[nbFlux] = taille;
    for (std::size_t k = 1; k < nbFlux; ++k) {
      std::size_t b = std::max(bornes[k - 1], taille * k / nbFlux);
      while (b < taille && partie[b] != ' ' && partie[b] != '\t') ++b;
      bornes[k] = std::min(b + 1, taille);
    }
    std::array<Flux, nbFlux> flux;
    std::size_t commun = taille;
    for (std::size_t k = 0; k < nbFlux; ++k) {
      flux[k].lu = partie + bornes[k];
      flux[k].fin = partie + bornes[k + 1];
      flux[k].etat = k == 0 ? etat : 0;
      flux[k].ecrit = evenements.get() + 2 * bornes[k];
      commun = std::min(commun, bornes[k + 1] - bornes[k]);
    }
    avancerEnsemble(flux, commun);
    for (Flux& f : flux) parcourir(f);
    for (std::size_t k = 0; k < nbFlux; ++k) {
      std::uint8_t* zone = evenements.get() + 2 * bornes[k];
      if (k > 0 && flux[k - 1].etat != 0) {
        reprendre(flux[k], partie + bornes[k], flux[k - 1].etat, zone, brouillon.get());
      }
      traduire(zone, flux[k].ecrit);
    }
    etat = flux[nbFlux - 1].etat;
  }
};

Squeletteur::Squeletteur(std::size_t tailleAttendue) : etat_(new Etat) {
  // Chaque jeton vient d'au moins un octet de la source : réserver la taille attendue évite
  // toute recopie, et les pages inutilisées ne coûtent rien.
  etat_->analyseur.sortie.reserve(tailleAttendue);
}

Squeletteur::~Squeletteur() = default;

void Squeletteur::ajouter(std::string_view texte) {
  const auto* octets = reinterpret_cast<const unsigned char*>(texte.data());
  for (std::size_t debut = 0; debut < texte.size(); debut += morceau) {
    etat_->parcourirMorceau(octets + debut, std::min(morceau, texte.size() - debut));
  }
}

std::vector<Jeton> Squeletteur::terminer() {
  const automate::Transition fin = automate::finDeTexte(etat_->etat);
  etat_->traduire(fin.evenements, fin.evenements + fin.nombre);
  return std::move(etat_->analyseur.sortie);
}

std::vector<Jeton> squelette(std::string_view source) {
  Squeletteur s(source.size());
  s.ajouter(source);
  return s.terminer();
}

SqueletteSitue squeletteSitue(std::string_view source) {
  // Octet par octet, pour savoir où chaque jeton naît : les accolades émettent leur jeton sur
  // leur propre octet, les mots-clés sur l'octet qui les termine.
  Analyseur analyseur;
  std::vector<std::uint64_t> lignes;
  std::uint64_t ligne = 1;
  const auto emettre = [&](std::uint8_t e) {
    const std::size_t avant = analyseur.sortie.size();
    traduireEvenement(analyseur, e);
    if (analyseur.sortie.size() > avant) lignes.push_back(ligne);
  };
  std::uint32_t etat = 0;
  const auto* lu = reinterpret_cast<const unsigned char*>(source.data());
  for (const auto* fin = lu + source.size(); lu != fin;) {
    const bool sautDeLigne = *lu == '\n';
    std::uint8_t evenements[2];
    std::uint8_t* ecrit = evenements;
    avancer(lu, etat, ecrit);
    for (const std::uint8_t* e = evenements; e != ecrit; ++e) emettre(*e);
    if (sautDeLigne) ++ligne;
  }
  const automate::Transition fin = automate::finDeTexte(etat);
  for (std::uint8_t k = 0; k < fin.nombre; ++k) emettre(fin.evenements[k]);
  return {std::move(analyseur.sortie), std::move(lignes)};
}

void ecrireTexteAnalyse(std::span<const Jeton> jetons, std::ostream& sortie) {
  // Le texte de chaque jeton suivi de son espace, copié par huit octets d'un coup.
  struct Piece {
    char octets[8];
    std::size_t taille;
  };
  static constexpr Piece pieces[] = {
      {"boucle ", 7}, {"cond ", 5}, {"aff ", 4}, {"{ ", 2}, {"} ", 2}};
  std::array<char, 1 << 16> tampon;
  std::size_t rempli = 0;
  std::int64_t profondeur = 0;
  for (const Jeton j : jetons) {
    if (rempli + 9 > tampon.size()) {
      if (!sortie.write(tampon.data(), static_cast<std::streamsize>(rempli))) return;
      rempli = 0;
    }
    const Piece& p = pieces[static_cast<std::size_t>(j)];
    std::memcpy(tampon.data() + rempli, p.octets, sizeof p.octets);
    rempli += p.taille;
    if (j == Jeton::Ouvrante) ++profondeur;
    if (j == Jeton::Fermante && --profondeur == 0) tampon[rempli++] = '\n';
  }
  sortie.write(tampon.data(), static_cast<std::streamsize>(rempli));
}

std::string parse(std::string_view normalise) {
  std::ostringstream analyse;
  ecrireTexteAnalyse(jetons(normalise), analyse);
  return std::move(analyse).str();
}

std::size_t nbLigne(std::string_view texte) {
  return static_cast<std::size_t>(std::count(texte.begin(), texte.end(), '\n'));
}

std::size_t nbParam(std::string_view texte) {
  return static_cast<std::size_t>(std::count(texte.begin(), texte.end(), ' '));
}

TableDesBlocs tableau(std::vector<Jeton> jetons) {
  TableDesBlocs table;
  std::size_t debutLigne = 0;
  std::int64_t profondeur = 0;
  for (std::size_t i = 0; i < jetons.size(); ++i) {
    if (jetons[i] == Jeton::Ouvrante) ++profondeur;
    if (jetons[i] == Jeton::Fermante && --profondeur == 0) {
      ajouterTaille(table.tailles, i + 1 - debutLigne);
      debutLigne = i + 1;
      ++table.lignes;
    }
  }
  jetons.resize(debutLigne);
  table.jetons = std::move(jetons);
  return table;
}

TableDesBlocs tableau(std::string_view texteAnalyse) {
  // Un texte analysé ne contient que les cinq jetons ; tout autre morceau est ignoré.
  std::vector<Jeton> lus;
  std::size_t debut = 0;
  while (debut < texteAnalyse.size()) {
    std::size_t fin = texteAnalyse.find_first_of(" \n", debut);
    if (fin == std::string_view::npos) fin = texteAnalyse.size();
    const std::string_view morceau = texteAnalyse.substr(debut, fin - debut);
    for (const Jeton j :
         {Jeton::Boucle, Jeton::Cond, Jeton::Aff, Jeton::Ouvrante, Jeton::Fermante}) {
      if (morceau == texte(j)) lus.push_back(j);
    }
    debut = fin + 1;
  }
  return tableau(std::move(lus));
}

}  // namespace plagiat
