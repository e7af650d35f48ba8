// La vérification d'une archive, où qu'elle soit gardée : ce que son stockage voit de lui-même,
// puis chaque soumission refaite par les règles de la classe (archivage.hpp) depuis ses
// sources, son flux, ses empreintes vannées et les fréquences de ses k-grammes comparés à ce
// que l'archive en garde.
#pragma once
#include <string>
#include <vector>

#include "classe/passe/archive.hpp"

namespace plagiat {

// Les défauts de l'archive, un par ligne en français ; vide si elle est saine. Elle est lue
// figée le temps de la vérification.
std::vector<std::string> verifier(ArchivePassee& archive);

}  // namespace plagiat
