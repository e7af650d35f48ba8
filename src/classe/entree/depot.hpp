// Les soumissions telles que les a déposées la classe : les trouver sous les chemins donnés
// (un fichier C, un dossier de fichiers .c et .h, une archive ; un seul dossier ou une seule
// archive, une soumission par entrée, regroupées par étudiant dans un export de plateforme),
// puis lire leurs fichiers. Une soumission qui ne peut être lue entière (un fichier, un
// dossier ou une archive illisible, une lecture qui échoue, trop d'octets) est écartée avec
// sa raison : en comparer une partie fausserait ses scores.
#pragma once
#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "classe/entree/recueil.hpp"

namespace plagiat {

// Une soumission à lire : son nom et ses fichiers sur le disque (chemin, nom dans la
// soumission), sources et archives, dans l'ordre de ces noms ; `ecartee` dit, s'il n'est pas
// vide, pourquoi elle ne peut être lue entière. Une soumission venue d'une archive est déjà
// lue (`lue`) : l'archive se lit d'un trait. `identifiant` est celui que lui donne la
// plateforme qui l'a exportée, s'il y en a une. `misDeCote` tient ce que la découverte a
// laissé de côté (un lien qui sort de son dossier), `liens` les liens lus parce qu'ils restent
// dans son dossier (nom dans la soumission, cible depuis son dossier).
struct SoumissionALire {
  std::string nom;
  std::vector<std::pair<std::filesystem::path, std::string>> fichiers;
  std::string ecartee;
  std::string identifiant = {};
  std::optional<SoumissionLue> lue = {};
  std::vector<MisDeCote> misDeCote = {};
  std::vector<std::pair<std::string, std::string>> liens = {};
};

// Les fichiers .c, .h et les archives d'un dossier, sous-dossiers compris, dans l'ordre de
// leurs chemins, nommés en UTF-8 (ce qui n'en est pas lu en Windows-1252). Seuls les fichiers
// ordinaires sont lus ; une source ou une archive qui n'en est pas un (un tube, un lien brisé)
// est signalée sur `erreurs`, préfixée de `outil`. Un lien vers un fichier se lit s'il reste
// dans `dossier` (dans `liens`), et il est mis de côté s'il en sort ; les liens vers des
// dossiers ne sont pas suivis. Un sous-dossier illisible écarte la soumission.
SoumissionALire depuisDossier(std::string nom, const std::filesystem::path& dossier,
                              std::ostream& erreurs, std::string_view outil = "plagiat-classe");

// Un dossier comme depuisDossier ; une archive (à son nom) lue tout de suite, ses entrées
// pour fichiers et les archives qu'elle contient ouvertes un niveau plus bas ; tout autre
// chemin, comme un fichier à lui seul, qui peut être un tube.
SoumissionALire depuisChemin(std::string nom, const std::filesystem::path& chemin,
                             std::ostream& erreurs, std::size_t tailleMax = tailleMaxParDefaut,
                             std::string_view outil = "plagiat-classe");

// Ce que désignent les chemins donnés : les soumissions, dans l'ordre de leurs noms, et ce qui
// a été mis de côté hors de toute soumission.
struct SoumissionsDesignees {
  std::vector<SoumissionALire> soumissions;
  std::vector<MisDeCote> misDeCote;
};

// Un seul dossier : chacune de ses entrées visibles, dossier, source ordinaire ou archive, est
// une soumission nommée comme elle. Une seule archive : de même pour chacune de ses entrées,
// sous le dossier qui les contient toutes s'il y en a un, et ce qui n'est ni dossier, ni
// source, ni archive est mis de côté ; elle se lit deux fois et doit être un fichier
// ordinaire, et une entrée de plus de `tailleMax` octets qu'il faudrait décompresser pour la
// passer l'arrête (voir Conteneur::limiterLesSauts), comme une coupure : les soumissions dont
// des entrées manquent sont alors écartées. Dans les deux cas, les entrées d'un export de
// plateforme ("NOM_ID_assignsubmission_file_", voir plateforme.hpp) se regroupent par
// étudiant en une soumission nommée NOM, d'identifiant ID (NOM (ID) pour deux homonymes).
// Sinon chaque chemin est une soumission, nommée par lui (sans "/" final) ; un chemin qui
// désigne le même fichier ou dossier qu'un autre avant lui (même périphérique, même inode)
// n'est lu qu'une fois, et `erreurs` le dit. Les noms sont en UTF-8 et deux à deux
// différents, quels que soient ceux des étudiants : deux soumissions qui en auraient un même
// se distinguent par " (2)", " (3)"... Les messages sont préfixés de `outil`, et leurs noms
// écrits comme sur la sortie texte (texteLisible).
SoumissionsDesignees soumissionsDesignees(const std::vector<std::string>& chemins,
                                          std::ostream& erreurs,
                                          std::size_t tailleMax = tailleMaxParDefaut,
                                          std::string_view outil = "plagiat-classe");

// Les fichiers lus d'une soumission : ceux de son archive, déjà lus, ou ceux du disque, avec ce
// que sa découverte a mis de côté.
SoumissionLue lireFichiers(SoumissionALire s, std::size_t tailleMax = tailleMaxParDefaut);

// Le chemin des `entrees` que toucherait l'écriture de `cible` : une entrée qui est `cible`
// même, ou un dossier d'entrée qui la contient, à quelque profondeur que ce soit. Les
// fichiers et dossiers se comparent par périphérique et inode, pas par nom : ni un lien ni
// un autre chemin vers le même dossier ne passe. "" si aucune.
std::string entreeTouchee(const std::string& cible, const std::vector<std::string>& entrees);

}  // namespace plagiat
