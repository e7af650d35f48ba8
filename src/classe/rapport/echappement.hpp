// Des octets quelconques (noms, sources des étudiants) mis sous une forme sûre pour chaque
// sortie : texte d'une page HTML, chaîne et nombre JSON, champ CSV, ligne de la sortie texte.
// Toutes sont de l'UTF-8 valide : l'UTF-8 invalide devient U+FFFD, sauf dans la sortie texte
// qui le lit comme du Windows-1252 (un nom de fichier venu de Windows reste lisible).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace plagiat {

// Longueur de la suite UTF-8 valide qui commence en `i`, ou 0.
std::size_t longueurUtf8(std::string_view s, std::size_t i);

// Du texte pour une page : les caractères spéciaux du HTML échappés, l'UTF-8 invalide
// remplacé par U+FFFD.
std::string echapperHtml(std::string_view s);

// Une chaîne JSON de ces octets, entre guillemets : l'UTF-8 invalide devient U+FFFD, et
// "<", ">", "&" sont échappés pour pouvoir se placer dans une page.
void ajouterChaineJson(std::string& sortie, std::string_view octets);

// Un champ CSV de texte : l'UTF-8 invalide remplacé par U+FFFD ; une apostrophe devant "=",
// "+", "-", "@", une tabulation ou un retour chariot (un tableur en ferait une formule) au
// début du champ et après chaque ",", ";", tabulation ou fin de ligne du champ (un tableur qui
// coupe à un autre séparateur y commence une cellule), et devant un guillemet après l'un
// d'eux ; entre guillemets (doublés) s'il contient une virgule, un guillemet ou une fin de
// ligne.
std::string champCsv(std::string_view v);

// Un nombre JSON à six chiffres significatifs ; null s'il n'est pas fini.
std::string nombreJson(double v);
// Le même dans un champ CSV ; vide s'il n'est pas fini.
std::string nombreCsv(double v);

// Des octets pour une ligne de la sortie texte : l'UTF-8 valide tel quel, tout autre octet lu
// comme un caractère Windows-1252 ; la barre oblique inverse doublée, les caractères de
// contrôle écrits \n, \r, \t ou \xHH, pour qu'un nom ne puisse couper ou forger une ligne.
std::string texteLisible(std::string_view octets);

// Le caractère que désigne l'octet `o` en Windows-1252 (un sur-ensemble de Latin-1 pour
// l'affichage) ; les cinq octets qu'il n'attribue pas restent ceux de Latin-1, des contrôles.
char32_t caractereWindows1252(unsigned char o);

// Un texte source prêt à montrer : tel quel s'il est de l'UTF-8 valide, sinon chacun de ses
// octets lu comme un caractère Windows-1252 (`windows1252` le dit). Le résultat est toujours de
// l'UTF-8 valide et n'a perdu aucun caractère.
struct TexteMontre {
  std::string texte;
  bool windows1252 = false;
};
TexteMontre texteMontre(std::string_view octets);

}  // namespace plagiat
