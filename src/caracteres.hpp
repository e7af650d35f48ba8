// Des octets quelconques lus comme des caractères : l'UTF-8 valide reconnu, un octet qui n'en
// est pas lu dans un codage d'avant l'UTF-8 (Windows-1252, ou CP437 pour les noms d'un zip),
// et une ligne sûre pour un terminal. Sans entrée ni sortie : la lecture des classes s'en sert
// pour nommer ce qu'elle trouve et dire ce qu'elle écarte, les sorties pour l'écrire.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace plagiat {

// Longueur de la suite UTF-8 valide qui commence en `i`, ou 0.
std::size_t longueurUtf8(std::string_view s, std::size_t i);

// Ajoute à `t` le caractère `c` (au plus U+FFFF) en UTF-8.
void ajouterUtf8(std::string& t, char32_t c);

// Le caractère que désigne l'octet `o` en Windows-1252 (un sur-ensemble de Latin-1 pour
// l'affichage) ; les cinq octets qu'il n'attribue pas restent ceux de Latin-1, des contrôles.
char32_t caractereWindows1252(unsigned char o);

// Le caractère que désigne l'octet `o` dans la page de code 437 (celle des noms d'un zip qui ne
// se dit pas en UTF-8) ; en deçà de 0x80, l'ASCII.
char32_t caractereCp437(unsigned char o);

// Le codage dans lequel lire un nom qui n'est pas de l'UTF-8 valide.
enum class CodageDesNoms { Windows1252, Cp437 };

// Un nom en UTF-8 valide : ses suites UTF-8 valides telles quelles, chacun de ses autres octets
// lu comme un caractère de `codage`. Deux noms d'octets différents restent différents, sauf
// quand l'un est de l'UTF-8 que l'autre donne une fois lu.
std::string nomEnUtf8(std::string_view octets, CodageDesNoms codage);

// Des octets pour une ligne de la sortie texte ou de l'erreur standard : l'UTF-8 valide tel
// quel, tout autre octet lu comme un caractère Windows-1252 ; la barre oblique inverse doublée,
// les caractères de contrôle écrits \n, \r, \t ou \xHH, pour qu'un nom ne puisse couper ou
// forger une ligne, ni commander le terminal.
std::string texteLisible(std::string_view octets);

// "4 005" : un entier à la française, les milliers séparés par une espace fine insécable
// (U+202F), pour ce que lit l'enseignant (messages, sorties texte et HTML).
std::string entierLu(unsigned long long n);

// "de Bob", "d'Arthur", "d'Éléonore" : la préposition devant un nom, élidée devant une voyelle.
std::string deNom(std::string_view nom);

}  // namespace plagiat
