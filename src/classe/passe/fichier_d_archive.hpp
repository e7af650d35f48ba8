// Le fichier d'une archive SQLite sur le disque, hors de SQLite : son dossier, ce qui empêche
// de l'écrire, son journal (-wal, -shm), l'URI qui le lit sans rien y changer, et le fichier
// provisoire où se prépare une archive nouvelle, effacé si l'outil est interrompu.
#pragma once
#include <string>

namespace plagiat {

// Le dossier du chemin ("." s'il n'en nomme pas) et son dernier élément.
std::string dossierDe(const std::string& chemin);
std::string nomDe(const std::string& chemin);

// Ce qui empêche d'écrire l'archive `chemin` : le fichier, son journal et sa mémoire partagée
// s'ils existent (-wal, -shm), sinon son dossier, où une écriture les crée ; "" si rien.
std::string obstacleALEcriture(const std::string& chemin);

// Pourquoi le journal de l'archive `chemin` ne s'ouvre pas en lecture : illisible, ou absent
// d'un dossier où il ne peut se créer.
std::string raisonDuJournal(const std::string& chemin);

// Vrai si l'archive a un journal qui n'est pas vide : des écritures validées qu'il faut lire
// avec elle.
bool journalEnAttente(const std::string& chemin);

// L'URI qui ouvre `chemin` comme un fichier qui ne change pas : en lecture seule, sans verrou
// ni journal.
std::string uriImmuable(const std::string& chemin);

// Donne au fichier `provisoire` le nom `chemin` sans jamais remplacer un fichier de ce nom :
// un lien, ou un renommage sur un système de fichiers sans liens ; 0, EEXIST si le nom est
// pris, ou l'errno qui l'en a empêché.
int nommerSansRemplacer(const std::string& provisoire, const std::string& chemin);

// Le fichier provisoire où se prépare une archive nouvelle : effacé, avec son journal, à sa
// destruction, sauf une fois publié.
class Provisoire {
 public:
  Provisoire() = default;
  Provisoire(const Provisoire&) = delete;
  Provisoire& operator=(const Provisoire&) = delete;
  ~Provisoire() { effacer(); }

  // Crée le fichier provisoire de l'archive `chemin`, vide, aux droits d'un fichier créé
  // normalement ; 0, ou l'errno qui l'en a empêché.
  int creer(const std::string& chemin);

  const std::string& nom() const { return nom_; }
  bool actif() const { return !nom_.empty(); }

  // Efface le fichier provisoire et son journal.
  void effacer();

  // Le fichier a pris le nom de l'archive : ce nom-ci s'efface, et plus rien ensuite.
  void publie();

 private:
  // Le gestionnaire des signaux efface le fichier tant qu'il est surveillé.
  void surveiller();
  void oublier();

  std::string nom_;
  bool surveille_ = false;
};

}  // namespace plagiat
