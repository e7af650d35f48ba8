// Les signaux de chaque paire d'une classe, en CSV, pour les mesurer à côté du score : la classe
// analysée comme par plagiat-classe, puis pour chaque paire son score, celui de ses marques et
// celui de ses sous-arbres, et deux façons de les réunir.
//
//   signaux [--modele FICHIER]... [--format csv] [--tout] DOSSIER
//
// (--format et --tout sont acceptés et sans effet : la sortie est toujours celle-là.)
#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "classe/analyse.hpp"
#include "classe/rapport/echappement.hpp"
#include "classe/rapport/rapport.hpp"
#include "classe/score/arbre.hpp"
#include "classe/score/marques.hpp"
#include "lecture.hpp"

namespace {

// Le sac des sous-arbres d'une soumission : pour chaque nœud de chaque fonction, son sous-arbre
// coupé à deux puis trois niveaux (natures et opérateurs, sans noms ni littéraux), haché ; un
// prototype de signal, mesuré ici avant d'entrer dans le score.
std::uint64_t melanger(std::uint64_t h, std::uint64_t x) {
  h ^= x + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}
std::uint64_t sousArbre(std::span<const plagiat::Noeud> a, std::size_t i, int profondeur) {
  std::uint64_t h =
      (static_cast<std::uint64_t>(a[i].nature) << 8) | static_cast<std::uint64_t>(a[i].variante);
  if (profondeur <= 1) return h;
  for (std::size_t j = i + 1; j < i + a[i].taille && j < a.size(); j += a[j].taille) {
    h = melanger(h, sousArbre(a, j, profondeur - 1));
  }
  return h;
}
plagiat::Marques sousArbres(const plagiat::Soumission& s) {
  std::vector<std::string_view> textes;
  for (const plagiat::Fichier& f : s.fichiers) textes.push_back(f.texte);
  const plagiat::ArbresDesFonctions a = plagiat::arbresDesFonctions(textes);
  std::vector<std::uint64_t> tous;
  for (const plagiat::Fonction& f : a.fonctions) {
    const std::span<const plagiat::Noeud> n = a.arbre(f);
    for (std::size_t i = 0; i < n.size(); ++i) {
      if (n[i].taille < 3) continue;
      for (const int p : {2, 3})
        tous.push_back(melanger(sousArbre(n, i, p), static_cast<std::uint64_t>(p)));
    }
  }
  std::sort(tous.begin(), tous.end());
  plagiat::Marques m;
  for (std::size_t i = 0; i < tous.size();) {
    std::size_t j = i;
    while (j < tous.size() && tous[j] == tous[i]) ++j;
    m.comptes.emplace_back(tous[i], static_cast<std::uint32_t>(j - i));
    i = j;
  }
  return m;
}

}  // namespace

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
  std::vector<std::string> textesDuModele;
  for (const std::string& m : d.modeles) {
    textesDuModele.push_back(plagiat::lire(m.c_str()));
  }
  const plagiat::Marques modele = plagiat::marquesDe(
      std::vector<std::string_view>(textesDuModele.begin(), textesDuModele.end()));
  const std::vector<plagiat::Soumission>& s = analyse.classe.soumissions;
  std::vector<plagiat::Marques> marques;
  std::vector<const plagiat::Marques*> toutes;
  for (const plagiat::Soumission& x : s) {
    std::vector<std::string_view> textes;
    for (const plagiat::Fichier& f : x.fichiers) textes.push_back(f.texte);
    marques.push_back(plagiat::marquesDe(textes, modele));
  }
  for (const plagiat::Marques& m : marques) toutes.push_back(&m);
  const plagiat::FrequencesDesMarques f = plagiat::frequencesDesMarques(toutes);
  std::vector<plagiat::Marques> arbres;
  std::vector<const plagiat::Marques*> tousLesArbres;
  for (const plagiat::Soumission& x : s) arbres.push_back(sousArbres(x));
  for (const plagiat::Marques& m : arbres) tousLesArbres.push_back(&m);
  const plagiat::FrequencesDesMarques fa = plagiat::frequencesDesMarques(tousLesArbres);
  // Chaque signal rapporté à la classe : la part de ses paires qu'il dépasse (rang moyen des
  // égalités), et son écart à la médiane en écarts absolus médians.
  const std::size_t n = analyse.paires.size();
  constexpr std::size_t signaux = 3;
  std::vector<std::vector<double>> signal(signaux, std::vector<double>(n));
  for (std::size_t k = 0; k < n; ++k) {
    const plagiat::Paire& p = analyse.paires[k];
    signal[0][k] = p.score;
    signal[1][k] = plagiat::scorerMarques(marques[p.a], marques[p.b], f, d.rarete);
    signal[2][k] = plagiat::scorerMarques(arbres[p.a], arbres[p.b], fa, d.rarete);
  }
  std::vector<std::vector<double>> rangs(signaux, std::vector<double>(n)),
      z(signaux, std::vector<double>(n));
  for (std::size_t x = 0; x < signaux; ++x) {
    std::vector<double> tries = signal[x];
    std::sort(tries.begin(), tries.end());
    const double mediane = n ? tries[n / 2] : 0;
    std::vector<double> ecarts(n);
    for (std::size_t k = 0; k < n; ++k) ecarts[k] = std::fabs(tries[k] - mediane);
    std::sort(ecarts.begin(), ecarts.end());
    const double mad = std::max(n ? 1.4826 * ecarts[n / 2] : 0.0, 0.01);
    for (std::size_t k = 0; k < n; ++k) {
      const double v = signal[x][k];
      const auto bas = std::lower_bound(tries.begin(), tries.end(), v) - tries.begin();
      const auto haut = std::upper_bound(tries.begin(), tries.end(), v) - tries.begin();
      rangs[x][k] = (static_cast<double>(bas + haut) / 2) / static_cast<double>(n);
      z[x][k] = (v - mediane) / mad;
    }
  }
  std::string sortie =
      "rang,a,b,score,score_blocs,marques,sous_arbres,rangs,ecarts,rangs3,ecarts3,signalee\n";
  for (std::size_t k = 0; k < n; ++k) {
    const plagiat::Paire& p = analyse.paires[k];
    sortie += std::to_string(k + 1) + "," + plagiat::champCsv(s[p.a].nom) + "," +
              plagiat::champCsv(s[p.b].nom) + "," + plagiat::pourcent(signal[0][k]) + ",0," +
              plagiat::pourcent(signal[1][k]) + "," + plagiat::pourcent(signal[2][k]) + "," +
              std::to_string((rangs[0][k] + rangs[1][k]) / 2) + "," +
              std::to_string((z[0][k] + z[1][k]) / 2) + "," +
              std::to_string((rangs[0][k] + rangs[1][k] + rangs[2][k]) / 3) + "," +
              std::to_string((z[0][k] + z[1][k] + z[2][k]) / 3) + "," +
              (p.signalee ? "oui" : "non") + "\n";
  }
  std::cout << sortie;
  return 0;
}
