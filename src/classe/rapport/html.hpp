// Ce que partagent les deux moitiés du rapport HTML : sa page (rapport_html.cpp) et les
// données que son script rend à la demande (rapport_html_donnees.cpp).
#pragma once
#include <cstddef>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "classe/rapport/rapport.hpp"

namespace plagiat {

// Au plus, les paires retenues que la page classe, et les paires qui les suivent qu'elle
// montre à la demande : chacune a son détail dans la page, qui grandit avec les sources de la
// classe et ces paires, jamais avec le carré de la classe.
constexpr std::size_t rangsDuClassement = 5000;
constexpr std::size_t pairesEnPlus = 2000;
// Une carte de toutes les paires jusqu'à tant de soumissions ; au-delà, elle ne se lit plus.
constexpr std::size_t soumissionsDeLaCarte = 60;
// Une ligne dont tous les symboles pèsent moins que cela est commune à la classe.
constexpr float poidsCommun = 0.1f;

// Ce qui dit qu'un fichier est un rapport de plagiat-classe, dans son en-tête.
constexpr std::string_view marqueDuRapport = "<meta name=\"generator\" content=\"plagiat-classe\">";

// Si un rapport peut s'écrire à `chemin` sans rien perdre : rien n'y est, un fichier vide, un
// rapport de plagiat-classe (HTML à sa marque ou au titre des rapports d'avant elle, CSV à son
// en-tête, JSON à sa première clé), ou autre chose
// qu'un fichier ordinaire (un tube, un périphérique, que le rapport ne remplace pas). Un lien
// se juge à ce qu'il désigne.
bool remplacable(const std::string& chemin);

// L'objet JSON des données de la page : les noms, la source de chaque soumission d'une paire
// montrée (une seule fois), et les premières paires, autant que de `details`, avec leurs suites
// communes, leurs signaux, leurs marques rares partagées et leurs fonctions en face.
void ecrireDonneesDeLaPage(const Rapport& r, std::span<const Detail> details, std::ostream& sortie);

}  // namespace plagiat
