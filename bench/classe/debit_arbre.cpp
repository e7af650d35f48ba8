// Le temps de l'arbre des fonctions (score/arbre.hpp) de chaque fichier donné, lu seul par un
// analyseur resservi, le meilleur de REPRISES lectures (5 par défaut), et la mémoire résidente
// maximale du processus à la fin.
//   debit_arbre [--reprises N] FICHIER...
//   écrit "fichier octets millisecondes fonctions nœuds ignorés" puis "mémoire max Mo"
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "classe/score/arbre.hpp"

using namespace plagiat;

int main(int argc, char** argv) {
  int reprises = 5;
  int premier = 1;
  if (argc > 2 && std::string_view(argv[1]) == "--reprises") {
    reprises = std::max(1, std::stoi(argv[2]));
    premier = 3;
  }
  if (premier >= argc) {
    std::cerr << "usage : debit_arbre [--reprises N] FICHIER...\n";
    return 2;
  }
  AnalyseurC analyseur;
  for (int i = premier; i < argc; ++i) {
    std::ifstream entree(argv[i], std::ios::binary);
    if (!entree) {
      std::cerr << "debit_arbre : " << argv[i] << " illisible\n";
      return 1;
    }
    std::ostringstream lu;
    lu << entree.rdbuf();
    const std::string texte = lu.str();
    double meilleur = 0;
    ArbresDesFonctions a;
    for (int r = 0; r < reprises; ++r) {
      a = {};
      const auto debut = std::chrono::steady_clock::now();
      a = analyseur.analyser({texte});
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut)
              .count();
      meilleur = r == 0 ? ms : std::min(meilleur, ms);
    }
    std::cout << argv[i] << ' ' << texte.size() << ' ' << meilleur << ' ' << a.fonctions.size()
              << ' ' << a.noeuds.size() << ' ' << a.ignores[0] << '\n';
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::cout << "mémoire max " << usage.ru_maxrss / 1024 << " Mo\n";
  return 0;
}
