// Écrire un fichier sans jamais perdre l'ancien : le texte va dans un fichier temporaire du
// même dossier, écrit par le descripteur qui l'a créé, vidé, fermé et vérifié, puis renommé
// d'un coup sur la cible. Jusque-là, la cible garde ses anciens octets, même si le processus
// est tué ; le temporaire disparaît si l'écriture échoue, si l'objet est détruit sans
// validation, ou sur SIGINT, SIGTERM, SIGHUP.
//
// Un lien symbolique est suivi : c'est le fichier qu'il désigne qui est remplacé (ou créé, si
// le lien est brisé), et le lien reste. Ce qui n'est pas un fichier ordinaire n'est jamais
// remplacé : un tube, un périphérique ou un descripteur (/dev/stdout, /proc/self/fd/N) est
// écrit directement, sans temporaire ni renommage ; une prise (socket) est refusée.
#pragma once
#include <memory>
#include <ostream>
#include <string>

namespace plagiat {

class Remplacement {
 public:
  // Crée le temporaire à côté du fichier que désigne `cible`, ou ouvre `cible` si elle s'écrit
  // directement ; erreur() dit si c'est fait.
  explicit Remplacement(std::string cible);
  ~Remplacement();
  Remplacement(const Remplacement&) = delete;
  Remplacement& operator=(const Remplacement&) = delete;

  // 0, ou l'errno qui a empêché de créer le temporaire ou d'ouvrir la cible.
  int erreur() const { return erreur_; }
  // Où écrire le nouveau texte.
  std::ostream& flux() { return flux_; }
  // Termine l'écriture et met le temporaire à la place de la cible. Rend 0, ou l'errno de ce
  // qui a échoué (la cible n'a alors pas changé, sauf écrite directement).
  int valider();

  struct Tampon;

 private:
  std::string cible_;       // le fichier remplacé, au bout des liens
  std::string temporaire_;  // vide quand l'écriture est directe ou terminée
  int fd_ = -1;
  bool directe_ = false;
  std::unique_ptr<Tampon> tampon_;
  std::ostream flux_;
  int erreur_ = 0;
};

}  // namespace plagiat
