#include "analysis.hpp"

#include <algorithm>
#include <array>
#include <ostream>
#include <sstream>

namespace plagiat {

namespace {

// Un seul parcours de la source, qui remet le texte normalisé à un puits : `octet` pour un
// octet recopié, `piece` pour une ponctuation entourée d'espaces. Le même parcours sert à
// construire le texte normalisé et à en tirer les jetons sans le construire.
template <class Puits>
void normaliser(std::string_view source, Puits& puits) {
  enum class Mode { Code, CommentaireBloc, CommentaireLigne, Preprocesseur, Chaine };
  Mode mode = Mode::Code;
  const std::size_t taille = source.size();
  for (std::size_t i = 0; i < taille; ++i) {
    const char c = source[i];
    const char n = i + 1 < taille ? source[i + 1] : '\0';
    switch (mode) {
      case Mode::Code:
        break;
      case Mode::CommentaireBloc:
        if (c == '*' && n == '/') {
          mode = Mode::Code;
          ++i;
        }
        continue;
      case Mode::CommentaireLigne:
      case Mode::Preprocesseur:
        if (c == '\n' || c == '\r') mode = Mode::Code;
        continue;
      case Mode::Chaine:
        // On n'entre dans une chaîne qu'après son guillemet : i > 0.
        if (c == '"' && source[i - 1] != '\\') mode = Mode::Code;
        continue;
    }
    // `double_` est la pièce d'un opérateur de deux octets dont le second est n.
    const auto selon = [&](char second, std::string_view double_, std::string_view simple) {
      if (n == second) {
        puits.piece(double_);
        ++i;
      } else {
        puits.piece(simple);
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
        puits.piece(" ( ");
        break;
      case ')':
        puits.piece(" ) ");
        break;
      case '*':
        if (n == '/') {
          puits.piece(" */ ");
          ++i;
        } else {
          selon('*', " ** ", " * ");
        }
        break;
      case '+':
        selon('+', " ++ ", " + ");
        break;
      case ',':
        puits.piece(" , ");
        break;
      case '-':
        selon('-', " -- ", " - ");
        break;
      case '/':
        if (n == '*' || n == '/') {
          mode = n == '*' ? Mode::CommentaireBloc : Mode::CommentaireLigne;
          ++i;
        } else {
          puits.piece(" / ");
        }
        break;
      case ';':
        puits.piece(" ; ");
        break;
      case '<':
        if (n == '=') {
          puits.piece(" <= ");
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
          puits.piece(" >= ");
          ++i;
        } else {
          selon('>', " >> ", " > ");
        }
        break;
      case '?':
        puits.piece(" ? ");
        break;
      case '{':
        puits.piece(" { ");
        break;
      case '}':
        puits.piece(" } ");
        break;
      default:
        puits.octet(c);
    }
  }
}

struct VersTexte {
  std::string& texte;
  void octet(char c) { texte.push_back(c); }
  void piece(std::string_view p) { texte.append(p); }
};

// Découpe le texte normalisé en mots (séparés par espaces et tabulations seulement) et
// tire les jetons des mots-clés. Seuls les six premiers octets d'un mot servent : aucun
// mot-clé n'est plus long.
struct Analyseur {
  std::vector<Jeton>& sortie;
  std::array<char, 6> mot{};
  std::size_t longueur = 0;
  std::int64_t profondeur = 0;
  std::int64_t profondeurDo = 0;
  bool dansDo = false;

  void octet(char c) {
    if (c == ' ' || c == '\t') {
      finirMot();
    } else {
      if (longueur < mot.size()) mot[longueur] = c;
      ++longueur;
    }
  }

  // Une pièce est " X " : son milieu est un mot entier, bordé d'espaces.
  void piece(std::string_view p) {
    finirMot();
    classer(p.substr(1, p.size() - 2));
  }

  void finirMot() {
    if (longueur >= 1 && longueur <= mot.size()) classer(std::string_view(mot.data(), longueur));
    longueur = 0;
  }

  void classer(std::string_view m) {
    if (m == "for") {
      sortie.push_back(Jeton::Boucle);
    } else if (m == "while") {
      // La fin d'un do-while, revenue à la profondeur de son "do", n'est pas une boucle.
      if (dansDo && profondeurDo == 1) {
        profondeurDo = 0;
        dansDo = false;
      } else {
        sortie.push_back(Jeton::Boucle);
      }
    } else if (m == "do") {
      sortie.push_back(Jeton::Boucle);
      ++profondeurDo;
      dansDo = true;
    } else if (m == "if" || m == "switch" || m == "else" || m == "?") {
      sortie.push_back(Jeton::Cond);
    } else if (m == "=") {
      sortie.push_back(Jeton::Aff);
    } else if (m == "{") {
      sortie.push_back(Jeton::Ouvrante);
      if (dansDo) ++profondeurDo;
      ++profondeur;
    } else if (m == "}") {
      sortie.push_back(Jeton::Fermante);
      if (dansDo) --profondeurDo;
      --profondeur;
    }
  }
};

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
  VersTexte puits{normalise};
  normaliser(source, puits);
  return normalise;
}

std::vector<Jeton> jetons(std::string_view normalise) {
  std::vector<Jeton> sortie;
  sortie.reserve(normalise.size() / 2);
  Analyseur analyseur{sortie};
  for (const char c : normalise) analyseur.octet(c);
  analyseur.finirMot();
  return sortie;
}

std::vector<Jeton> squelette(std::string_view source) {
  // Chaque jeton vient d'au moins un octet de la source : la réserve suffit toujours, et ses
  // pages inutilisées ne coûtent rien.
  std::vector<Jeton> sortie;
  sortie.reserve(source.size());
  Analyseur analyseur{sortie};
  normaliser(source, analyseur);
  analyseur.finirMot();
  return sortie;
}

void ecrireTexteAnalyse(std::span<const Jeton> jetons, std::ostream& sortie) {
  std::array<char, 1 << 16> tampon;
  std::size_t rempli = 0;
  std::int64_t profondeur = 0;
  for (const Jeton j : jetons) {
    if (rempli + 9 > tampon.size()) {
      if (!sortie.write(tampon.data(), static_cast<std::streamsize>(rempli))) return;
      rempli = 0;
    }
    const std::string_view t = texte(j);
    std::copy(t.begin(), t.end(), tampon.data() + rempli);
    rempli += t.size();
    tampon[rempli++] = ' ';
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
