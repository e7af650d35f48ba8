// plagiat : compare la structure de contrôle de deux fichiers C et dit s'ils sont
// probablement copiés l'un de l'autre.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis.hpp"
#include "detection.hpp"
#include "lecture.hpp"
#include "outil.hpp"

namespace {

// Les jetons de structure d'un fichier, lu par morceaux sans garder son texte ; faux si le
// fichier est invalide, vide, ou que sa lecture a échoué.
bool lireSquelette(const char* chemin, std::vector<plagiat::Jeton>& jetons) {
  plagiat::Squeletteur squeletteur;
  bool vide = true;
  // Une lecture qui échoue en chemin rend le fichier invalide, comme un fichier illisible.
  const int erreur = plagiat::lireParMorceaux(chemin, [&](std::string_view morceau) {
    vide = vide && morceau.empty();
    squeletteur.ajouter(morceau);
  });
  jetons = squeletteur.terminer();
  return erreur == 0 && !vide;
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
  if (argc < 3) {
    sortie << "Veuillez ajouter 2 fichiers\n";
    return 1;
  }
  std::vector<plagiat::Jeton> jetons1;
  std::vector<plagiat::Jeton> jetons2;
  const bool valide1 = lireSquelette(argv[1], jetons1);
  const bool valide2 = lireSquelette(argv[2], jetons2);
  if (!valide1 || !valide2) {
    sortie << "Fichiers invalides\n\n";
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
  std::ios::sync_with_stdio(false);
  return plagiat::deroulerOutil("plagiat", std::cout, std::cerr,
                                [&](std::string&) { return executer(argc, argv, std::cout); });
}
