// Les fichiers d'une soumission, à mesure qu'on les trouve sur le disque ou dans une archive :
// ses sources C gardées tant que leur total tient dans la limite, les archives qu'elle
// contient ouvertes un niveau plus bas, le reste mis de côté avec sa raison. La première
// erreur qui l'empêche d'être lue entière l'écarte : en comparer une partie fausserait ses
// scores. Les noms sont en UTF-8 (ce qui n'en est pas lu en Windows-1252, ou en CP437 dans un
// zip) ; deux fichiers de noms différents que cette lecture rend égaux restent deux, le second
// renommé, et une entrée qui porte le même nom qu'une autre déjà lue est mise de côté.
#pragma once
#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "classe/entree/conteneur.hpp"
#include "classe/entree/ecarts.hpp"

namespace plagiat {

// Un fichier C ou un en-tête, à son extension : .c ou .h, en minuscules.
bool estSource(const std::filesystem::path& p);

// Ces noms, dans leur ordre, rendus deux à deux différents : le premier de chaque nom le garde,
// les suivants prennent " (2)", " (3)"... (avant l'extension si `avantLExtension`), sans
// jamais prendre un nom de la liste.
std::vector<std::string> nomsDistincts(const std::vector<std::string>& noms, bool avantLExtension);

// Les octets de source qu'une soumission peut avoir, par défaut (--taille-max).
constexpr std::size_t tailleMaxParDefaut = 8'000'000;
// Les octets qu'une archive contenue dans une soumission peut avoir, telle qu'elle est
// stockée : elle est lue en mémoire avant d'être ouverte.
constexpr std::size_t tailleMaxDeConteneur = 64'000'000;

// Les fichiers lus d'une soumission (nom, tous les octets du texte), dans l'ordre de leurs
// noms, les vides écartés, et ce qui a été mis de côté ; ou pourquoi elle est écartée :
// "CHEMIN : raison" pour un fichier ou une archive qui n'a pu être lu jusqu'au bout, plus de
// `tailleMax` octets de source en tout, aucun fichier ou que des fichiers vides.
struct SoumissionLue {
  std::vector<std::pair<std::string, std::string>> fichiers;
  std::string ecartee;
  std::vector<MisDeCote> misDeCote;
};

class Recueil {
 public:
  Recueil(std::string soumission, std::size_t tailleMax);

  // Un fichier du disque, nommé `nom` dans la soumission : une source se lit, une archive
  // s'ouvre (ses entrées se nomment "nom/chemin", ses archives ne s'ouvrent pas).
  void fichierDuDisque(const std::filesystem::path& chemin, const std::string& nom);

  // Les entrées de `a`, nommées `prefixe` suivi de leur chemin ; les archives qu'elles
  // contiennent s'ouvrent sur `profondeur` niveaux. `origine` nomme `a` dans les erreurs.
  void conteneur(Conteneur& a, const std::string& prefixe, int profondeur,
                 const std::string& origine);

  // L'entrée `e` que suivante() vient de rendre, nommée `nom` dans la soumission : une source
  // se lit, une archive s'ouvre si `profondeur` est positive, le reste est mis de côté. `cle`
  // dit d'où elle vient, octet pour octet : une autre source de même nom et de même clé est la
  // même entrée en double, mise de côté.
  void entree(Conteneur& a, const EntreeDeConteneur& e, const std::string& nom,
              const std::string& cle, int profondeur);

  // Ouvre l'archive que contient l'entrée `e` (nommée `nom` dans les erreurs) : ses entrées se
  // nomment `prefixe` suivi de leur chemin, ses archives s'ouvrent sur `profondeur` niveaux.
  void ouvrir(Conteneur& a, const EntreeDeConteneur& e, const std::string& nom,
              const std::string& prefixe, int profondeur);

  void mettreDeCote(std::string fichier, std::string raison);
  // Écarte la soumission, si rien ne l'a écartée avant.
  void ecarter(std::string raison);
  bool ecartee() const { return !lue_.ecartee.empty(); }

  SoumissionLue terminer() &&;

 private:
  void ajouter(std::string nom, std::string texte);
  void ecarterPourLaTaille();
  // Vrai, et la source est mise de côté, si une source de ce nom et de cette clé est déjà vue.
  bool enDouble(const std::string& nom, const std::string& cle);

  std::string soumission_;
  std::size_t tailleMax_;
  std::size_t total_ = 0;
  std::size_t sources_ = 0;
  bool macosVu_ = false;
  std::set<std::pair<std::string, std::string>> vues_;  // nom, clé
  SoumissionLue lue_;
};

}  // namespace plagiat
