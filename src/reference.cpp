// Le modèle de référence de l'analyse : les règles écrites simplement, un concept après
// l'autre (texte normalisé, mots et jetons, texte analysé, table lue du texte analysé). Ni
// plagiat ni plagiat-classe ne le parcourent : ils suivent l'automate du squelette
// (squelette.cpp), et les tests comme le fuzz tiennent l'un égal à l'autre. Ici la clarté
// passe avant la vitesse.
#include <algorithm>
#include <array>
#include <cstdint>
#include <sstream>

#include "analysis.hpp"
#include "mots_cles.hpp"

namespace plagiat {

namespace {

// Ce que le mode code fait d'un octet : le recopier dans un mot, le recopier comme blanc
// (espace, tabulation : il sépare les mots), ou le traiter à part.
enum class Sorte : std::uint8_t { Mot, Blanc, Special };

constexpr std::array<Sorte, 256> sortes = [] {
  std::array<Sorte, 256> t{};
  for (const char c : std::string_view("!\"#()*+,-/;<=>?{}")) {
    t[static_cast<unsigned char>(c)] = Sorte::Special;
  }
  t[' '] = t['\t'] = Sorte::Blanc;
  return t;
}();

Sorte sorte(char c) {
  return sortes[static_cast<unsigned char>(c)];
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
    while (i < taille && sorte(source[i]) == Sorte::Mot) ++i;
    if (i > debut) texte.append(source.substr(debut, i - debut));
    if (i == taille) break;
    if (sorte(source[i]) == Sorte::Blanc) {
      const std::size_t premier = i;
      while (i < taille && sorte(source[i]) == Sorte::Blanc) ++i;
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

// Clé d'un mot court : ses octets, puis sa longueur dans l'octet de tête.
constexpr std::uint64_t cle(std::string_view mot) {
  std::uint64_t c = 0;
  for (const char o : mot) c = (c << 8) | static_cast<unsigned char>(o);
  return c | (std::uint64_t{mot.size()} << 56);
}
static_assert(motMax <= 7, "la clé d'un mot reconnu tient ses octets et sa longueur");

// Les mots reconnus et leurs clés.
struct MotCle {
  std::uint64_t cle;
  Evenement evenement;
};
constexpr auto motsEtCles = [] {
  std::array<MotCle, std::size(motsCles) + std::size(ponctuations)> t{};
  std::size_t n = 0;
  for (const MotReconnu& m : motsCles) t[n++] = {cle(m.mot), m.evenement};
  for (const MotReconnu& m : ponctuations) t[n++] = {cle(m.mot), m.evenement};
  return t;
}();

// L'événement du mot de cette clé, s'il est reconnu.
bool reconnaitre(std::uint64_t c, Evenement& e) {
  for (const MotCle& m : motsEtCles) {
    if (m.cle == c) {
      e = m.evenement;
      return true;
    }
  }
  return false;
}

// Découpe le texte normalisé en mots (séparés par espaces et tabulations seulement) et
// traduit les mots reconnus. Seuls les octets des mots assez courts sont gardés, dans `mot`.
struct Analyseur {
  Traducteur traducteur;
  std::uint64_t mot = 0;
  std::size_t longueur = 0;

  void octet(char c) {
    if (++longueur <= motMax) mot = (mot << 8) | static_cast<unsigned char>(c);
  }

  void finirMot() {
    Evenement e;
    if (longueur >= 1 && longueur <= motMax &&
        reconnaitre(mot | (std::uint64_t{longueur} << 56), e)) {
      traducteur.traduire(e);
    }
    longueur = 0;
    mot = 0;
  }
};

}  // namespace

std::string espacer(std::string_view source) {
  std::string normalise;
  normalise.reserve(source.size() + source.size() / 4);
  normaliser(source, normalise);
  return normalise;
}

std::vector<Jeton> jetons(std::string_view normalise) {
  Analyseur analyseur;
  analyseur.traducteur.sortie.reserve(normalise.size() / 2);
  for (const char c : normalise) {
    if (c == ' ' || c == '\t') {
      analyseur.finirMot();
    } else {
      analyseur.octet(c);
    }
  }
  analyseur.finirMot();
  return std::move(analyseur.traducteur.sortie);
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

TableDesBlocs tableau(std::string_view texteAnalyse) {
  // Un texte analysé ne contient que les cinq jetons ; tout autre morceau est ignoré.
  std::vector<Jeton> lus;
  std::size_t debut = 0;
  while (debut < texteAnalyse.size()) {
    std::size_t fin = texteAnalyse.find_first_of(" \n", debut);
    if (fin == std::string_view::npos) fin = texteAnalyse.size();
    const std::string_view morceau = texteAnalyse.substr(debut, fin - debut);
    for (std::size_t k = 0; k < nbJetons; ++k) {
      if (morceau == texteDuJeton(static_cast<Jeton>(k))) lus.push_back(static_cast<Jeton>(k));
    }
    debut = fin + 1;
  }
  return tableau(std::move(lus));
}

}  // namespace plagiat
