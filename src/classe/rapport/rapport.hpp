// Les sorties de plagiat-classe : texte, CSV, JSON (rapport_texte.cpp) et rapport HTML
// autonome (rapport_html.cpp), sur un même Rapport ; et ce qu'elles partagent : le
// pourcentage, l'étendue d'une tuile dans une soumission, le texte d'une preuve, le résumé.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "classe/entree/ecarts.hpp"
#include "classe/score/classe.hpp"
#include "classe/score/comparaison.hpp"

namespace plagiat {

// Ce qui a été lancé, que le rapport HTML rappelle.
struct Execution {
  std::string date;                      // "2025-03-02 14:05"
  std::string version;                   // celle de l'outil
  std::vector<std::string> arguments;    // la ligne de commande, sans le nom de l'outil
  std::vector<std::string> modeles;      // les chemins du code distribué
  double seuilDeSignalement = 0;         // de 0 à 1
  std::vector<std::string> classe = {};  // les chemins des soumissions, que le titre nomme
};

// Ce que montrent les sorties : la classe, ses paires rangées (signalées ou non) et ce que
// listent les sorties texte et HTML : toutes les paires, celles d'un score au moins égal au
// seuil donné, ou par défaut les paires signalées.
struct Rapport {
  const Classe& classe;           // la classe, puis les années passées qui l'ont rejointe
  std::span<const Paire> paires;  // rangées
  std::optional<double> seuil;    // de 0 à 1
  bool tout = false;              // toutes les paires, quel que soit leur score
  std::span<const Ecartee> ecartees = {};  // les soumissions écartées à la lecture
  // Les fichiers d'archive qui n'ont pas été lus.
  std::span<const MisDeCote> misDeCote = {};
  bool avecModele = false;               // un modèle a été retiré des soumissions
  const Execution* execution = nullptr;  // ce qui a été lancé, s'il est connu
  // Le détail des paires montrées (comparaison.hpp) se calcule à l'écriture, par morceaux
  // d'autant de paires, sur autant de fils ; la sortie n'en dépend pas.
  unsigned fils = 1;
  std::size_t morceau = 4096;
  // Le détail des premières paires rangées, s'il a été calculé une fois pour toutes les sorties
  // (detaillerPourLesSorties) : celles qui en ont besoin le lisent ici, et ne calculent que
  // celui des paires suivantes.
  std::span<const Detail> details = {};
  // Pourquoi l'analyse s'est arrêtée avant de comparer, s'il y a lieu : le JSON le dit
  // ("erreur"), sans paires.
  const std::string* arret = nullptr;
};

// Le nombre de soumissions de la classe elle-même.
std::size_t soumissionsDeLaClasse(const Rapport& r);
// Vrai si des paires viennent d'une archive : CSV et JSON donnent l'étiquette.
bool avecArchives(const Rapport& r);
// Le nom d'une soumission tel que les sorties le montrent : "alice", ou "alice [2024 TP3]"
// pour une soumission d'une archive, avec son étiquette.
std::string nomMontre(const Soumission& s);

// Écrit dans `sortie`, dans l'ordre, ce que `former` ajoute pour chaque paire de `paires` : son
// indice dans `paires`, la paire et son détail. Morceau par morceau, les détails sont calculés
// et les textes formés sur r.fils fils ; la mémoire ne dépend que de la taille d'un morceau.
void ecrireParMorceaux(
    const Rapport& r, std::span<const Paire> paires, std::ostream& sortie,
    const std::function<void(std::size_t, const Paire&, const Detail&, std::string&)>& former);

// Les paires montrées par les sorties texte et HTML : les premières du classement.
std::span<const Paire> pairesRetenues(const Rapport& r);

// Combien des premières paires rangées le rapport HTML détaille : celles qu'il classe et celles
// qu'il montre à la demande (html.hpp).
std::size_t pairesDetailleesParLaPage(const Rapport& r);

// Le détail des paires que les sorties demandées montrent toutes deux, calculé une fois sur
// r.fils fils : celles de la page HTML (avec `html`), aucune sinon.
std::vector<Detail> detaillerPourLesSorties(const Rapport& r, bool html);

// Une paire par ligne, ses tuiles les plus longues en dessous.
void ecrireTexte(const Rapport& r, std::ostream& sortie);
// Toutes les paires, une par ligne après l'en-tête.
void ecrireCsv(const Rapport& r, std::ostream& sortie);
// Toutes les paires, dans un objet au schéma fixe ; après un arrêt, le même objet commence par
// "erreur", le message de l'arrêt.
void ecrireJson(const Rapport& r, std::ostream& sortie);
// Un fichier HTML qui se suffit : classement, carte des scores, paires côte à côte.
void ecrireHtml(const Rapport& r, std::ostream& sortie);

// Un rapport écrit dans un fichier : "HTML", "CSV" ou "JSON", et son chemin.
struct RapportEcrit {
  std::string genre;
  std::string chemin;
};
// Le bilan de la sortie standard quand les rapports vont dans des fichiers : le résumé, les
// premières paires listées, les groupes, ce qui a été écarté ou mis de côté d'inhabituel (les
// fichiers courants d'une plateforme ne sont que comptés), et où est chaque rapport.
void ecrireBilan(const Rapport& r, std::span<const RapportEcrit> ecrits, std::ostream& sortie);
// Paires et groupes que montre le bilan, au plus.
constexpr std::size_t pairesDuBilan = 10;
constexpr std::size_t groupesDuBilan = 10;

// Ce que partagent les sorties.

// Ajoute les morceaux à la suite de `s`.
template <class... Morceaux>
void ajouter(std::string& s, const Morceaux&... morceaux) {
  (s += ... += morceaux);
}

// "93.4" : un score de 0 à 1 en pourcentage, une décimale, sous la forme des machines (CSV).
std::string pourcent(double score);
// "93,4" : le même à la française, pour les sorties texte et HTML.
std::string pourcentLu(double score);
// "4 005" : un entier à la française, les milliers séparés par une espace fine insécable
// (U+202F), pour les sorties texte et HTML.
std::string nombreLu(std::uint64_t n);
// 93.4 : le même en nombre JSON.
std::string pourcentJson(double score);

// Les signaux d'une paire (combinaison.hpp) : son pavage, les cosinus de ses sacs (rien en CSV,
// null en JSON, pour un sac qui ne pèse rien) et son écart moyen à la classe, au centième.
constexpr const char* colonnesDesSignaux = "pavage,marques,sous_arbres,dependances,ecart";
void ajouterSignauxCsv(std::string& l, const Paire& p);
void ajouterSignauxJson(std::string& l, const Paire& p);

// Vrai si une soumission de la classe a un identifiant de plateforme : CSV et JSON le donnent.
bool avecIdentifiants(const Rapport& r);

// Les tuiles d'une paire que montrent les preuves des sorties texte, CSV et JSON.
constexpr std::size_t preuvesMontrees = 3;

// Où se trouve une suite de symboles dans une soumission : le fichier qui en tient le plus
// (une tuile ne passe pas d'un fichier à l'autre, une suite quelconque le peut), et la première
// et la dernière ligne de ses symboles dans ce fichier.
Lignes etendue(const Soumission& s, std::size_t debut, std::size_t longueur);

// L'étendue d'une tuile de la paire de chaque côté.
struct EtenduesDeTuile {
  Lignes a;
  Lignes b;
};
EtenduesDeTuile etendues(const Rapport& r, const Paire& p, const Tuile& t);

// "main.c:12-40 ~ tp.c:7-35, 57 symboles"
std::string preuve(const Rapport& r, const Paire& p, const Tuile& t);

// "12 soumissions, 66 paires ; 3 signalées." (ou "3 atteignent 50.0 %." avec un seuil donné)
// et, s'il y en a, "2 soumissions écartées : zoe, yann." puis "4 fichiers d'archive mis de
// côté." (des octets tels quels : chaque sortie les échappe à sa façon).
std::string resume(const Rapport& r);

// Les lignes de chaque côté que tiennent les suites communes gardées d'une paire (ses plus
// longues, Detail::flux.tuiles).
struct LignesEnCommun {
  std::size_t a = 0;
  std::size_t b = 0;
};
LignesEnCommun lignesEnCommun(const Rapport& r, const Paire& p, const Detail& d);

// "alice", ou "alice (100231)" avec l'identifiant de sa plateforme : le nom d'une soumission
// dans les sorties texte et HTML.
std::string nomEtIdentifiant(const Soumission& s);

// La part de chaque soumission retirée comme reprise du modèle, de 0 à 1.
double partDuModele(const Soumission& s);

// Les groupes de soumissions liées par des paires signalées (groupes.hpp), à la fin de la
// sortie texte et sous la clé "groupes" du JSON ; rien dans le texte s'il n'y en a aucun.
void ajouterGroupesTexte(const Rapport& r, std::string& t);
void ajouterGroupesJson(const Rapport& r, std::string& j);

// "Part retirée comme reprise du modèle : alice 31,2 %, bob 0,0 %." ; "" sans modèle.
std::string partsDuModele(const Rapport& r);

// Les soumissions de la classe qui sont le modèle sans changement : tout ce qu'elles ont lu en
// a été retiré.
std::vector<std::size_t> modeleSansChangement(const Rapport& r);
// "zoe a rendu le modèle sans le changer." : une phrase par soumission, dans l'ordre des noms.
std::vector<std::string> phrasesDuModeleRendu(const Rapport& r);

// Un fichier que beaucoup de soumissions de la classe ont tel quel (même nom, même texte) à
// côté de leur propre code (il en fait moins des quatre cinquièmes) et qui compte encore dans
// leurs scores : sans doute distribué avec le sujet. `paires` compte les
// paires listées (pairesRetenues) dont les deux côtés l'ont.
struct FichierRepandu {
  std::string nom;
  std::size_t soumissions = 0;
  std::size_t paires = 0;
};
// Ceux qu'ont au moins trois soumissions et un cinquième de la classe, et qui font une paire
// listée, du plus répandu au moins répandu.
std::vector<FichierRepandu> fichiersRepandus(const Rapport& r);
// Le conseil de les donner avec --modele, une phrase par fichier (des octets tels quels).
std::vector<std::string> conseilsDuModele(const Rapport& r);

}  // namespace plagiat
