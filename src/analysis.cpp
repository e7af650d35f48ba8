#include "analysis.hpp"

#include <algorithm>
#include <array>
#include <cstring>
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

// Un seul parcours de la source, qui remet le texte normalisé à un puits : `octets` pour une
// suite d'octets recopiés sans blanc, `blancs` pour une suite de blancs, `piece` pour une
// ponctuation entourée d'espaces. Le même parcours sert à construire le texte normalisé et à en
// tirer les jetons sans le construire.
template <class Puits>
void normaliser(std::string_view source, Puits& puits) {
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
    if (i > debut) puits.octets(source.substr(debut, i - debut));
    if (i == taille) break;
    if (classe(source[i]) == Classe::Blanc) {
      const std::size_t premier = i;
      while (i < taille && classe(source[i]) == Classe::Blanc) ++i;
      puits.blancs(source.substr(premier, i - premier));
      continue;
    }

    const char c = source[i];
    const char n = i + 1 < taille ? source[i + 1] : '\0';
    ++i;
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
    }
  }
}

struct VersTexte {
  std::string& texte;
  void octets(std::string_view o) { texte.append(o); }
  void blancs(std::string_view b) { texte.append(b); }
  void piece(std::string_view p) { texte.append(p); }
};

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
  std::vector<Jeton>& sortie;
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

  // Une pièce est " X " : son milieu est un mot entier, bordé d'espaces. Seuls "?", "=",
  // "{" et "}" font un jeton, et ce sont des pièces d'un octet.
  void piece(std::string_view p) {
    finirMot();
    if (p.size() != 3) return;
    switch (p[1]) {
      case '?':
        sortie.push_back(Jeton::Cond);
        break;
      case '=':
        sortie.push_back(Jeton::Aff);
        break;
      case '{':
        ouvrante();
        break;
      case '}':
        fermante();
        break;
    }
  }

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
  for (const char c : normalise) {
    if (c == ' ' || c == '\t') {
      analyseur.blancs(std::string_view(&c, 1));
    } else {
      analyseur.octets(std::string_view(&c, 1));
    }
  }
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
