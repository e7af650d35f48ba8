// Les signaux de chaque paire d'une classe, en CSV, pour les mesurer un à un à côté du score : la
// classe analysée comme par plagiat-classe, puis pour chaque paire son score, son pavage, les
// cosinus de ses sacs (vides quand un sac ne pèse rien), son écart moyen et si elle est signalée.
//
//   signaux [--modele FICHIER]... [--format csv] [--tout] DOSSIER
//
// (--format et --tout sont acceptés et sans effet : la sortie est toujours celle-là.)
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "classe/analyse.hpp"
#include "classe/rapport/echappement.hpp"
#include "classe/rapport/rapport.hpp"

int main(int argc, char** argv) {
  plagiat::DemandeDAnalyse d;
  for (int k = 1; k < argc; ++k) {
    const std::string_view a = argv[k];
    if (a == "--modele" && k + 1 < argc) {
      d.modeles.emplace_back(argv[++k]);
    } else if (a == "--format" && k + 1 < argc) {
      ++k;
    } else if (a != "--tout") {
      d.chemins.emplace_back(a);
    }
  }
  std::string etape;
  const plagiat::Analyse analyse =
      plagiat::analyserClasse(d, std::cerr, etape, [](std::size_t, std::size_t) {});
  const std::vector<plagiat::Soumission>& s = analyse.classe.soumissions;
  std::string sortie = "rang,a,b,score,pavage,marques,sous_arbres,dependances,ecart,signalee\n";
  for (std::size_t k = 0; k < analyse.paires.size(); ++k) {
    const plagiat::Paire& p = analyse.paires[k];
    sortie += std::to_string(k + 1) + "," + plagiat::champCsv(s[p.a].nom) + "," +
              plagiat::champCsv(s[p.b].nom) + ",";
    sortie += plagiat::pourcent(p.score);
    sortie += ',';
    sortie += plagiat::pourcent(p.pavage);
    for (std::size_t x = 0; x < plagiat::nombreDeSacs; ++x) {
      sortie += ',';
      if (p.signaux.pesent & (1u << x)) sortie += plagiat::pourcent(p.signaux.valeurs[x]);
    }
    sortie += ',';
    sortie += std::to_string(p.ecart);
    sortie += p.signalee ? ",oui\n" : ",non\n";
  }
  std::cout << sortie;
  return 0;
}
