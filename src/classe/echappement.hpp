// Des octets quelconques (noms, sources des étudiants) mis sous une forme sûre pour chaque
// sortie : texte d'une page HTML, chaîne et nombre JSON, champ CSV. L'UTF-8 invalide y devient
// U+FFFD.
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

// Un champ CSV : tel quel, ou entre guillemets (doublés) s'il contient une virgule, un
// guillemet ou une fin de ligne.
std::string champCsv(std::string_view v);

// Un nombre JSON à six chiffres significatifs ; null s'il n'est pas fini.
std::string nombreJson(double v);

}  // namespace plagiat
