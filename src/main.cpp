// plagiat : compare la structure de contrôle de deux fichiers C et dit s'ils sont
// probablement copiés l'un de l'autre.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis.hpp"
#include "detection.hpp"
#include "lecture.hpp"
#include "outils/outil.hpp"
#include "outils/suggestion.hpp"
#include "version.hpp"

namespace {

constexpr std::string_view aide =
    "usage : plagiat FICHIER1 FICHIER2\n"
    "        plagiat --help | --version\n"
    "\n"
    "Compare la structure de contrôle de deux fichiers C et dit s'ils sont probablement copiés\n"
    "l'un de l'autre. Chaque fichier est réduit à un squelette de boucles (boucle), de\n"
    "conditions (cond), d'affectations (aff) et d'accolades, une ligne par bloc de premier\n"
    "niveau ; chaque bloc du premier est comparé à chaque bloc du second, puis vient le\n"
    "verdict : « Forte chance de plagiat » dès qu'une paire atteint 0,85, sinon « Pas de\n"
    "plagiat détecté ».\n"
    "\n"
    "Les arguments après le deuxième sont ignorés. Un fichier peut être un tube. --help et\n"
    "--version ne sont des options que seuls sur la ligne de commande : avec deux arguments ou\n"
    "plus, tous sont des fichiers.\n"
    "\n"
    "Statut : 0 si l'analyse est allée au bout ; 1 s'il manque un fichier (« Veuillez ajouter\n"
    "2 fichiers »), si un fichier est absent, illisible, vide, un dossier ou un périphérique\n"
    "(« Fichiers invalides », et pourquoi sur l'erreur standard), si la sortie ne peut\n"
    "s'écrire ou si la mémoire manque.\n";

// Les jetons de structure d'un fichier, lu par morceaux sans garder son texte ; ou pourquoi
// le fichier est invalide : illisible, vide, ou sa lecture a échoué.
std::string lireSquelette(const char* chemin, std::vector<plagiat::Jeton>& jetons) {
  plagiat::Squeletteur squeletteur;
  bool vide = true;
  // Une lecture qui échoue en chemin rend le fichier invalide, comme un fichier illisible.
  const int erreur = plagiat::lireParMorceaux(chemin, [&](std::string_view morceau) {
    vide = vide && morceau.empty();
    squeletteur.ajouter(morceau);
  });
  jetons = squeletteur.terminer();
  if (erreur != 0) {
    std::string raison = plagiat::raison(erreur);
    if (erreur == ENOENT && chemin[0] == '-') raison += " (--help et --version se donnent seuls)";
    return raison;
  }
  if (!vide) return "";
  // Un texte s'arrête à son premier NUL : un fichier qui en commence un est vide pour l'outil.
  struct stat etat {};
  return stat(chemin, &etat) == 0 && etat.st_size > 0 ? "commence par un octet nul"
                                                      : "fichier vide";
}

// Pourquoi un fichier est invalide, sur l'erreur standard.
void signalerInvalide(const char* chemin, const std::string& raison) {
  std::cerr << "plagiat : " << (chemin[0] == '\0' ? "\"\"" : chemin) << " : " << raison << "\n";
}

// Écrit le squelette d'un fichier sous son en-tête et rend sa table des blocs.
plagiat::TableDesBlocs analyser(std::vector<plagiat::Jeton> jetons, const char* entete,
                                std::ostream& sortie) {
  sortie << entete;
  plagiat::ecrireTexteAnalyse(jetons, sortie);
  sortie << "\n\n";
  return plagiat::tableau(std::move(jetons));
}

int executer(int argc, char** argv, std::ostream& sortie) {
  // --help et --version seuls ; avec deux arguments ou plus, tous sont des fichiers.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    sortie << aide;
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    sortie << "plagiat " << plagiat::version << "\n";
    return 0;
  }
  if (argc < 3) {
    sortie << "Veuillez ajouter 2 fichiers\n";
    if (argc == 2 && argv[1][0] == '-') {
      const std::string proche = plagiat::optionProche(argv[1], {"--help", "--version"});
      std::cerr << "plagiat : option inconnue : " << argv[1]
                << (proche.empty() ? " (plagiat --help, seul, donne l'aide)"
                                   : " (vouliez-vous dire " + proche + " ?)")
                << "\n";
    }
    return 1;
  }
  std::vector<plagiat::Jeton> jetons1;
  std::vector<plagiat::Jeton> jetons2;
  const std::string raison1 = lireSquelette(argv[1], jetons1);
  const std::string raison2 = lireSquelette(argv[2], jetons2);
  if (!raison1.empty() || !raison2.empty()) {
    sortie << "Fichiers invalides\n\n";
    if (!raison1.empty()) signalerInvalide(argv[1], raison1);
    if (!raison2.empty() && (raison1.empty() || std::strcmp(argv[1], argv[2]) != 0)) {
      signalerInvalide(argv[2], raison2);
    }
    return 1;
  }
  const plagiat::TableDesBlocs table1 =
      analyser(std::move(jetons1), "Fichier 1 après parsage : \n", sortie);
  const plagiat::TableDesBlocs table2 =
      analyser(std::move(jetons2), "Fichier 2 après parsage : \n", sortie);
  const float score = plagiat::stuctDetecte(table1, table2, sortie);
  // Le verdict après une ligne vide, puis cinq lignes vides.
  sortie << '\n' << plagiat::verdict(score) << "\n\n\n\n\n\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return plagiat::lancerOutil("plagiat",
                              [&](std::string&) { return executer(argc, argv, std::cout); });
}
