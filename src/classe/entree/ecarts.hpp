// Ce que la lecture d'une classe laisse de côté, que les sorties nomment : un fichier d'archive
// qui n'est pas lu, une soumission écartée.
#pragma once
#include <string>

namespace plagiat {

// Un fichier d'archive qui n'est pas lu, et pourquoi : pas une source C, un lien, un chemin
// qui sortirait de l'archive, une archive trop profonde. `soumission` est vide hors de toute
// soumission (à la racine de l'archive d'une classe).
struct MisDeCote {
  std::string soumission;
  std::string fichier;
  std::string raison;
};

// Une soumission écartée et pourquoi.
struct Ecartee {
  std::string nom;
  std::string raison;
  std::string identifiant = {};
};

}  // namespace plagiat
