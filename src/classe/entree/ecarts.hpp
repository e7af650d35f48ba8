// Ce que la lecture d'une classe laisse de côté, que les sorties nomment : un fichier d'archive
// qui n'est pas lu, une soumission écartée.
#pragma once
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace plagiat {

// Un fichier d'archive qui n'est pas lu, et pourquoi : pas une source C, un lien, un chemin
// qui sortirait de l'archive, une archive trop profonde. `soumission` est vide hors de toute
// soumission (à la racine de l'archive d'une classe).
struct MisDeCote {
  std::string soumission;
  std::string fichier;
  std::string raison;
};

// Le genre d'un fichier mis de côté que donne tout export de plateforme ou tout dépôt (le texte
// en ligne, un PDF, un autre fichier qui n'est pas du C, les métadonnées de macOS) : les outils
// le résument d'une ligne par genre, au singulier ou au pluriel. Vides pour les autres (un lien,
// un chemin qui sort d'une archive, un nom en double...), qui se disent chacun.
struct GenreCourant {
  std::string_view un;
  std::string_view plusieurs;
  bool courant() const { return !un.empty(); }
};
inline GenreCourant genreCourant(const MisDeCote& m) {
  std::string nom = m.fichier.substr(m.fichier.rfind('/') + 1);
  std::transform(nom.begin(), nom.end(), nom.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (m.raison == "métadonnées de macOS, ignorées") {
    return {"fichier de métadonnées de macOS", "fichiers de métadonnées de macOS"};
  }
  if (!m.raison.starts_with("pas une source C")) return {};
  if (nom == "onlinetext.html") return {"texte en ligne", "textes en ligne"};
  if (nom.ends_with(".pdf")) return {"PDF", "PDF"};
  // Ce qui ressemble à une source (TP.C, tri.cpp, main.c.bak) dit souvent pourquoi une
  // soumission manque : il se dit seul.
  for (const std::string_view e : {".c", ".h", ".cpp", ".cc", ".cxx", ".hpp", ".c~", ".h~"}) {
    if (nom.ends_with(e)) return {};
  }
  if (nom.find(".c.") != std::string::npos || nom.find(".h.") != std::string::npos) return {};
  return {"autre fichier qui n'est pas du C", "autres fichiers qui ne sont pas du C"};
}

// Une soumission écartée et pourquoi.
struct Ecartee {
  std::string nom;
  std::string raison;
  std::string identifiant = {};
};

}  // namespace plagiat
