/*
 * Turns C source texts into one flat, preorder list of nodes per function, along with the
 * literals, field names and called names found in it. Each text is cut into segments, each segment
 * is parsed by tree-sitter, and a reader walks the resulting tree with a cursor, pushing a frame
 * when it enters a node and popping it when it leaves. Nodes gather in a buffer per open function
 * and are copied to the shared result when that function closes, so nested functions stay
 * separate. Functions caught in a syntax error are recovered from the error's children. A CPU time
 * budget per text limits the work, and the bytes left unread are counted.
 */
#include "classe/score/arbre.hpp"

#include <tree_sitter/api.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <stdexcept>
#include <unordered_map>
#include <utility>

// The grammar library exports this function with C linkage; without extern "C" the linker would
// look for a mangled C++ name.
extern "C" const TSLanguage* tree_sitter_c(void);

namespace plagiat {

namespace {

// Ce que la lecture fait d'un nœud de la grammaire.
enum class Role : std::uint8_t {
  Descendre,  // un nœud, et ses enfants
  Ignorer,    // ni lui ni ses enfants (commentaire, contenu d'une chaîne déjà relevée…)
  Feuille,    // un nœud, sans ses enfants
  Litteral,   // une feuille relevée avec son texte
  Nom,        // une feuille rangée par son nom
};

// A row maps a grammar node name to its kind. The default role visits the children, so the table
// spells out a role just for leaves, names, literals and ignored nodes.
struct Genre {
  std::string_view nom;
  Nature nature;
  Role role = Role::Descendre;
};

// Ce que les compilateurs ajoutent au C (attributs, assembleur, alignement, liaison d'un autre
// langage, modificateurs de Microsoft, exceptions structurées) : les nœuds nommés qui commencent
// ainsi sont des Extension.
constexpr std::string_view debutsDExtension[] = {"attribute", "alignas_", "extension_", "gnu_asm_",
                                                 "linkage_",  "ms_",      "seh_"};

// Les nœuds nommés de la grammaire, par leur nom ; ceux qui n'y sont pas, ni parmi les
// extensions, sont Autre.
constexpr Genre genres[] = {
    {"function_definition", Nature::Fonction},
    {"declaration", Nature::Declaration},
    {"type_definition", Nature::DefinitionDeType},
    {"parameter_list", Nature::Parametres},
    {"parameter_declaration", Nature::Parametre},
    {"variadic_parameter", Nature::ParametreVariadique},
    {"function_declarator", Nature::DeclarateurDeFonction},
    {"abstract_function_declarator", Nature::DeclarateurDeFonction},
    {"pointer_declarator", Nature::DeclarateurDePointeur},
    {"abstract_pointer_declarator", Nature::DeclarateurDePointeur},
    {"array_declarator", Nature::DeclarateurDeTableau},
    {"abstract_array_declarator", Nature::DeclarateurDeTableau},
    {"parenthesized_declarator", Nature::DeclarateurEntreParentheses},
    {"abstract_parenthesized_declarator", Nature::DeclarateurEntreParentheses},
    {"init_declarator", Nature::DeclarateurInitialise},
    {"initializer_list", Nature::ListeDInitialisation},
    {"initializer_pair", Nature::PaireDInitialisation},
    {"field_designator", Nature::DesignateurDeChamp},
    {"subscript_designator", Nature::DesignateurDIndice},
    {"subscript_range_designator", Nature::DesignateurDIndice},
    {"struct_specifier", Nature::Structure},
    {"union_specifier", Nature::Union},
    {"enum_specifier", Nature::Enumeration},
    {"field_declaration_list", Nature::ListeDeChamps},
    {"field_declaration", Nature::DeclarationDeChamp},
    {"bitfield_clause", Nature::ChampDeBits},
    {"enumerator_list", Nature::ListeDEnumeres},
    {"enumerator", Nature::Enumere},
    {"primitive_type", Nature::TypeDeBase, Role::Feuille},
    {"sized_type_specifier", Nature::TypeDimensionne},
    {"storage_class_specifier", Nature::Stockage},
    {"type_qualifier", Nature::Qualificatif},
    {"type_descriptor", Nature::DescripteurDeType},
    {"macro_type_specifier", Nature::TypeDeMacro},
    {"compound_statement", Nature::Compose},
    {"expression_statement", Nature::InstructionExpression},
    {"if_statement", Nature::Si},
    {"else_clause", Nature::Sinon},
    {"while_statement", Nature::TantQue},
    {"do_statement", Nature::Faire},
    {"for_statement", Nature::Pour},
    {"switch_statement", Nature::Selon},
    {"case_statement", Nature::Cas},
    {"return_statement", Nature::Retour},
    {"break_statement", Nature::Rupture},
    {"continue_statement", Nature::Continuer},
    {"goto_statement", Nature::AllerA},
    {"labeled_statement", Nature::Etiquetee},
    {"assignment_expression", Nature::Affectation},
    {"binary_expression", Nature::Binaire},
    {"unary_expression", Nature::Unaire},
    {"update_expression", Nature::MiseAJour},
    {"pointer_expression", Nature::Pointeur},
    {"call_expression", Nature::Appel},
    {"argument_list", Nature::Arguments},
    {"conditional_expression", Nature::Conditionnelle},
    {"comma_expression", Nature::Virgule},
    {"cast_expression", Nature::Conversion},
    {"sizeof_expression", Nature::Taille},
    {"alignof_expression", Nature::Alignement},
    {"offsetof_expression", Nature::PositionDeChamp},
    {"generic_expression", Nature::Generique},
    {"compound_literal_expression", Nature::LitteralCompose},
    {"field_expression", Nature::AccesAuChamp},
    {"subscript_expression", Nature::Indice},
    {"parenthesized_expression", Nature::Parentheses},
    {"identifier", Nature::Identificateur, Role::Nom},
    {"field_identifier", Nature::NomDeChamp, Role::Nom},
    {"type_identifier", Nature::NomDeType, Role::Nom},
    {"statement_identifier", Nature::NomDEtiquette, Role::Nom},
    {"number_literal", Nature::Nombre, Role::Litteral},
    {"string_literal", Nature::Chaine, Role::Litteral},
    {"system_lib_string", Nature::Chaine, Role::Litteral},
    {"concatenated_string", Nature::Chaines},
    {"char_literal", Nature::Caractere, Role::Litteral},
    {"true", Nature::Vrai, Role::Feuille},
    {"false", Nature::Faux, Role::Feuille},
    {"null", Nature::Nul, Role::Feuille},
    {"preproc_include", Nature::Inclusion},
    {"preproc_def", Nature::Definition},
    {"preproc_function_def", Nature::DefinitionDeMacro},
    {"preproc_params", Nature::ParametresDeMacro},
    {"preproc_call", Nature::Directive},
    {"preproc_arg", Nature::TexteDeMacro, Role::Feuille},
    {"preproc_if", Nature::SiPre},
    {"preproc_ifdef", Nature::SiPre},
    {"preproc_else", Nature::SinonPre},
    {"preproc_elif", Nature::SinonPre},
    {"preproc_elifdef", Nature::SinonPre},
    {"preproc_defined", Nature::Defini},
    {"comment", Nature::Autre, Role::Ignorer},
    {"string_content", Nature::Autre, Role::Ignorer},
    {"escape_sequence", Nature::Autre, Role::Ignorer},
    {"character", Nature::Autre, Role::Ignorer},
    {"preproc_directive", Nature::Autre, Role::Ignorer},
};

// Les lexèmes anonymes qui donnent sa variante au nœud dont ils sont l'enfant.
constexpr std::pair<std::string_view, Variante> variantes[] = {
    {"+", Variante::Plus},
    {"-", Variante::Moins},
    {"*", Variante::Fois},
    {"/", Variante::Divise},
    {"%", Variante::Modulo},
    {"<<", Variante::DecaleAGauche},
    {">>", Variante::DecaleADroite},
    {"&", Variante::EtBit},
    {"|", Variante::OuBit},
    {"^", Variante::OuExclusif},
    {"~", Variante::NonBit},
    {"&&", Variante::Et},
    {"||", Variante::Ou},
    {"!", Variante::Non},
    {"==", Variante::Egal},
    {"!=", Variante::Different},
    {"<", Variante::Inferieur},
    {"<=", Variante::InferieurOuEgal},
    {">", Variante::Superieur},
    {">=", Variante::SuperieurOuEgal},
    {"++", Variante::IncrementApres},
    {"--", Variante::DecrementApres},
    {".", Variante::Point},
    {"->", Variante::Fleche},
    {"+=", Variante::Plus},
    {"-=", Variante::Moins},
    {"*=", Variante::Fois},
    {"/=", Variante::Divise},
    {"%=", Variante::Modulo},
    {"<<=", Variante::DecaleAGauche},
    {">>=", Variante::DecaleADroite},
    {"&=", Variante::EtBit},
    {"|=", Variante::OuBit},
    {"^=", Variante::OuExclusif},
    {"signed", Variante::Signe},
    {"unsigned", Variante::NonSigne},
    {"long", Variante::Long},
    {"short", Variante::Court},
    {"static", Variante::Statique},
    {"extern", Variante::Externe},
    {"register", Variante::Registre},
    {"auto", Variante::Automatique},
    {"inline", Variante::EnLigne},
    {"__inline", Variante::EnLigne},
    {"__inline__", Variante::EnLigne},
    {"__forceinline", Variante::EnLigne},
    {"const", Variante::Constant},
    {"volatile", Variante::Volatil},
    {"restrict", Variante::Restreint},
    {"__restrict__", Variante::Restreint},
    {"_Atomic", Variante::Atomique},
    {"default", Variante::Defaut},
};

// Les mots-clés qui, dans ce que l'analyse n'a pas pu lire, restent comme une feuille.
constexpr std::pair<std::string_view, Nature> motsDansLesErreurs[] = {
    {"if", Nature::Si},         {"else", Nature::Sinon},         {"while", Nature::TantQue},
    {"do", Nature::Faire},      {"for", Nature::Pour},           {"switch", Nature::Selon},
    {"case", Nature::Cas},      {"default", Nature::Cas},        {"return", Nature::Retour},
    {"break", Nature::Rupture}, {"continue", Nature::Continuer}, {"goto", Nature::AllerA},
    {"sizeof", Nature::Taille},
};

// Les types de base, par leur texte.
constexpr std::pair<std::string_view, Variante> typesDeBase[] = {
    {"void", Variante::Vide},     {"char", Variante::Caractere}, {"short", Variante::Court},
    {"int", Variante::Entier},    {"long", Variante::Long},      {"float", Variante::Flottant},
    {"double", Variante::Double}, {"bool", Variante::Booleen},   {"_Bool", Variante::Booleen},
    {"size_t", Variante::Taille},
};

// Matches the exact text; a spelling outside the table, such as uint8_t, gives AutreType.
Variante typeDeBase(std::string_view texte) {
  for (const auto& [nom, v] : typesDeBase) {
    if (nom == texte) return v;
  }
  return Variante::AutreType;
}

// Ce que la lecture sait d'un symbole de la grammaire.
struct Symbole {
  Nature nature = Nature::Autre;
  Role role = Role::Descendre;
  Variante variante = Variante::Aucune;  // d'un lexème anonyme
  Nature mot = Nature::Autre;            // d'un mot-clé, feuille dans une erreur
  // Tells whether mot was set, so that a token with no entry in motsDansLesErreurs is not emitted
  // as a node.
  bool motDansLesErreurs = false;
  bool accolade = false;  // le lexème `{`
};

// Kinds that may stand before a function declarator in a recovered definition, as in "static
// unsigned int f()". preparerReprises uses it to find where such a run begins.
bool estUnType(Nature n) {
  switch (n) {
    case Nature::TypeDeBase:
    case Nature::TypeDimensionne:
    case Nature::NomDeType:
    case Nature::Structure:
    case Nature::Union:
    case Nature::Enumeration:
    case Nature::Stockage:
    case Nature::Qualificatif:
    case Nature::TypeDeMacro:
    case Nature::Extension:
      return true;
    default:
      return false;
  }
}

// Kinds whose operator or keyword is kept on the node itself, since anonymous tokens get no node
// here. Cas is among them so that "default" differs from "case".
bool prendVariante(Nature n) {
  switch (n) {
    case Nature::Affectation:
    case Nature::Binaire:
    case Nature::Unaire:
    case Nature::MiseAJour:
    case Nature::Pointeur:
    case Nature::AccesAuChamp:
    case Nature::TypeDimensionne:
    case Nature::Stockage:
    case Nature::Qualificatif:
    case Nature::Cas:
      return true;
    default:
      return false;
  }
}

// Le temps de calcul du fil, en microsecondes : la lecture d'un texte en prend autant sur une
// machine chargée que sur une machine libre.
double tempsDuFil() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  // A reading of 2 s and 500000 ns gives 2000500. The clock belongs to the calling thread, so just
  // the difference between two readings on the same thread has a meaning.
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

bool controle(unsigned char c) {
  // Tabs and line breaks pass, and so do bytes from 0x80 up, hence accented text. The parameter is
  // unsigned because a signed char would make those bytes negative and count them as below 0x20.
  return (c < 0x20 && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r') || c == 0x7F;
}

// Un morceau d'un texte lu d'un seul tenant, et la ligne où il commence.
struct Segment {
  // The range is half open: fin is the first byte after the segment.
  std::size_t debut = 0, fin = 0;
  std::uint64_t ligne = 1;
};

// Les segments d'un texte (voir arbre.hpp) : un balayage qui suit commentaires, chaînes,
// accolades et #if, sans rien savoir de plus du C.
std::vector<Segment> segmenter(std::string_view t) {
  std::vector<Segment> segments;
  enum class Dans : std::uint8_t { Code, CommentaireLigne, CommentaireBloc, Chaine, Car };
  Dans dans = Dans::Code;
  // Depths of open braces and of open #if blocks. Neither goes below zero, so a stray closing
  // brace or #endif cannot upset the count for the rest of the text.
  std::int64_t accolades = 0, conditions = 0;
  bool debutDeLigne = true, directive = false;
  // Last non-blank character of code on the current line, which tells whether the line ends a
  // declaration. Comments leave it alone, so "} // end" still counts as ending with a brace.
  char dernier = '\n';
  Segment s;
  std::uint64_t ligne = 1;
  std::size_t derniereFinDeLigne = std::string_view::npos;  // dans le segment en cours
  std::uint64_t ligneApresDerniere = 1;
  // The next segment starts exactly where this one ends, so the segments cover the text without
  // gap or overlap. The remembered line end is dropped because it belongs to the segment just
  // closed.
  const auto couper = [&](std::size_t fin, std::uint64_t ligneSuivante) {
    s.fin = fin;
    segments.push_back(s);
    s = Segment{fin, fin, ligneSuivante};
    derniereFinDeLigne = std::string_view::npos;
  };
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    const char suivant = i + 1 < t.size() ? t[i + 1] : '\0';
    switch (dans) {
      case Dans::CommentaireLigne:
        if (c == '\n') dans = Dans::Code;
        break;
      case Dans::CommentaireBloc:
        if (c == '*' && suivant == '/') {
          dans = Dans::Code;
          ++i;
        }
        break;
      case Dans::Chaine:
      case Dans::Car:
        // An escaped character is jumped over, so \" does not close the string. A line feed after
        // the backslash is not, because the jump would bypass the line counting below.
        if (c == '\\' && suivant != '\n') {
          ++i;
        } else if (c == '\n' || c == (dans == Dans::Chaine ? '"' : '\'')) {
          dans = Dans::Code;
          if (c != '\n') dernier = c;
        }
        break;
      case Dans::Code:
        if (c == '/' && (suivant == '/' || suivant == '*')) {
          dans = suivant == '/' ? Dans::CommentaireLigne : Dans::CommentaireBloc;
          ++i;
          break;
        }
        if (c == '"' || c == '\'') {
          dans = c == '"' ? Dans::Chaine : Dans::Car;
        } else if (c == '#' && debutDeLigne) {
          // Braces on a directive line are not counted: "#define DEBUT {" would otherwise leave
          // the depth at one and prevent clean cuts afterwards.
          directive = true;
          std::size_t j = i + 1;
          while (j < t.size() && (t[j] == ' ' || t[j] == '\t')) ++j;
          const std::string_view mot = t.substr(j, 6);
          // The prefix covers #if, #ifdef and #ifndef, with blanks allowed after the hash. #else
          // and #elif stay inside the same block, so they leave the depth unchanged.
          if (mot.starts_with("if")) {
            ++conditions;
          } else if (mot.starts_with("endif") && conditions > 0) {
            --conditions;
          }
        } else if (c == '{' && !directive) {
          ++accolades;
        } else if (c == '}' && !directive && accolades > 0) {
          --accolades;
        }
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
          debutDeLigne = false;
          dernier = c;
        }
        break;
    }
    if (c == '\n') {
      // Une fin de ligne, qui finit aussi un commentaire de ligne ou une chaîne non fermée.
      if (dans != Dans::CommentaireBloc) dans = Dans::Code;
      ++ligne;
      // A good place to cut: outside braces, conditionals and block comments, after a line that
      // ends with a brace, a semicolon or a directive. A blank line does not qualify, since
      // dernier was reset.
      const bool auNiveauDuFichier = dans == Dans::Code && accolades == 0 && conditions == 0 &&
                                     (dernier == '}' || dernier == ';' || directive);
      // Once the segment has reached its target size, the first good place is taken; a text
      // shorter than that target stays whole.
      if (i + 1 - s.debut >= segmentVise && auNiveauDuFichier) {
        couper(i + 1, ligne);
      } else {
        derniereFinDeLigne = i + 1;
        ligneApresDerniere = ligne;
      }
      debutDeLigne = true;
      directive = false;
      dernier = '\n';
    }
    // Hard limit, tested on each turn and not just at line ends, because one line may be longer
    // than a segment. After a cut just above, the current size is zero and this does nothing.
    if (i + 1 - s.debut >= segmentMax) {
      // Pas de fin au niveau du fichier assez tôt : la dernière fin de ligne de la seconde
      // moitié, ou ici.
      if (derniereFinDeLigne != std::string_view::npos &&
          derniereFinDeLigne - s.debut > segmentMax / 2) {
        couper(derniereFinDeLigne, ligneApresDerniere);
      } else {
        couper(i + 1, ligne);
      }
    }
  }
  // Keeps the tail. An empty text, or one that ends right on a cut, adds no empty segment.
  if (s.debut < t.size()) {
    s.fin = t.size();
    segments.push_back(s);
  }
  return segments;
}

// L'analyseur de tree-sitter sur la grammaire C, et ce que la lecture sait de chacun de ses
// symboles.
struct Grammaire {
  // Owned: created in the constructor and deleted in the destructor, which is why copying is
  // disabled. The language table is static data of the grammar and is not freed.
  TSParser* analyseur = nullptr;
  const TSLanguage* langue = nullptr;
  std::vector<Symbole> symboles;
  TSFieldId champDeclarateur = 0;

  Grammaire() : analyseur(ts_parser_new()), langue(tree_sitter_c()) {
    if (analyseur == nullptr || !ts_parser_set_language(analyseur, langue)) {
      // A constructor that throws does not run its own destructor, so the parser has to be
      // released here.
      if (analyseur != nullptr) ts_parser_delete(analyseur);
      throw std::runtime_error("la grammaire C a des tables de version " +
                               std::to_string(ts_language_version(langue)) +
                               ", que ce tree-sitter ne lit pas");
    }
    // Indexed by grammar symbol number. Names are compared once, here, and each node of a tree
    // then costs a single array access.
    symboles.resize(ts_language_symbol_count(langue));
    for (TSSymbol s = 0; s < symboles.size(); ++s) {
      const char* nom = ts_language_symbol_name(langue, s);
      if (nom == nullptr) continue;
      const std::string_view n(nom);
      Symbole& y = symboles[s];
      // Anonymous symbols are literal tokens such as "+" or "if" and named ones are syntax nodes,
      // so each sort is looked up in its own tables. A token may be in both token tables, as
      // "default" is.
      if (ts_language_symbol_type(langue, s) == TSSymbolTypeAnonymous) {
        for (const auto& [texte, v] : variantes) {
          if (texte == n) y.variante = v;
        }
        for (const auto& [texte, m] : motsDansLesErreurs) {
          if (texte == n) {
            y.mot = m;
            y.motDansLesErreurs = true;
          }
        }
        y.accolade = n == "{";
      } else {
        for (const std::string_view debut : debutsDExtension) {
          if (n.starts_with(debut)) y.nature = Nature::Extension;
        }
        // Runs after the prefix test so that an exact name takes precedence over a prefix.
        for (const Genre& g : genres) {
          if (g.nom == n) {
            y.nature = g.nature;
            y.role = g.role;
          }
        }
      }
    }
    // The 10 is the length of "declarator". The id is resolved once and then used to go down
    // declarator chains.
    champDeclarateur = ts_language_field_id_for_name(langue, "declarator", 10);
  }
  ~Grammaire() { ts_parser_delete(analyseur); }
  Grammaire(const Grammaire&) = delete;
  Grammaire& operator=(const Grammaire&) = delete;

  // Ce que la lecture sait du symbole d'un nœud ; une erreur est un nœud Erreur.
  Symbole symbole(TSNode n) const {
    const TSSymbol s = ts_node_symbol(n);
    // Error nodes carry a symbol number beyond the table. They keep the default role, so their
    // children are visited.
    if (s < symboles.size()) return symboles[s];
    return Symbole{Nature::Erreur};
  }
  // An anonymous token gives Autre, so it is never mistaken for a node of the kind it introduces.
  Nature nature(TSNode n) const { return ts_node_is_named(n) ? symbole(n).nature : Nature::Autre; }
};

// La lecture d'un segment : les fonctions qu'il contient, ajoutées à `sortie`.
class Lecture {
 public:
  // The grammar and the result are held by reference and the text as a view, so they must outlive
  // this object. The text is the whole file; the segment gives the offset to add to node
  // positions.
  Lecture(const Grammaire& grammaire, ArbresDesFonctions& sortie, std::string_view texte,
          std::size_t fichier, const Segment& segment)
      : grammaire_(grammaire),
        sortie_(sortie),
        texte_(texte),
        fichier_(fichier),
        segment_(segment) {}

  // Walks in preorder with a cursor instead of recursion, so deep nesting does not use up the call
  // stack. The rule to keep is that each entrer returning true is matched by exactly one sortir,
  // whether the node turns out to have no children or its last child has been visited.
  void lire(TSNode racine) {
    TSTreeCursor curseur = ts_tree_cursor_new(racine);
    for (;;) {
      const TSNode n = ts_tree_cursor_current_node(&curseur);
      if (entrer(n)) {
        if (ts_tree_cursor_goto_first_child(&curseur)) continue;
        sortir();
      }
      bool fini = false;
      while (!ts_tree_cursor_goto_next_sibling(&curseur)) {
        if (!ts_tree_cursor_goto_parent(&curseur)) {
          fini = true;
          break;
        }
        // The cursor has just gone up to a node whose children are finished, so its frame is
        // closed before looking for its next sibling.
        sortir();
      }
      if (fini) break;
    }
    ts_tree_cursor_delete(&curseur);
  }

 private:
  // Une fonction en cours : ses nœuds, ses relevés, le rang de ses noms.
  struct EnCours {
    // Index into sortie_.fonctions rather than a pointer, because that vector grows while
    // functions are open.
    std::size_t fonction = 0;
    std::vector<Noeud> noeuds;
    std::vector<Releve> releves;
    // Keys are views into the source text, and ranks start at 1, which leaves 0 for nodes without
    // a name.
    std::unordered_map<std::string_view, std::uint32_t> noms;
  };

  // Une fonction reprise d'une erreur : les enfants de l'erreur de `debut` à `fin` (exclu).
  struct Reprise {
    // Child ranks count each child of the error, even missing or ignored ones, exactly as
    // avantEnfant counts them.
    std::uint32_t debut = 0, fin = 0;
    TSNode declarateur{};
    std::uint64_t premiere = 0, derniere = 0;
  };

  // Un nœud dont on visite les enfants.
  struct Cadre {
    Nature nature = Nature::Autre;
    bool emis = false;      // a un nœud dans la fonction en cours, à `indice`
    bool nommeVu = false;   // un enfant nommé a déjà été vu
    bool erreur = false;    // le nœud est une erreur
    bool fonction = false;  // le nœud est la définition de la fonction en cours
    bool reprend = false;   // une reprise de ses enfants est ouverte
    // Meaningful just when emis is true; it stays valid while the node list grows, which a pointer
    // would not.
    std::size_t indice = 0;
    std::uint32_t enfant = 0;                                        // le rang de l'enfant visité
    // Range of this error's recoveries in reprises_, and the next one to open. Equal first and
    // last values mean there are none.
    std::size_t reprises = 0, repriseSuivante = 0, reprisesFin = 0;  // dans reprises_
  };

  std::uint64_t ligne(TSPoint p) const { return segment_.ligne + p.row; }
  std::uint64_t premiereLigne(TSNode n) const { return ligne(ts_node_start_point(n)); }
  // La ligne du dernier octet d'un nœud (une directive finit après sa fin de ligne).
  std::uint64_t derniereLigne(TSNode n) const {
    const TSPoint fin = ts_node_end_point(n);
    // An end position is exclusive. A node from row 4 to row 5, column 0 ends with the line break
    // of row 4, so one line is taken off.
    const bool apresUneFinDeLigne = fin.column == 0 && fin.row > ts_node_start_point(n).row;
    return ligne(fin) - (apresUneFinDeLigne ? 1 : 0);
  }

  std::string_view texteDe(TSNode n) const {
    // Node offsets count from the start of the segment, while texte_ is the whole file.
    const std::size_t debut = segment_.debut + ts_node_start_byte(n);
    const std::size_t fin = segment_.debut + ts_node_end_byte(n);
    return texte_.substr(debut, fin - debut);
  }

  bool dansUneFonction() const { return !enCours_.empty(); }
  EnCours& courante() { return *enCours_.back(); }

  // Le nom que donne un déclarateur : le premier identificateur de sa chaîne de déclarateurs.
  std::string nomDuDeclarateur(TSNode d) const {
    // For "*f(void)" the path is pointer declarator, function declarator, then identifier f. A
    // chain that leads to no identifier gives an empty name.
    for (;;) {
      if (ts_node_is_null(d)) return {};
      switch (grammaire_.nature(d)) {
        case Nature::Identificateur:
          return std::string(texteDe(d));
        case Nature::DeclarateurDeFonction:
        case Nature::DeclarateurDePointeur:
        case Nature::DeclarateurDeTableau:
        case Nature::Extension:
          d = ts_node_child_by_field_id(d, grammaire_.champDeclarateur);
          break;
        case Nature::DeclarateurEntreParentheses:
          d = ts_node_named_child(d, 0);
          break;
        default:
          return {};
      }
    }
  }

  // Vrai si ce déclarateur est celui d'une fonction (un déclarateur de fonction au bout de sa
  // chaîne de pointeurs et de parenthèses).
  bool declareUneFonction(TSNode d) const {
    // Unlike nomDuDeclarateur this stops at arrays and at a bare identifier: "*f(void)" is
    // accepted, "x" and "t[3]" are not.
    for (;;) {
      switch (grammaire_.nature(d)) {
        case Nature::DeclarateurDeFonction:
          return true;
        case Nature::DeclarateurDePointeur:
        case Nature::Extension:
          d = ts_node_child_by_field_id(d, grammaire_.champDeclarateur);
          break;
        case Nature::DeclarateurEntreParentheses:
          d = ts_node_named_child(d, 0);
          break;
        default:
          return false;
      }
      if (ts_node_is_null(d)) return false;
    }
  }

  void ouvrirFonction(std::string nom, std::uint64_t premiere, std::uint64_t derniere,
                      bool entiere) {
    Fonction f;
    f.nom = std::move(nom);
    f.fichier = fichier_;
    f.premiere = premiere;
    f.derniere = derniere;
    f.entiere = entiere;
    // Registered on opening, so functions are listed in the order they begin, an enclosing one
    // before those nested in it. Node and record ranges are filled in by fermerFonction.
    sortie_.fonctions.push_back(std::move(f));
    // Buffers of closed functions are reused; a new one is made just when none is spare.
    if (libres_.empty()) libres_.push_back(std::make_unique<EnCours>());
    enCours_.push_back(std::move(libres_.back()));
    libres_.pop_back();
    courante().fonction = sortie_.fonctions.size() - 1;
  }

  void fermerFonction() {
    EnCours& e = courante();
    Fonction& f = sortie_.fonctions[e.fonction];
    // Nodes are appended in one block at closing time, so each function's range is contiguous. A
    // nested function closes first and its block therefore precedes that of the enclosing one.
    f.premierNoeud = sortie_.noeuds.size();
    f.noeuds = e.noeuds.size();
    sortie_.noeuds.insert(sortie_.noeuds.end(), e.noeuds.begin(), e.noeuds.end());
    f.premierReleve = sortie_.tousLesReleves.size();
    f.nbReleves = e.releves.size();
    sortie_.tousLesReleves.insert(sortie_.tousLesReleves.end(), e.releves.begin(), e.releves.end());
    e.noeuds.clear();
    e.releves.clear();
    // Swapping with a fresh map also gives back the bucket array, which clear() would usually keep
    // from the largest function seen.
    std::unordered_map<std::string_view, std::uint32_t>().swap(e.noms);
    libres_.push_back(std::move(enCours_.back()));
    enCours_.pop_back();
  }

  std::size_t emettre(Nature nature, Variante variante = Variante::Aucune) {
    EnCours& e = courante();
    // Starts as a leaf, with size 1 and no name; sortir corrects the size of nodes that have
    // children. An index is returned because the next push_back may move the nodes.
    e.noeuds.push_back(Noeud{nature, variante, 1, 0});
    return e.noeuds.size() - 1;
  }

  void relever(Espece espece, TSNode n, std::string_view texte) {
    Releve r;
    r.espece = espece;
    r.ligne = premiereLigne(n);
    // The text is copied into one shared string and found again by offset and length: "count"
    // added after 100 characters gives offset 100 and length 5.
    r.debut = sortie_.textes.size();
    r.longueur = texte.size();
    sortie_.textes.append(texte);
    courante().releves.push_back(r);
  }

  // Les fonctions reprises des enfants d'une erreur hors de toute fonction : un déclarateur
  // de fonction suivi de `{`, avec les types qui le précèdent, jusqu'à la reprise suivante,
  // la définition d'une fonction ou la fin de l'erreur.
  void preparerReprises(TSNode erreur, Cadre& cadre) {
    // Starts as an empty range, which also remains the answer on the early return below.
    cadre.reprises = cadre.repriseSuivante = cadre.reprisesFin = reprises_.size();
    TSTreeCursor c = ts_tree_cursor_new(erreur);
    if (!ts_tree_cursor_goto_first_child(&c)) {
      ts_tree_cursor_delete(&c);
      return;
    }
    bool ouverte = false;
    // Rank of the first child in the current run of types, or -1 when there is no run.
    std::int64_t debutDesTypes = -1;
    std::uint64_t premiereDesTypes = 0, derniereAvantLesTypes = 0;
    // Rank where a possible function would start, or -1; an opening brace as the next counted
    // child confirms it.
    std::int64_t candidat = -1;
    TSNode declarateur{};
    std::uint64_t premiereDuCandidat = 0, derniereAvantLeCandidat = 0, derniere = 0;
    const auto fermer = [&](std::uint32_t fin, std::uint64_t derniereLigne) {
      if (!ouverte) return;
      reprises_.back().fin = fin;
      reprises_.back().derniere = derniereLigne;
      ouverte = false;
    };
    std::uint32_t k = 0;
    do {
      const TSNode n = ts_tree_cursor_current_node(&c);
      // Missing and ignored nodes have no effect on the search, so a comment between the
      // declarator and its brace does not break the match.
      const bool compte = !ts_node_is_missing(n) && grammaire_.symbole(n).role != Role::Ignorer;
      const bool nomme = ts_node_is_named(n);
      const Symbole y = grammaire_.symbole(n);
      // Take children int, f(), {, x;, static, g(), { at ranks 0 to 6. The first brace opens a
      // recovery at 0. The second closes it at 4, not at 6, so that "static" belongs to g, and
      // opens another at 4.
      if (compte && candidat >= 0 && !nomme && y.accolade) {
        fermer(static_cast<std::uint32_t>(candidat), derniereAvantLeCandidat);
        Reprise r;
        r.debut = static_cast<std::uint32_t>(candidat);
        r.declarateur = declarateur;
        r.premiere = premiereDuCandidat;
        reprises_.push_back(r);
        ouverte = true;
      }
      if (compte) {
        // Forgotten at each counted child, so a declarator followed by something other than a
        // brace, such as a prototype, starts nothing.
        const std::int64_t etaitCandidat = candidat;
        candidat = -1;
        const Nature nature = nomme ? y.nature : Nature::Autre;
        if (nature == Nature::Fonction) {
          // A definition that tree-sitter did parse opens its own function, so the recovery under
          // way stops just before it.
          fermer(k, derniere);
          debutDesTypes = -1;
        } else if (nomme && estUnType(nature)) {
          if (debutDesTypes < 0) {
            debutDesTypes = k;
            premiereDesTypes = premiereLigne(n);
            derniereAvantLesTypes = derniere;
          }
        } else if (nomme && declareUneFonction(n)) {
          candidat = debutDesTypes >= 0 ? debutDesTypes : k;
          premiereDuCandidat = debutDesTypes >= 0 ? premiereDesTypes : premiereLigne(n);
          derniereAvantLeCandidat = debutDesTypes >= 0 ? derniereAvantLesTypes : derniere;
          declarateur = n;
          debutDesTypes = -1;
        } else if (nomme || (etaitCandidat < 0 && y.variante != Variante::Fois)) {
          debutDesTypes = -1;
        }
        // Last line reached by the children before the next one. Parsed definitions are left out
        // because they do not belong to a recovery.
        if (nature != Nature::Fonction) derniere = derniereLigne(n);
      }
      // Advances for skipped children too; otherwise the ranks would drift from those of
      // avantEnfant.
      ++k;
    } while (ts_tree_cursor_goto_next_sibling(&c));
    fermer(k, derniere);
    ts_tree_cursor_delete(&c);
    cadre.reprisesFin = reprises_.size();
  }

  // Avant chaque enfant d'une erreur qui a des reprises : ouvre ou ferme la fonction reprise.
  void avantEnfant(Cadre& parent) {
    const std::uint32_t k = parent.enfant++;
    if (parent.reprises == parent.reprisesFin) return;
    // Closing comes before opening: when one recovery ends at the rank where the next starts, both
    // happen on the same child, in that order.
    if (parent.reprend && reprises_[parent.repriseSuivante - 1].fin == k) {
      terminerReprise(parent);
    }
    if (parent.repriseSuivante < parent.reprisesFin &&
        reprises_[parent.repriseSuivante].debut == k) {
      const Reprise& r = reprises_[parent.repriseSuivante++];
      // The last argument marks the function as not whole, since it was rebuilt from a syntax
      // error.
      ouvrirFonction(nomDuDeclarateur(r.declarateur), r.premiere, r.derniere, false);
      // No definition node exists in the tree for it, so a root is added at index 0 to give it the
      // same shape as a parsed function. terminerReprise sets its size to the full node count.
      emettre(Nature::Fonction);
      parent.reprend = true;
    }
  }

  void terminerReprise(Cadre& parent) {
    courante().noeuds[0].taille = static_cast<std::uint32_t>(courante().noeuds.size());
    fermerFonction();
    parent.reprend = false;
  }

  // Entre dans un nœud ; vrai s'il faut visiter ses enfants (alors un cadre est empilé).
  bool entrer(TSNode n) {
    // Points into cadres_, so it must not be used after the push_back calls further down.
    Cadre* parent = cadres_.empty() ? nullptr : &cadres_.back();
    // Runs before any early return, because even tokens and missing nodes count in the child rank.
    if (parent != nullptr) avantEnfant(*parent);
    if (ts_node_is_missing(n)) return false;
    const Symbole y = grammaire_.symbole(n);
    if (!ts_node_is_named(n)) {
      if (parent == nullptr || !dansUneFonction()) return false;
      if (parent->emis && prendVariante(parent->nature) && y.variante != Variante::Aucune) {
        Noeud& p = courante().noeuds[parent->indice];
        Variante v = y.variante;
        // The tokens are shared with multiplication and bitwise and; under a pointer expression
        // "*p" becomes Dereference and "&p" Adresse.
        if (parent->nature == Nature::Pointeur) {
          v = v == Variante::Fois    ? Variante::Dereference
              : v == Variante::EtBit ? Variante::Adresse
                                     : v;
        } else if (parent->nature == Nature::MiseAJour && !parent->nommeVu) {
          v = v == Variante::IncrementApres   ? Variante::IncrementAvant
              : v == Variante::DecrementApres ? Variante::DecrementAvant
                                              : v;
        }
        // The first token wins, so "unsigned long" is recorded as NonSigne.
        if (p.variante == Variante::Aucune) p.variante = v;
      } else if (parent->erreur && y.motDansLesErreurs) {
        emettre(y.mot);
      }
      return false;
    }
    if (y.role == Role::Ignorer) return false;
    // Must be read before nommeVu is set on the next line. In "f(x)" it holds for f alone; in
    // "p->f(x)" the first named child is the field access, so f is recorded as a field and not as
    // a call.
    const bool appele =
        parent != nullptr && parent->emis && parent->nature == Nature::Appel && !parent->nommeVu;
    if (parent != nullptr) parent->nommeVu = true;

    Cadre cadre;
    cadre.nature = y.nature;
    cadre.erreur = y.nature == Nature::Erreur;
    if (y.nature == Nature::Fonction) {
      const TSNode d = ts_node_child_by_field_id(n, grammaire_.champDeclarateur);
      // Opened before the node is emitted, so the definition becomes node 0 of its own function,
      // even when it lies inside another one.
      ouvrirFonction(nomDuDeclarateur(d), premiereLigne(n), derniereLigne(n),
                     !ts_node_has_error(n));
      cadre.fonction = true;
    } else if (!dansUneFonction()) {
      // Outside a function nothing is emitted and the walk simply goes down; an error met here has
      // its recoveries prepared before its children are visited.
      if (cadre.erreur) preparerReprises(n, cadre);
      cadres_.push_back(cadre);
      return true;
    }
    // Dans une fonction : un nœud.
    Variante v = Variante::Aucune;
    if (y.nature == Nature::TypeDeBase) v = typeDeBase(texteDe(n));
    cadre.indice = emettre(y.nature, v);
    cadre.emis = true;
    switch (y.role) {
      case Role::Litteral: {
        const Espece e = y.nature == Nature::Nombre   ? Espece::Nombre
                         : y.nature == Nature::Chaine ? Espece::Chaine
                                                      : Espece::Caractere;
        // The full source text, quotes included, is recorded and the children are not visited.
        relever(e, n, texteDe(n));
        return false;
      }
      case Role::Nom: {
        const std::string_view nom = texteDe(n);
        EnCours& e = courante();
        // Names are numbered by first appearance in the function: "a = b + a" gives 1, 2, 1.
        // Renaming variables consistently thus leaves the tree unchanged. Variables, fields, types
        // and labels share the numbering.
        e.noeuds[cadre.indice].nom =
            e.noms.try_emplace(nom, static_cast<std::uint32_t>(e.noms.size() + 1)).first->second;
        if (y.nature == Nature::NomDeChamp) relever(Espece::Champ, n, nom);
        if (y.nature == Nature::Identificateur && appele) relever(Espece::Appel, n, nom);
        return false;
      }
      case Role::Feuille:
        return false;
      default:
        cadres_.push_back(cadre);
        return true;
    }
  }

  // Sort du nœud du cadre du dessus.
  void sortir() {
    Cadre cadre = cadres_.back();
    cadres_.pop_back();
    // A recovery that runs to the end of the error has no later child to close it in avantEnfant,
    // so it is closed here.
    if (cadre.reprend) terminerReprise(cadre);
    // Works as a stack: recoveries of inner errors were added later and are already gone, so
    // cutting back to this frame's start removes just its own.
    reprises_.resize(cadre.reprises == cadre.reprisesFin ? reprises_.size() : cadre.reprises);
    if (cadre.emis) {
      EnCours& e = courante();
      // Size of the subtree, itself included: a node at index 10 with 15 nodes now in the list has
      // size 5, and index + size leads past its descendants.
      e.noeuds[cadre.indice].taille = static_cast<std::uint32_t>(e.noeuds.size() - cadre.indice);
    }
    // Has to follow the size update, since closing empties the node list.
    if (cadre.fonction) fermerFonction();
  }

  const Grammaire& grammaire_;
  ArbresDesFonctions& sortie_;
  std::string_view texte_;
  std::size_t fichier_;
  Segment segment_;
  std::vector<Cadre> cadres_;
  std::vector<Reprise> reprises_;
  // Open functions form a stack with the innermost last; libres_ keeps emptied buffers for the
  // next opening.
  std::vector<std::unique_ptr<EnCours>> enCours_, libres_;
};

}  // namespace

struct AnalyseurC::Etat {
  // Built once per AnalyseurC and reused for each text. Since parsing changes the parser's state,
  // one object must not serve two threads at once.
  Grammaire grammaire;
  Delai delai;
};

AnalyseurC::AnalyseurC(Delai delai) : etat_(std::make_unique<Etat>()) {
  etat_->delai = delai;
}
// Defined here, where Etat is a complete type, because destroying the owned pointer requires it.
AnalyseurC::~AnalyseurC() = default;

ArbresDesFonctions AnalyseurC::analyser(const std::vector<std::string_view>& textes) {
  ArbresDesFonctions sortie;
  // One count of unread bytes per text, in the order of the input.
  sortie.ignores.assign(textes.size(), 0);
  for (std::size_t f = 0; f < textes.size(); ++f) {
    const std::string_view texte = textes[f];
    const double debut = tempsDuFil();
    // The allowance grows with length: if the fixed part were 1000000 and the rate 2, a text of
    // 500000 bytes would get 2 s.
    const double budget = etat_->delai.fixeEnMicrosecondes +
                          etat_->delai.parOctetEnMicrosecondes * static_cast<double>(texte.size());
    bool arrete = false;
    for (const Segment& s : segmenter(texte)) {
      const std::string_view morceau = texte.substr(s.debut, s.fin - s.debut);
      // If octetsParEtranger were 100, a segment of 1000 bytes would be read with 10 control bytes
      // and skipped with 11. Such a skip concerns that segment alone, whereas running out of time
      // stops the rest of the text.
      const std::size_t etrangers =
          static_cast<std::size_t>(std::count_if(morceau.begin(), morceau.end(), [](char c) {
            return controle(static_cast<unsigned char>(c));
          }));
      const double passe = tempsDuFil() - debut;
      if (arrete || etrangers * octetsParEtranger > morceau.size() || passe >= budget) {
        // Once set it stays set for this text: later segments are still visited, but just to add
        // their size to ignores.
        arrete = arrete || passe >= budget;
        sortie.ignores[f] += morceau.size();
        continue;
      }
      // Le délai de tree-sitter se compte à l'horloge, pas en temps de calcul : le temps qui
      // reste, arrondi à la seconde au-dessus, car le tree-sitter de Debian ajoute mal à l'heure
      // un délai qui n'est pas un nombre entier de secondes (il peut l'arrêter dès le
      // changement de seconde suivant).
      const auto reste = static_cast<std::uint64_t>(budget - passe);
      // A remainder of 2300000 becomes 3000000. The exact budget is compared again in CPU time
      // before the next segment.
      ts_parser_set_timeout_micros(etat_->grammaire.analyseur,
                                   (reste + 999'999) / 1'000'000 * 1'000'000);
      TSTree* arbre = ts_parser_parse_string(etat_->grammaire.analyseur, nullptr, morceau.data(),
                                             static_cast<std::uint32_t>(morceau.size()));
      if (arbre == nullptr) {
        // After a timeout the parser would resume the interrupted parse on its next call; the
        // reset makes it start afresh on the next text.
        ts_parser_reset(etat_->grammaire.analyseur);
        arrete = true;
        sortie.ignores[f] += morceau.size();
        continue;
      }
      // Nodes refer to the tree's memory, so the reading must be finished before the tree is
      // deleted. What is kept has been copied into sortie by then.
      Lecture(etat_->grammaire, sortie, texte, f, s).lire(ts_tree_root_node(arbre));
      ts_tree_delete(arbre);
    }
  }
  return sortie;
}

ArbresDesFonctions arbresDesFonctions(const std::vector<std::string_view>& textes) {
  // Builds the grammar tables and a parser for this one call; with repeated calls, keeping an
  // AnalyseurC avoids that cost.
  return AnalyseurC().analyser(textes);
}

}  // namespace plagiat
