/*
 * Texts are lexed and scanned twice: a first pass over all of them gathers the function names they
 * define, and a second turns literals, numbers, calls and field names into hashed occurrences
 * handed to a callback. The order matters, because a function defined in a later text must already
 * be known when an earlier text calls it. The bag is built on that same walk, so it counts exactly
 * the occurrences a caller of the walk would see.
 */
#include "classe/score/marques.hpp"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "classe/score/lexique.hpp"

namespace plagiat {

namespace {

// FNV-1a sur 64 bits, le genre d'abord.
std::uint64_t fnv(std::uint8_t genre, std::string_view texte) {
  std::uint64_t h = 1469598103934665603ull;
  const auto mele = [&](unsigned char c) {
    h ^= c;
    h *= 1099511628211ull;
  };
  mele(genre);
  for (const char c : texte) mele(static_cast<unsigned char>(c));
  return h;
}

// Un nombre sans ses suffixes d'entier ou de flottant (u, l, f en toutes casses) ni ses zéros de
// tête décimaux ; 0x, 0b et les octaux gardent leur forme.
std::string nombre(std::string_view t) {
  // Suffixes fall off one at a time from the end: "10UL" gives "10" and "1.5f" gives "1.5". In
  // "0x1F" the F is a digit and stays, and "1e5f" keeps its f because it has no point.
  std::string s(t);
  const bool hexa = s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  while (!s.empty()) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s.back())));
    if (c == 'u' || c == 'l' || (!hexa && c == 'f' && s.find('.') != std::string::npos)) {
      s.pop_back();
    } else {
      break;
    }
  }
  return s;
}

// Les mots du C qu'une parenthèse suit sans qu'ils soient un appel.
bool motSuiviDeParenthese(std::string_view t) {
  static constexpr std::string_view mots[] = {
      "if",         "while",         "for",      "switch",         "return",        "sizeof",
      "_Alignof",   "alignof",       "_Generic", "_Static_assert", "static_assert", "typeof",
      "__typeof__", "__attribute__", "asm",      "__asm__",        "case",          "do",
      "else"};
  for (const std::string_view m : mots) {
    if (t == m) return true;
  }
  return false;
}

bool est(const Lexeme& l, std::string_view texte) {
  return l.genre == Genre::Op && l.texte == texte;
}

// Les noms de fonctions que définissent ces lexèmes : un nom suivi de "(", à la profondeur 0
// des accolades, dont la parenthèse fermante est suivie de "{".
void definitions(const std::vector<Lexeme>& l, std::set<std::string_view>& noms) {
  // In "int f(int x) { g(x); }", f is met at depth 0 and its closing parenthesis precedes "{", so
  // it is kept; g sits at depth 1 and is ignored. A prototype ends in ";" and adds nothing.
  int profondeur = 0;
  for (std::size_t i = 0; i < l.size(); ++i) {
    if (est(l[i], "{")) ++profondeur;
    // A surplus "}" must not push the depth below 0, or the definitions after it would be missed.
    if (est(l[i], "}")) profondeur = std::max(0, profondeur - 1);
    if (profondeur != 0 || l[i].genre != Genre::Id || i + 1 >= l.size() || !est(l[i + 1], "(")) {
      continue;
    }
    int parentheses = 0;
    std::size_t j = i + 1;
    for (; j < l.size(); ++j) {
      if (est(l[j], "(")) ++parentheses;
      if (est(l[j], ")") && --parentheses == 0) break;
    }
    // With an unclosed parenthesis j reaches l.size(), and this bound rejects the name.
    if (j + 1 < l.size() && est(l[j + 1], "{")) noms.insert(l[i].texte);
  }
}

}  // namespace

// The genre enters the hash, so a field and a call of the same name are distinct marks.
std::uint64_t marque(GenreDeMarque genre, std::string_view texte) {
  return fnv(static_cast<std::uint8_t>(genre), texte);
}

void pourChaqueMarque(const std::vector<std::string_view>& textes,
                      const std::function<void(const Occurrence&)>& voir) {
  std::vector<std::vector<Lexeme>> lexemes;
  lexemes.reserve(textes.size());
  std::set<std::string_view> definies;
  for (const std::string_view t : textes) {
    lexemes.push_back(lexer(t));
    definitions(lexemes.back(), definies);
  }
  for (std::size_t f = 0; f < lexemes.size(); ++f) {
    const std::vector<Lexeme>& l = lexemes[f];
    for (std::size_t i = 0; i < l.size(); ++i) {
      const Lexeme& x = l[i];
      Occurrence o;
      o.fichier = f;
      o.ligne = x.ligne;
      // The subtraction is valid because the lexeme's text is a view into textes[f], not a copy.
      o.debut = static_cast<std::size_t>(x.texte.data() - textes[f].data());
      o.texte = x.texte;
      switch (x.genre) {
        case Genre::Chaine:
          o.genre = GenreDeMarque::Chaine;
          o.hachage = marque(o.genre, x.texte);
          break;
        case Genre::Caractere:
          o.genre = GenreDeMarque::Caractere;
          o.hachage = marque(o.genre, x.texte);
          break;
        case Genre::Nombre:
          o.genre = GenreDeMarque::Nombre;
          o.hachage = marque(o.genre, nombre(x.texte));
          break;
        case Genre::Id:
          // The field test comes first: in "p->f(x)", f is a Champ even though a parenthesis
          // follows.
          if (i > 0 && (est(l[i - 1], ".") || est(l[i - 1], "->"))) {
            o.genre = GenreDeMarque::Champ;
          } else if (i + 1 < l.size() && est(l[i + 1], "(") && !definies.contains(x.texte) &&
                     !motSuiviDeParenthese(x.texte)) {
            o.genre = GenreDeMarque::Appel;
          } else {
            // This continues the loop over lexemes, skipping voir: plain variables, types and
            // functions defined in the texts leave no mark.
            continue;
          }
          o.hachage = marque(o.genre, x.texte);
          break;
        case Genre::Op:
          continue;
      }
      voir(o);
    }
  }
}

Sac marquesDe(const std::vector<std::string_view>& textes, const Sac& retirees) {
  std::vector<std::uint64_t> toutes;
  // Repeats are pushed too, one hash per occurrence.
  pourChaqueMarque(textes, [&](const Occurrence& o) { toutes.push_back(o.hachage); });
  return sacDe(std::move(toutes), retirees);
}

}  // namespace plagiat
