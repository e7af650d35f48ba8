// Les sorties de plagiat-classe : texte, CSV, JSON et rapport HTML autonome.
#pragma once
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "classe.hpp"

namespace plagiat {

// Ce que montrent les sorties : la classe, ses paires classées et le seuil d'affichage.
struct Rapport {
  const std::vector<Soumission>& classe;
  std::span<const Paire> paires;  // classées
  double seuil = 0.5;             // de 0 à 1 ; les sorties texte et HTML s'y arrêtent
  bool tout = false;              // toutes les paires, quel que soit leur score
};

// Les paires montrées par les sorties texte et HTML : celles qui atteignent le seuil.
std::span<const Paire> pairesRetenues(const Rapport& r);

// Une paire par ligne, ses blocs les plus lourds en dessous.
void ecrireTexte(const Rapport& r, std::ostream& sortie);
// Toutes les paires, une par ligne après l'en-tête.
void ecrireCsv(const Rapport& r, std::ostream& sortie);
// Toutes les paires, dans un objet au schéma fixe.
void ecrireJson(const Rapport& r, std::ostream& sortie);
// Un fichier HTML qui se suffit : classement, carte des scores, paires côte à côte.
void ecrireHtml(const Rapport& r, std::ostream& sortie);

// Une chaîne JSON de ces octets, entre guillemets : l'UTF-8 invalide devient U+FFFD, et
// "<", ">", "&" sont échappés pour pouvoir se placer dans une page.
void ajouterChaineJson(std::string& sortie, std::string_view octets);

}  // namespace plagiat
