// Les fonctions d'une soumission et l'arbre syntaxique de chacune, lus par la grammaire C de
// tree-sitter, qui lit aussi le code qui ne compile pas : en-têtes du cours absents, macros
// inconnues, fonction à moitié écrite, octets qui ne sont pas de l'UTF-8.
//
//   ArbresDesFonctions a = arbresDesFonctions({texte1, texte2});
//   for (const Fonction& f : a.fonctions)
//     a.arbre(f)      les nœuds de f en préordre : f.nom, f.fichier, f.premiere, f.derniere
//     a.releves(f)    ses littéraux, noms appelés et noms de champs, a.texte(r) leur texte
//
// Un nœud ne dit que sa nature (et son opérateur ou son mot) : les noms et les littéraux n'y
// sont que par leur nature, leur texte est dans les relevés. Le temps et la mémoire sont
// linéaires dans la taille des textes ; bornes ci-dessous.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plagiat {

// Ce qu'écrit un nœud. Les valeurs sont celles du système, non de la grammaire : elles ne
// changent pas avec sa version.
// clang-format off
enum class Nature : std::uint8_t {
  Autre,     // un nœud que rien d'autre ici ne dit
  Erreur,    // ce que l'analyse n'a pas pu lire
  Fonction,  // la racine de l'arbre d'une fonction
  // Déclarations et types.
  Declaration, DefinitionDeType, Parametres, Parametre, ParametreVariadique,
  DeclarateurDeFonction, DeclarateurDePointeur, DeclarateurDeTableau,
  DeclarateurEntreParentheses, DeclarateurInitialise, ListeDInitialisation,
  PaireDInitialisation, DesignateurDeChamp, DesignateurDIndice, Structure, Union,
  Enumeration, ListeDeChamps, DeclarationDeChamp, ChampDeBits, ListeDEnumeres, Enumere,
  TypeDeBase, TypeDimensionne, Stockage, Qualificatif, DescripteurDeType, TypeDeMacro,
  Extension,  // attributs, assembleur, modificateurs propres à un compilateur
  // Instructions.
  Compose, InstructionExpression, Si, Sinon, TantQue, Faire, Pour, Selon, Cas, Retour,
  Rupture, Continuer, AllerA, Etiquetee,
  // Expressions.
  Affectation, Binaire, Unaire, MiseAJour, Pointeur, Appel, Arguments, Conditionnelle,
  Virgule, Conversion, Taille, Alignement, PositionDeChamp, Generique, LitteralCompose,
  AccesAuChamp, Indice, Parentheses,
  // Feuilles : noms et littéraux.
  Identificateur, NomDeChamp, NomDeType, NomDEtiquette, Nombre, Chaine, Chaines, Caractere,
  Vrai, Faux, Nul,
  // Préprocesseur.
  Inclusion, Definition, DefinitionDeMacro, ParametresDeMacro, Directive, TexteDeMacro,
  SiPre, SinonPre, Defini,
};
// clang-format on

// L'opérateur d'une expression, le type de base, le mot d'un stockage ou d'un qualificatif.
// Une affectation composée prend l'opérateur de son calcul (+= : Plus), `=` aucun.
// clang-format off
enum class Variante : std::uint8_t {
  Aucune,
  Plus, Moins, Fois, Divise, Modulo, DecaleAGauche, DecaleADroite, EtBit, OuBit, OuExclusif,
  NonBit, Et, Ou, Non, Egal, Different, Inferieur, InferieurOuEgal, Superieur,
  SuperieurOuEgal, IncrementAvant, IncrementApres, DecrementAvant, DecrementApres,
  Dereference, Adresse, Point, Fleche,
  Vide, Caractere, Court, Entier, Long, Flottant, Double, Booleen, Taille, AutreType, Signe,
  NonSigne,
  Statique, Externe, Registre, Automatique, EnLigne, Constant, Volatil, Restreint, Atomique,
  Defaut,  // le cas `default` d'un switch
};
// clang-format on

// Un nœud de l'arbre d'une fonction, en préordre : ses enfants le suivent, et `taille` compte
// les nœuds de son sous-arbre, lui compris. `nom` est, pour un nom (identificateur, champ,
// type, étiquette), le rang de ce nom parmi ceux de la fonction dans l'ordre où ils y
// paraissent (1, 2…) : deux nœuds ont le même rang si et seulement s'ils ont le même texte.
struct Noeud {
  Nature nature = Nature::Autre;
  Variante variante = Variante::Aucune;
  std::uint32_t taille = 1;
  std::uint32_t nom = 0;
};

// Ce que l'arbre ne garde que par sa nature : un littéral (son texte tel quel dans la source,
// guillemets compris), le nom d'une fonction appelée, un nom de champ.
enum class Espece : std::uint8_t { Nombre, Chaine, Caractere, Appel, Champ };
struct Releve {
  Espece espece = Espece::Nombre;
  std::uint64_t ligne = 0;
  std::size_t debut = 0, longueur = 0;  // dans ArbresDesFonctions::textes
};

// Une fonction : son nom (vide si son déclarateur n'en donne pas), son fichier (son rang dans
// les textes donnés), ses première et dernière lignes (la première d'un texte est 1), et si
// elle est entière (sans erreur ni manque : une fonction à moitié écrite ne l'est pas).
// Une fonction définie dans une autre est une fonction à part, retirée de l'arbre de l'autre.
struct Fonction {
  std::string nom;
  std::size_t fichier = 0;
  std::uint64_t premiere = 0, derniere = 0;
  bool entiere = true;
  std::size_t premierNoeud = 0, noeuds = 0;
  std::size_t premierReleve = 0, nbReleves = 0;
};

// Les fonctions de tous les fichiers, dans l'ordre des fichiers puis de leur début, leurs
// nœuds et leurs relevés bout à bout. `ignores` dit, par fichier, combien de ses octets n'ont
// pas été lus (voir les bornes).
struct ArbresDesFonctions {
  std::vector<Fonction> fonctions;
  std::vector<Noeud> noeuds;
  std::vector<Releve> tousLesReleves;
  std::string textes;
  std::vector<std::size_t> ignores;

  std::span<const Noeud> arbre(const Fonction& f) const {
    return std::span(noeuds).subspan(f.premierNoeud, f.noeuds);
  }
  std::span<const Releve> releves(const Fonction& f) const {
    return std::span(tousLesReleves).subspan(f.premierReleve, f.nbReleves);
  }
  std::string_view texte(const Releve& r) const {
    return std::string_view(textes).substr(r.debut, r.longueur);
  }
};

// Les bornes. Un texte est lu par segments, chacun d'un seul tenant : un segment finit à la
// première fin de ligne au niveau du fichier (hors accolades et #if, après `}`, `;` ou une
// directive) passé segmentVise octets, sinon à la dernière fin de ligne avant segmentMax
// octets, ou à segmentMax. Un texte de moins de segmentVise octets est lu en entier ; une
// fonction plus longue que segmentMax est coupée (sa première partie reste, à moitié écrite).
// Le tree-sitter de Debian casse sur un arbre de plus de 65 535 niveaux (imbrications, longue
// suite de virgules), qu'un segment ne peut pas atteindre.
// La mémoire de la lecture est celle d'un segment (quelques Mo), plus ce qu'elle produit :
// de 5 à 10 octets par octet de code ordinaire.
// Un segment où plus d'un octet sur octetsParEtranger est un contrôle (NUL, DEL, < 0x20 hors
// blancs) n'est pas lu : c'est du binaire. La lecture d'un texte prend au plus le temps que
// lui donne son Delai en temps de calcul, plus une seconde à l'horloge (du code ordinaire en
// prend six fois moins) ; passé ce temps, le reste du texte n'est pas lu. Ce temps est le seul
// qui dépende de la machine.
constexpr std::size_t segmentVise = 16 * 1024;
constexpr std::size_t segmentMax = 32 * 1024;
constexpr std::size_t octetsParEtranger = 64;
struct Delai {
  double fixeEnMicrosecondes = 50'000;
  double parOctetEnMicrosecondes = 2;
};

// Un analyseur sert à un fil à la fois, autant de fois qu'on veut.
class AnalyseurC {
 public:
  explicit AnalyseurC(Delai delai = {});
  ~AnalyseurC();
  AnalyseurC(const AnalyseurC&) = delete;
  AnalyseurC& operator=(const AnalyseurC&) = delete;
  ArbresDesFonctions analyser(const std::vector<std::string_view>& textes);

 private:
  struct Etat;
  std::unique_ptr<Etat> etat_;
};

// La même chose par un analyseur fait pour l'appel.
ArbresDesFonctions arbresDesFonctions(const std::vector<std::string_view>& textes);

}  // namespace plagiat
