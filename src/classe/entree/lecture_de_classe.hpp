// La lecture des soumissions d'une classe, une à une dans l'ordre de leurs noms, comme la
// disent les outils : chaque soumission écartée et chaque fichier mis de côté a sa ligne sur
// l'erreur standard, préfixée du nom de l'outil, à mesure qu'on les trouve. Les noms et les
// raisons y sont écrits comme sur la sortie texte (texteLisible) : aucun ne peut commander le
// terminal ni forger une ligne.
#pragma once
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "classe/entree/depot.hpp"
#include "classe/entree/ecarts.hpp"

namespace plagiat {

// Une soumission lue entière : son nom, l'identifiant de sa plateforme s'il y en a un, ses
// fichiers (nom, tous les octets du texte).
struct SoumissionEntiere {
  std::string nom;
  std::string identifiant;
  std::vector<std::pair<std::string, std::string>> fichiers;
};

// Ce que la lecture d'une classe a donné : les soumissions lues, les écartées, et ce qui a été
// mis de côté (hors de toute soumission d'abord, puis dans chacune).
struct ClasseLue {
  std::vector<SoumissionEntiere> soumissions;
  std::vector<Ecartee> ecartees;
  std::vector<MisDeCote> misDeCote;
};

// "OUTIL : mis de côté[ dans SOUMISSION] : FICHIER (raison)", une ligne chacun sur `erreurs`,
// sauf les fichiers courants (genreCourant) : une ligne par genre, à la fin,
// "OUTIL : mis de côté : 12 textes en ligne, dans 12 soumissions (la liste est dans le rapport
// HTML et le JSON)".
void signalerMisDeCote(std::string_view outil, const std::vector<MisDeCote>& liste,
                       std::ostream& erreurs);

// Lit les soumissions désignées, dans leur ordre ; ce qui est mis de côté est dit comme par
// signalerMisDeCote, les fichiers courants de toute la classe résumés à la fin ;
// "OUTIL : soumission écartée : NOM (raison)"
// pour chacune qui ne peut l'être entière, "OUTIL : lien symbolique lu dans NOM : FICHIER (vers
// CIBLE, dans la soumission)" pour chaque lien lu d'une soumission lue. `etape` dit ce qui se
// lit.
ClasseLue lireClasse(SoumissionsDesignees designees, std::size_t tailleMax, std::string_view outil,
                     std::ostream& erreurs, std::string& etape);

}  // namespace plagiat
