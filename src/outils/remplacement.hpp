// Écrire un fichier sans jamais perdre l'ancien : le texte va dans un fichier temporaire du
// même dossier, vidé, fermé et vérifié, puis renommé d'un coup sur la cible. Jusque-là, la
// cible garde ses anciens octets, même si le processus est tué ; le temporaire disparaît si
// l'écriture échoue, si l'objet est détruit sans validation, ou sur SIGINT, SIGTERM, SIGHUP.
#pragma once
#include <fstream>
#include <string>

namespace plagiat {

class Remplacement {
 public:
  // Crée le temporaire à côté de `cible` ; erreur() dit si c'est fait.
  explicit Remplacement(std::string cible);
  ~Remplacement();
  Remplacement(const Remplacement&) = delete;
  Remplacement& operator=(const Remplacement&) = delete;

  // 0, ou l'errno qui a empêché de créer le temporaire.
  int erreur() const { return erreur_; }
  // Où écrire le nouveau texte.
  std::ostream& flux() { return flux_; }
  // Termine l'écriture et met le temporaire à la place de la cible. Rend 0, ou l'errno de ce
  // qui a échoué (la cible n'a alors pas changé).
  int valider();

 private:
  std::string cible_;
  std::string temporaire_;
  std::ofstream flux_;
  int erreur_ = 0;
};

}  // namespace plagiat
