// Les noms que donne une plateforme de cours (Moodle) aux rendus d'un devoir qu'elle exporte :
// un dossier "NOM_IDENTIFIANT_assignsubmission_TYPE_" par étudiant et par type de rendu
// (file pour les fichiers déposés, onlinetext pour le texte en ligne...), ou, dans un export
// sans dossiers, un fichier "NOM_IDENTIFIANT_assignsubmission_TYPE_FICHIER".
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace plagiat {

// Ce que dit un tel nom : l'étudiant, son identifiant (des chiffres) et le nom du fichier
// qui suit ("" pour un dossier).
struct NomDePlateforme {
  std::string nom;
  std::string identifiant;
  std::string fichier;
};

// Le nom de plateforme que porte `entree`, s'il en est un.
std::optional<NomDePlateforme> lireNomDePlateforme(std::string_view entree);

}  // namespace plagiat
