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

// --seuil S, rendu de 0 à 1 : un pourcentage ("80", "80 %", "80%", "72,5"), ou comme avant un
// nombre de 0 à 1 ("0.8"). Sans "%", un nombre de 0 à 1 est une part (1 est 100 %), un nombre
// de plus de 1 jusqu'à 100 un pourcentage ; avec "%", toujours un pourcentage. Rien s'il n'est
// ni l'un ni l'autre.
std::optional<double> lireSeuil(std::string_view valeur);

// -j N : de 1 à 1024 fils.
std::optional<unsigned> lireFils(std::string_view valeur, std::string& erreur);

}  // namespace plagiat
