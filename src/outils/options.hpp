// Les valeurs d'option que partagent plagiat-classe et plagiat-archive, lues avec leurs règles
// et leurs messages : une taille de soumission en millions d'octets, un nombre de fils.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace plagiat {

// --taille-max MO : de 1 à 1 000 000 millions d'octets, rendus en octets.
std::optional<std::size_t> lireTailleMax(std::string_view valeur, std::string& erreur);

// -j N : de 1 à 1024 fils.
std::optional<unsigned> lireFils(std::string_view valeur, std::string& erreur);

}  // namespace plagiat
