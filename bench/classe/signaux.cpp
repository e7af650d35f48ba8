// Les signaux de chaque paire d'une classe, en CSV, pour les mesurer un à un à côté du score : la
// classe analysée comme par plagiat-classe, puis pour chaque paire son score, son pavage, les
// cosinus de ses sacs (vides quand un sac ne pèse rien), son écart moyen, l'écart moyen sans
// chacun des signaux (ce que chacun apporte) et si elle est signalée.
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
#include "classe/score/combinaison.hpp"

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
  std::string sortie =
      "rang,a,b,score,pavage,marques,sous_arbres,dependances,ecart,sans_pavage,sans_marques,"
      "sans_sous_arbres,sans_dependances,signalee\n";
  const plagiat::Echelles& e = analyse.classe.echelles;
  // L'écart moyen de la paire sans le signal `sauf` (0 : le pavage, puis les sacs).
  const auto sans = [&](const plagiat::Paire& p, std::size_t sauf) {
    const plagiat::EcartsDesSignaux x = plagiat::ecartsDesSignaux(p, e);
    double somme = 0;
    int n = 0;
    for (std::size_t k = 0; k < x.size(); ++k) {
      if (k == sauf || (k > 0 && !(p.signaux.pesent & (1u << (k - 1))))) continue;
      somme += x[k];
      ++n;
    }
    return n ? somme / n : 0;
  };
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
    for (std::size_t sauf = 0; sauf <= plagiat::nombreDeSacs; ++sauf) {
      sortie += ',';
      sortie += std::to_string(sans(p, sauf));
    }
    sortie += p.signalee ? ",oui\n" : ",non\n";
  }
  std::cout << sortie;
  return 0;
}
