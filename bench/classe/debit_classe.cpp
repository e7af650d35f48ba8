// Le débit de la comparaison d'une classe, seule : les soumissions d'un dossier lues, analysées
// et pesées comme par plagiat-classe, puis le temps de comparerClasse sur FILS fils (1 par
// défaut), sans la lecture ni l'écriture.
//   debit_classe DOSSIER [FILS]   écrit "paires secondes paires/s"
#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "classe/entree/depot.hpp"
#include "classe/score/comparaison.hpp"
#include "classe/score/rarete.hpp"
#include "classe/score/soumission.hpp"

using namespace plagiat;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage : debit_classe DOSSIER [FILS]\n";
    return 2;
  }
  const unsigned fils = argc > 2 ? static_cast<unsigned>(std::stoul(argv[2])) : 1;
  std::ostringstream messages;
  SoumissionsDesignees depot = soumissionsDesignees({argv[1]}, messages);
  // Toutes lues, puis analysées, comme par plagiat-classe : les index de la classe se suivent
  // en mémoire.
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> lues;
  for (SoumissionALire& s : depot.soumissions) {
    std::string nom = s.nom;
    SoumissionLue lue = lireFichiers(std::move(s));
    if (lue.ecartee.empty()) lues.emplace_back(std::move(nom), std::move(lue.fichiers));
  }
  std::vector<Soumission> classe(lues.size());
  for (std::size_t k = 0; k < lues.size(); ++k) {
    classe[k] = preparer(std::move(lues[k].first), std::move(lues[k].second));
  }
  lues.clear();
  ponderer(classe);
  const auto debut = std::chrono::steady_clock::now();
  const std::vector<Paire> paires = comparerClasse(classe, fils, [](std::size_t, std::size_t) {});
  const double secondes =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
  std::printf("%zu %.3f %.0f\n", paires.size(), secondes,
              static_cast<double>(paires.size()) / secondes);
}
