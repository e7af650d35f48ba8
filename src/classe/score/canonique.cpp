/*
 * Turns C source text into a flat run of codes, with a line number beside each, in which several
 * ways of writing the same thing come out alike. fluxCanonique passes the text to lexer, the
 * tokens to canoniser, and each resulting symbol to code. Inside Canoniseur the statement methods
 * walk the tokens by position, append to one shared output and return where the next statement
 * begins. Rewrites that compare names or values work on tokens, before abstraction erases those
 * texts; comparisons and if/else branches are put in order afterwards, on the abstract symbols.
 * symboleDuCode goes back from a code to its symbol.
 */
#include "classe/score/canonique.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace plagiat {

namespace {

// A run of these collapses to a single TYPE in expr: unsigned long int x gives TYPE ID. In simple,
// one of them at the head of a statement marks a declaration, which keeps int x; from being
// dropped as an expression without effect.
constexpr std::array<std::string_view, 12> motsDeType = {"int",      "char",   "short", "long",
                                                         "float",    "double", "void",  "signed",
                                                         "unsigned", "_Bool",  "bool",  "size_t"};
// expr drops these words, so static const int n and int n read alike. simple sees them before they
// go, and takes one at the head of a statement as the sign of a declaration.
constexpr std::array<std::string_view, 11> motsRetires = {
    "const",    "volatile",   "static",   "register",   "extern", "inline",
    "__inline", "__inline__", "restrict", "__restrict", "auto"};
// Order matters here beyond lookup: motsLongs appends this table to motsAbstraits and a word's
// rank there makes its code, so an insertion shifts the codes of the words after it.
constexpr std::array<std::string_view, 11> motsGardes = {"return", "break",   "continue", "goto",
                                                         "case",   "default", "struct",   "union",
                                                         "enum",   "typedef", "sizeof"};
// Paired by index with arithmetiques: composee finds an operator's rank there and reads the same
// rank here, so << at rank 8 gives <<=. A change to one table needs the same change in the other.
constexpr std::array<std::string_view, 10> composees = {
    "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="};
constexpr std::array<std::string_view, 10> arithmetiques = {"+", "-", "*", "/",  "%",
                                                            "&", "|", "^", "<<", ">>"};
// Ce qui borne l'opérande d'une comparaison.
constexpr std::array<std::string_view, 19> bornes = {
    "(", ")", "&&",   "||",   ",",      ";",   "?",  ":", "=", "OPASSIGN",
    "{", "}", "COND", "LOOP", "return", "CMP", "EQ", "[", "]"};

template <std::size_t N>
bool parmi(std::string_view x, const std::array<std::string_view, N>& ensemble) {
  return std::find(ensemble.begin(), ensemble.end(), x) != ensemble.end();
}

bool ouvrant(std::string_view x) {
  return x == "(" || x == "[" || x == "{";
}
bool fermant(std::string_view x) {
  return x == ")" || x == "]" || x == "}";
}

// The direction of a comparison is lost on purpose of the form: < and > both give CMP, so operands
// can be swapped without touching the operator. The view returned is onto a literal or onto the
// token's own text, and lives no longer than that text.
std::string_view abstraire(const Lexeme& l) {
  const std::string_view s = l.texte;
  switch (l.genre) {
    case Genre::Id:
      if (parmi(s, motsDeType)) return "TYPE";
      if (parmi(s, motsGardes)) return s;
      return "ID";
    case Genre::Nombre:
    case Genre::Chaine:
    case Genre::Caractere:
      return "LIT";
    case Genre::Op:
      break;
  }
  if (s == "<" || s == ">" || s == "<=" || s == ">=") return "CMP";
  if (s == "==" || s == "!=") return "EQ";
  if (parmi(s, composees)) return "OPASSIGN";
  if (s == "++" || s == "--") return "INC";
  return s;
}

using Suite = std::vector<Symbole>;

// Au-delà de cette longueur, l'opérande d'une comparaison n'est pas remis dans l'ordre : un
// texte fait de comparaisons imbriquées sans fin coûterait sinon le carré de sa longueur.
constexpr std::size_t operandeMax = 1000;

// Étendue [début, fin) de l'opérande voisin de seq[k], à gauche (pas -1) ou à droite (+1) ;
// vide s'il dépasse operandeMax symboles.
std::pair<std::size_t, std::size_t> operande(const Suite& seq, std::size_t k, int pas) {
  // Signed positions: going left, i reaches -1 when the operand starts the sequence.
  const auto n = static_cast<std::ptrdiff_t>(seq.size());
  std::ptrdiff_t i = static_cast<std::ptrdiff_t>(k) + pas;
  int profondeur = 0;
  for (std::size_t vus = 0; i >= 0 && i < n; ++vus) {
    if (vus == operandeMax) return {k, k};
    const std::string_view x = seq[static_cast<std::size_t>(i)].texte;
    // Read leftwards, the brackets change roles: a closing one enters a group, an opening one
    // leaves it. For ID [ ID ] CMP ID, the walk left from CMP enters at ], leaves at [ and goes on
    // to the first ID, so the operand is all four symbols.
    const bool entre = pas > 0 ? (x == "(" || x == "[") : (x == ")" || x == "]");
    const bool sort = pas > 0 ? (x == ")" || x == "]") : (x == "(" || x == "[");
    if (entre) {
      ++profondeur;
    } else if (sort) {
      // Leaving a group the walk never entered means the comparison itself lies inside it, as in
      // f(a < b): the operand ends there.
      if (profondeur == 0) break;
      --profondeur;
    } else if (profondeur == 0 && parmi(x, bornes)) {
      break;
    }
    i += pas;
  }
  // i rests on the symbol that stopped the walk, or just outside the sequence, and is excluded
  // either way. If the first neighbour already stops it, the range is empty.
  if (pas < 0) return {static_cast<std::size_t>(i + 1), k};
  return {k + 1, static_cast<std::size_t>(i)};
}

// Les opérandes de chaque comparaison dans un ordre fixe : a < b et b > a s'écrivent pareil.
// Une comparaison déplacée peut être revue plus loin ; elle n'est alors plus échangée.
void ordonnerComparaisons(Suite& seq) {
  // Text alone decides; if lines counted, the order would depend on the layout of the source.
  const auto plusPetit = [](const Symbole& x, const Symbole& y) { return x.texte < y.texte; };
  for (std::size_t k = 0; k < seq.size(); ++k) {
    if (seq[k].texte != "CMP" && seq[k].texte != "EQ") continue;
    const auto [g0, g1] = operande(seq, k, -1);
    const auto [d0, d1] = operande(seq, k, 1);
    const auto debut = seq.begin();
    const auto gauche = debut + static_cast<std::ptrdiff_t>(g0);
    const auto comparaison = debut + static_cast<std::ptrdiff_t>(g1);
    const auto droite = debut + static_cast<std::ptrdiff_t>(d0);
    const auto fin = debut + static_cast<std::ptrdiff_t>(d1);
    if (g0 == g1 || d0 == d1 ||
        !std::lexicographical_compare(droite, fin, gauche, comparaison, plusPetit)) {
      continue;
    }
    // G CMP D devient D CMP G.
    std::rotate(gauche, droite, fin);
    // Traced on LIT EQ ID with k = 1: left is [0, 1), right is [2, 3), and ID sorts before LIT.
    // The first rotation gives ID LIT EQ; this one turns [1, 3) around position 2 and gives ID EQ
    // LIT.
    std::rotate(gauche + static_cast<std::ptrdiff_t>(d1 - d0),
                gauche + static_cast<std::ptrdiff_t>(d1 - d0 + g1 - g0), fin);
  }
}

// Au-delà de cette profondeur d'instructions imbriquées, un bloc n'est plus mis en forme
// canonique mais abstrait tel quel : la pile resterait bornée sur tout texte.
constexpr int profondeurMax = 256;

// A recursive descent over the tokens that accepts malformed text. Two rules hold it together: a
// statement method called with i < n_ returns a position beyond i, so loops end; and that position
// may exceed n_, so callers test it or go through s, ligne and tranche, which tolerate it.
class Canoniseur {
 public:
  explicit Canoniseur(const std::vector<Lexeme>& t) : t_(t), n_(t.size()) {}

  Suite tout() {
    Suite sortie;
    std::size_t i = 0;
    // Start of the current file-level declaration. i runs ahead of it until a ';' or a function
    // body shows what the tokens in between were.
    std::size_t debut = 0;
    while (i < n_) {
      const std::string_view c = s(i);
      if (c == "{") {
        const std::string_view precedent = i > 0 ? s(i - 1) : "";
        const bool parenthese = contient(debut, i, "(");
        const bool fonction =
            precedent == ")" || (precedent == ";" && parenthese && !contient(debut, i, "="));
        if (fonction) {
          // The header is written without its parentheses, ahead of the '{' that bloc adds: int
          // f(int a) gives FUNC TYPE ID TYPE ID.
          sortie.push_back({"FUNC", t_[i].ligne});
          for (const Symbole& x : expr(tranche(debut, i))) {
            if (x.texte != "(" && x.texte != ")") sortie.push_back(x);
          }
          i = bloc(i, sortie);
          debut = i;
          continue;
        }
        // Braces of a structure or an initialiser: debut stays put, so int t[] = {1, 2}; is
        // abstracted in one piece when its ';' is reached.
        i = passerGroupe(i);
        continue;
      }
      if (c == "(" || c == "[") {
        // Skipped whole, so that a ';' or '{' inside the group is not taken for one at file level.
        i = passerGroupe(i);
        continue;
      }
      if (c == ";") {
        // Un prototype ne laisse rien.
        const bool prototype =
            i > debut && s(i - 1) == ")" && !contient(debut, i, "=") && s(debut) != "typedef";
        // int x = g(1); also has ')' before its ';' but is kept for its '=', and a typedef of a
        // function type is kept for its first word.
        if (!prototype) {
          const Suite e = expr(tranche(debut, i + 1));
          sortie.insert(sortie.end(), e.begin(), e.end());
        }
        debut = ++i;
        continue;
      }
      if (c == "}") {
        // No block is open at this level: the tokens since debut are dropped and reading resumes
        // after the brace.
        debut = ++i;
        continue;
      }
      ++i;
    }
    // A last declaration without its ';', as in a text cut short, still gives its symbols.
    if (debut < n_) {
      const Suite e = expr(tranche(debut, n_));
      sortie.insert(sortie.end(), e.begin(), e.end());
    }
    // Les parenthèses, très librement écrites, ne portent plus grand-chose ici.
    std::erase_if(sortie, [](const Symbole& x) { return x.texte == "(" || x.texte == ")"; });
    return sortie;
  }

 private:
  // Past the end this gives a text equal to no token sought here, so look-aheads such as s(j + 1)
  // need no bounds test. Direct reads of t_[i] do.
  std::string_view s(std::size_t i) const { return i < n_ ? t_[i].texte : ""; }
  bool estId(std::size_t i, std::string_view mot) const {
    return i < n_ && t_[i].genre == Genre::Id && t_[i].texte == mot;
  }
  // Clamped to the last token, which gives a line to the '}' supplied for a block that is never
  // closed.
  std::uint64_t ligne(std::size_t i) const {
    if (n_ == 0) return 0;
    return t_[std::min(i, n_ - 1)].ligne;
  }
  // Both bounds are clamped, and parentheses relies on it: for a '(' that is the last token it
  // asks for [n_, n_ - 1) and gets an empty slice. The tokens are copied, so simple can rearrange
  // them without touching t_.
  std::vector<Lexeme> tranche(std::size_t debut, std::size_t fin) const {
    debut = std::min(debut, n_);
    fin = std::clamp(fin, debut, n_);
    return {t_.begin() + static_cast<std::ptrdiff_t>(debut),
            t_.begin() + static_cast<std::ptrdiff_t>(fin)};
  }
  bool contient(std::size_t debut, std::size_t fin, std::string_view x) const {
    for (std::size_t k = debut; k < fin && k < n_; ++k) {
      if (t_[k].texte == x) return true;
    }
    return false;
  }

  // i sur un ouvrant : la position après celui qui le referme (toutes sortes confondues).
  std::size_t passerGroupe(std::size_t i) const {
    int profondeur = 0;
    for (; i < n_; ++i) {
      if (ouvrant(s(i))) {
        ++profondeur;
      } else if (fermant(s(i)) && --profondeur == 0) {
        return i + 1;
      }
    }
    return i;
  }

  // Fin (après le ";") d'une instruction simple ; s'arrête avant un fermant orphelin.
  std::size_t finSimple(std::size_t i) const {
    while (i < n_) {
      const std::string_view c = s(i);
      if (c == ";") return i + 1;
      // The ';' inside ({ a; b; }) must not end the statement around it.
      if (ouvrant(c)) {
        i = passerGroupe(i);
        continue;
      }
      // Started on a closing bracket, this returns i unchanged. aPlat and instructionCanonique
      // test for that and step over it; otherwise bloc would loop forever.
      if (fermant(c)) return i;
      ++i;
    }
    return i;
  }

  // i sur "(" s'il y en a une : les lexèmes entre les parenthèses, et la position d'après.
  // Un groupe jamais refermé perd son dernier lexème.
  std::pair<std::vector<Lexeme>, std::size_t> parentheses(std::size_t i) const {
    if (s(i) != "(") return {{}, i};
    const std::size_t j = passerGroupe(i);
    return {tranche(i + 1, j - 1), j};
  }

  void ajouter(Suite& sortie, const Suite& e) const {
    sortie.insert(sortie.end(), e.begin(), e.end());
  }

  // Nested blocks, branches and loop bodies all come back through here, so this one counter bounds
  // the recursion. A chain of else if counts one level per else.
  std::size_t instruction(std::size_t i, Suite& sortie) {
    if (i >= n_) return i;
    if (profondeur_ >= profondeurMax) return aPlat(i, sortie);
    ++profondeur_;
    const std::size_t j = instructionCanonique(i, sortie);
    --profondeur_;
    return j;
  }

  // Trop profond : l'instruction, ou tout le groupe qu'elle ouvre, abstraite telle quelle.
  std::size_t aPlat(std::size_t i, Suite& sortie) const {
    std::size_t j = ouvrant(s(i)) ? passerGroupe(i) : finSimple(i);
    if (j == i) j = i + 1;
    ajouter(sortie, expr(tranche(i, j)));
    return j;
  }

  // Needs i < n_, which instruction has checked: t_[i] is read directly.
  std::size_t instructionCanonique(std::size_t i, Suite& sortie) {
    const std::string_view c = s(i);
    const std::uint64_t l = t_[i].ligne;
    if (c == "{") return bloc(i, sortie);
    if (c == ";") return i + 1;  // instruction vide
    if (estId(i, "if")) {
      // Tout s'écrit à sa place dans `sortie` : un si imbriqué ne recopie pas ce qu'il
      // contient, seules deux branches à remettre dans l'ordre sont déplacées.
      auto [condition, j] = parentheses(i + 1);
      sortie.push_back({"COND", l});
      ajouter(sortie, expr(condition));
      const std::size_t debutA = sortie.size();
      j = corps(j, sortie);
      if (s(j) == "else") {
        // In an else if chain the tests are made in order, so its branches keep their places.
        const bool sinonSi = s(j + 1) == "if";
        const std::size_t finA = sortie.size();
        // This COND stands for the else and separates the two branches.
        sortie.push_back({"COND", t_[j].ligne});
        j = corps(j + 1, sortie);
        // Taken after the last push_back, which may reallocate and invalidate iterators.
        const auto debut = sortie.begin();
        const auto a0 = debut + static_cast<std::ptrdiff_t>(debutA);
        const auto a1 = debut + static_cast<std::ptrdiff_t>(finA);
        const auto b0 = a1 + 1;
        const bool echanger =
            !sinonSi && std::lexicographical_compare(
                            b0, sortie.end(), a0, a1,
                            [](const Symbole& x, const Symbole& y) { return x.texte < y.texte; });
        // expr drops '!' and == and != are both EQ, so if (!p) A else B and if (p) B else A differ
        // here just by the order of their branches. Sorting the branches makes them equal.
        if (echanger) {
          // A COND B devient B COND A.
          const std::size_t longueurB = static_cast<std::size_t>(sortie.end() - b0);
          std::rotate(a0, b0, sortie.end());
          // With A of 5 symbols and B of 4, the first rotation leaves B A COND; this one turns the
          // last 6 around position 4 + 5 = 9 and gives B COND A. Symbols carry their lines with
          // them, so lines need not increase along the output.
          std::rotate(a0 + static_cast<std::ptrdiff_t>(longueurB),
                      a0 + static_cast<std::ptrdiff_t>(longueurB + (finA - debutA)), sortie.end());
        }
      }
      return j;
    }
    if (estId(i, "switch") || estId(i, "while")) {
      auto [condition, j] = parentheses(i + 1);
      sortie.push_back({c == "switch" ? "COND" : "LOOP", l});
      ajouter(sortie, expr(condition));
      return corps(j, sortie);
    }
    if (estId(i, "for")) return pour(i, sortie);
    if (estId(i, "do")) {
      sortie.push_back({"LOOP", l});
      std::size_t j = corps(i + 1, sortie);
      // The condition is written after the body, so a do loop stays distinct from a while loop
      // with the same contents.
      if (s(j) == "while") {
        auto [condition, k] = parentheses(j + 1);
        ajouter(sortie, expr(condition));
        j = k;
        if (s(j) == ";") ++j;
      }
      return j;
    }
    if (estId(i, "case") || estId(i, "default")) {
      std::size_t j = i;
      while (j < n_ && s(j) != ":") ++j;
      // The ':' is written too: case 'a': gives case LIT :. With no ':' left, j stops at n_ and
      // the k < n_ test prevents a read past the end.
      for (std::size_t k = i; k <= j && k < n_; ++k)
        sortie.push_back({abstraire(t_[k]), t_[k].ligne});
      return j + 1;
    }
    if (t_[i].genre == Genre::Id && !parmi(c, motsGardes) && s(i + 1) == ":" &&
        !parmi(c, motsDeType)) {
      return i + 2;  // une étiquette
    }
    const std::size_t j = finSimple(i);
    if (j == i) return i + 1;  // un fermant orphelin
    ajouter(sortie, simple(tranche(i, j)));
    return j;
  }

  // for (I; C; P) B s'écrit I ; LOOP C { B P ; }, comme sa réécriture en while.
  std::size_t pour(std::size_t i, Suite& sortie) {
    const std::uint64_t l = t_[i].ligne;
    auto [dedans, j] = parentheses(i + 1);
    std::vector<std::vector<Lexeme>> parties(1);
    int profondeur = 0;
    for (const Lexeme& x : dedans) {
      // Depth keeps a ';' inside a nested group from splitting the header. for (;;) still gives
      // three parts, all empty.
      if (ouvrant(x.texte)) ++profondeur;
      if (fermant(x.texte)) --profondeur;
      if (x.texte == ";" && profondeur == 0) {
        parties.emplace_back();
      } else {
        parties.back().push_back(x);
      }
    }
    if (parties.size() != 3) {  // pas un for classique : comme un while
      sortie.push_back({"LOOP", l});
      ajouter(sortie, expr(dedans));
      return corps(j, sortie);
    }
    const auto avecPointVirgule = [&](std::vector<Lexeme> p) {
      p.push_back({Genre::Op, ";", p.empty() ? l : p.back().ligne});
      return p;
    };
    if (!parties[0].empty()) ajouter(sortie, simple(avecPointVirgule(parties[0])));
    sortie.push_back({"LOOP", l});
    ajouter(sortie, expr(parties[1]));
    j = corps(j, sortie);
    if (!parties[2].empty()) {
      // corps ends its output with '}', read or supplied, so P is slipped in just before it. for
      // (i = 0; i < n; i++) s += i; gives ID = LIT ; LOOP ID CMP ID { ID OPASSIGN ID ; ID INC ; }.
      const Symbole fin = sortie.back();
      sortie.pop_back();
      ajouter(sortie, simple(avecPointVirgule(parties[2])));
      sortie.push_back(fin);
    }
    return j;
  }

  // i must be on a '{'. The closing brace is written even if the text ends first, which keeps the
  // block balanced in the output.
  std::size_t bloc(std::size_t i, Suite& sortie) {
    sortie.push_back({"{", t_[i].ligne});
    ++i;
    while (i < n_ && s(i) != "}") i = instruction(i, sortie);
    sortie.push_back({"}", ligne(i)});
    return i + 1;
  }

  // Le corps d'une instruction de contrôle, toujours entre accolades.
  std::size_t corps(std::size_t i, Suite& sortie) {
    if (s(i) == "{") return bloc(i, sortie);
    // if (a) b; thus gives the same symbols as if (a) { b; }, and an empty statement as body gives
    // { }.
    sortie.push_back({"{", ligne(i)});
    const std::size_t j = instruction(i, sortie);
    sortie.push_back({"}", ligne(j > 0 ? j - 1 : 0)});
    return j;
  }

  // Une expression-instruction ou une déclaration, avec son ";".
  Suite simple(std::vector<Lexeme> l) const {
    const auto corpsDe = [](const std::vector<Lexeme>& x) {
      return !x.empty() && x.back().texte == ";" ? x.size() - 1 : x.size();
    };
    // n leaves out the final ';' and is recomputed after a rewrite that may change the length.
    std::size_t n = corpsDe(l);
    bool effet = false;
    for (std::size_t k = 0; k < n; ++k) {
      const std::string_view x = l[k].texte;
      if (x == "=" || x == "++" || x == "--" || parmi(x, composees)) effet = true;
      if (l[k].genre == Genre::Id && k + 1 < n && l[k + 1].texte == "(") effet = true;
    }
    const bool declaration =
        n > 0 && l[0].genre == Genre::Id &&
        (parmi(l[0].texte, motsDeType) || parmi(l[0].texte, motsRetires) ||
         l[0].texte == "struct" || l[0].texte == "union" || l[0].texte == "enum" ||
         l[0].texte == "typedef" || (n > 1 && l[1].genre == Genre::Id));
    // An expression such as a + b; gives nothing, so idle statements do not set two texts apart.
    // return and the other kept words pass even without an effect.
    if (!effet && !declaration && n > 0 && !parmi(l[0].texte, motsGardes)) return {};
    const auto contientEgal = [&] {
      for (std::size_t k = 0; k < n; ++k) {
        if (l[k].texte == "=") return true;
      }
      return false;
    };
    // ++x; --x;  devient  x++;
    if (n >= 2 && (l[0].texte == "++" || l[0].texte == "--") && !contientEgal()) {
      std::rotate(l.begin(), l.begin() + 1, l.begin() + static_cast<std::ptrdiff_t>(n));
      n = corpsDe(l);
    }
    // x = x op e;  devient  x op= e;
    std::size_t egal = n;
    for (std::size_t k = 0; k < n; ++k) {
      if (l[k].texte == "=") {
        egal = k;
        break;
      }
    }
    if (egal < n) {
      const std::size_t g = egal;  // longueur de la partie gauche
      // For x = x + 1; egal is 1, g is 1 and op is 3: token 2 repeats token 0 and token 3 is +,
      // which gives x += 1;. The next step turns that into x++;. A left side of several tokens,
      // such as t[i], is compared token by token.
      const std::size_t op = egal + 1 + g;
      bool repetee = g > 0 && op < n;
      for (std::size_t k = 0; repetee && k < g; ++k) repetee = l[egal + 1 + k].texte == l[k].texte;
      if (repetee && parmi(l[op].texte, arithmetiques)) {
        const Lexeme compose{Genre::Op, composee(l[op].texte), l[egal].ligne};
        std::vector<Lexeme> r(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(egal));
        r.push_back(compose);
        r.insert(r.end(), l.begin() + static_cast<std::ptrdiff_t>(op + 1), l.end());
        l = std::move(r);
        n = corpsDe(l);
      }
    }
    // x += 1; x -= 1;  devient  x++;
    if (n >= 3 && (l[n - 2].texte == "+=" || l[n - 2].texte == "-=") && l[n - 1].texte == "1") {
      // An assignment earlier in the statement, as in y = x += 1, blocks the rewrite. Both += and
      // -= may become ++ here since ++ and -- end up as INC.
      bool seule = true;
      for (std::size_t k = 0; k + 2 < n; ++k) {
        if (parmi(l[k].texte, composees) || l[k].texte == "=") seule = false;
      }
      if (seule) {
        const Lexeme increment{Genre::Op, "++", l[n - 2].ligne};
        l.erase(l.begin() + static_cast<std::ptrdiff_t>(n - 2),
                l.begin() + static_cast<std::ptrdiff_t>(n));
        l.insert(l.begin() + static_cast<std::ptrdiff_t>(n - 2), increment);
      }
    }
    return expr(l);
  }

  static std::string_view composee(std::string_view op) {
    for (std::size_t k = 0; k < arithmetiques.size(); ++k) {
      if (arithmetiques[k] == op) return composees[k];
    }
    return op;
  }

  Suite expr(const std::vector<Lexeme>& l) const {
    Suite sortie;
    for (const Lexeme& x : l) {
      if (x.texte == "!") continue;
      if (x.genre == Genre::Id && parmi(x.texte, motsRetires)) continue;
      const std::string_view a = abstraire(x);
      if (a == "TYPE" && !sortie.empty() && sortie.back().texte == "TYPE") continue;
      sortie.push_back({a, x.ligne});
    }
    // Ordering comes last because it looks for CMP and EQ, and its operands must already be free
    // of dropped words.
    ordonnerComparaisons(sortie);
    return sortie;
  }

  // Held by reference: the vector must outlive the object, as it does in canoniser.
  const std::vector<Lexeme>& t_;
  std::size_t n_;
  int profondeur_ = 0;
};

// Les symboles de plus de trois octets : les mots abstraits, puis les mots gardés. Leur rang
// ici fait leur code ; l'ordre ne change pas sans changer les codes.
constexpr std::array<std::string_view, 5> motsAbstraits = {"TYPE", "COND", "LOOP", "FUNC",
                                                           "OPASSIGN"};

template <std::size_t N, std::size_t M>
constexpr std::array<std::string_view, N + M> boutABout(const std::array<std::string_view, N>& a,
                                                        const std::array<std::string_view, M>& b) {
  std::array<std::string_view, N + M> r{};
  std::copy(a.begin(), a.end(), r.begin());
  std::copy(b.begin(), b.end(), r.begin() + N);
  return r;
}

// Sixteen words: TYPE has rank 0, OPASSIGN 4, return 5 and sizeof 15.
constexpr auto motsLongs = boutABout(motsAbstraits, motsGardes);

// Chaque mot long a son rang à lui, et un texte qui ne se code pas octet par octet.
constexpr bool motsLongsDistincts() {
  for (std::size_t i = 0; i < motsLongs.size(); ++i) {
    if (motsLongs[i].size() <= 3) return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (motsLongs[i] == motsLongs[j]) return false;
    }
  }
  return true;
}
// Checked at compile time: adding a two-byte word such as if to motsGardes stops the build, since
// code would encode it by its bytes and not by its rank.
static_assert(motsLongsDistincts());

// A short text has its length, 3 at most, in the top byte, so its code cannot carry this mark.
constexpr std::uint32_t marqueMotLong = 0xF0000000u;

}  // namespace

std::vector<Symbole> canoniser(const std::vector<Lexeme>& lexemes) {
  return Canoniseur(lexemes).tout();
}

// ID gives 0x02004449: length 2 on top, then D (0x44) above I (0x49). return, at rank 5, gives
// 0xF0000005. Longer texts outside motsLongs all share rank 16, which symboleDuCode renders as an
// empty string.
std::uint32_t code(std::string_view texte) {
  // Trois octets au plus : les octets et la longueur. Plus long : un des mots connus.
  if (texte.size() <= 3) {
    std::uint32_t c = static_cast<std::uint32_t>(texte.size()) << 24;
    for (std::size_t k = 0; k < texte.size(); ++k) {
      c |= std::uint32_t{static_cast<unsigned char>(texte[k])} << (8 * k);
    }
    return c;
  }
  const auto mot = std::find(motsLongs.begin(), motsLongs.end(), texte);
  return marqueMotLong | static_cast<std::uint32_t>(mot - motsLongs.begin());
}

std::string symboleDuCode(std::uint32_t c) {
  if ((c & marqueMotLong) == marqueMotLong) {
    const std::size_t rang = c & ~marqueMotLong;
    return rang < motsLongs.size() ? std::string(motsLongs[rang]) : std::string();
  }
  const std::size_t longueur = c >> 24;
  // code writes no length above 3 without the mark, so such a value stands for no symbol.
  if (longueur > 3) return {};
  std::string texte;
  for (std::size_t k = 0; k < longueur; ++k) texte += static_cast<char>((c >> (8 * k)) & 0xFF);
  return texte;
}

// The two vectors run in parallel: lignes[k] is the line of codes[k]. The result holds numbers and
// no views, so it does not depend on texte once returned.
FluxCanonique fluxCanonique(std::string_view texte) {
  const std::vector<Lexeme> lexemes = lexer(texte);
  const std::vector<Symbole> symboles = canoniser(lexemes);
  FluxCanonique f;
  f.codes.reserve(symboles.size());
  f.lignes.reserve(symboles.size());
  for (const Symbole& x : symboles) {
    f.codes.push_back(code(x.texte));
    f.lignes.push_back(x.ligne);
  }
  return f;
}

}  // namespace plagiat
