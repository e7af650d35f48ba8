// Les sources et les flux gardés dans une archive, compressés avec zstd : chaque bloc compressé
// dit sa taille et porte une somme de contrôle, qu'une décompression vérifie.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace plagiat {

// Les octets compressés de `octets`.
std::string compresser(std::string_view octets);

// Les octets d'origine, ou rien si `compresses` n'est pas un bloc entier de compresser() ou que
// sa somme de contrôle ne correspond pas.
std::optional<std::string> decompresser(std::string_view compresses);

}  // namespace plagiat
