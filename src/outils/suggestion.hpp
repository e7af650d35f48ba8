// L'option connue la plus proche d'une option mal tapée, pour la proposer à l'utilisateur.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace plagiat {

// Le nombre d'insertions, de suppressions, de remplacements d'un octet et d'échanges de deux
// octets voisins qui mènent de `a` à `b`.
std::size_t distanceDEdition(std::string_view a, std::string_view b);

// L'option de `connues` que l'utilisateur voulait sans doute taper au lieu de `donnee` (sans
// sa valeur après "=") : celle qu'elle commence, ou la plus proche à deux fautes de frappe au
// plus (à un tiers de sa longueur pour les longues) ; "" si aucune ne s'en approche.
std::string optionProche(std::string_view donnee, std::initializer_list<std::string_view> connues);

// Le message d'erreur : "option inconnue : --fromat (vouliez-vous dire --format ?)", avec
// `quoi` = "option" ; sans la parenthèse si aucune des `connues` ne s'en approche.
std::string inconnue(std::string_view quoi, std::string_view donnee,
                     std::initializer_list<std::string_view> connues);

}  // namespace plagiat
