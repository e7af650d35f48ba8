// Des octets quelconques (noms, sources des étudiants) mis sous une forme sûre pour chaque
// sortie : texte d'une page HTML, chaîne et nombre JSON, champ CSV, ligne de la sortie texte.
// Toutes sont de l'UTF-8 valide : l'UTF-8 invalide devient U+FFFD, sauf dans la sortie texte
// qui le lit comme du Windows-1252 (un nom de fichier venu de Windows reste lisible). La ligne
// de la sortie texte (texteLisible) est celle de l'erreur standard : elle est dans
// caracteres.hpp, que la lecture des classes partage.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "caracteres.hpp"

namespace plagiat {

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

// Un texte source prêt à montrer : tel quel s'il est de l'UTF-8 valide, sinon chacun de ses
// octets lu comme un caractère Windows-1252 (`windows1252` le dit). Le résultat est toujours de
// l'UTF-8 valide et n'a perdu aucun caractère.
struct TexteMontre {
  std::string texte;
  bool windows1252 = false;
};
TexteMontre texteMontre(std::string_view octets);

}  // namespace plagiat
