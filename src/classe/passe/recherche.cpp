#include "classe/passe/recherche.hpp"

#include <algorithm>

#include "classe/passe/archivage.hpp"
#include "classe/passe/vannage.hpp"

namespace plagiat {

std::vector<EmpreintePesee> empreintesALire(const ParametresDArchive& parametres,
                                            const Soumission& s, const Pesee& pesee) {
  const IndexDesKgrammes autre =
      parametres.k == s.index.k ? IndexDesKgrammes{} : indexer(s.flux, parametres.k);
  const IndexDesKgrammes& index = parametres.k == s.index.k ? s.index : autre;
  const std::vector<std::uint64_t> valeurs =
      vanner(index, parametres.fenetre, parametres.empreintesMin);
  const auto frequence = [&](std::uint64_t v) -> std::size_t {
    const auto f = pesee.frequences.parKgramme.find(v);
    return f != pesee.frequences.parKgramme.end() ? f->second : 1;
  };
  // Le poids de chaque symbole, comme le score le pèse : celui du plus rare des k-grammes qui
  // le contiennent.
  const std::size_t k = index.k;
  std::vector<double> symboles(s.flux.size(), 0);
  for (std::size_t j = 0; j < index.libres.size(); ++j) {
    if (!index.libres[j]) continue;
    const double w =
        poidsDeRarete(frequence(index.hachages[j]), pesee.frequences.soumissions, pesee.puissance);
    for (std::size_t i = j; i < j + k; ++i) symboles[i] = std::max(symboles[i], w);
  }
  // Une empreinte pèse ce que pèsent en moyenne les symboles de son k-gramme (le plus lourd de
  // ses k-grammes s'il paraît plusieurs fois) : ce que couvrirait une soumission qui l'a.
  std::vector<double> poids(valeurs.size(), 0);
  for (std::size_t j = 0; j < index.libres.size(); ++j) {
    if (!index.libres[j]) continue;
    const auto v = std::lower_bound(valeurs.begin(), valeurs.end(), index.hachages[j]);
    if (v == valeurs.end() || *v != index.hachages[j]) continue;
    double somme = 0;
    for (std::size_t i = j; i < j + k; ++i) somme += symboles[i];
    double& p = poids[static_cast<std::size_t>(v - valeurs.begin())];
    p = std::max(p, somme / static_cast<double>(k));
  }
  struct Lue {
    EmpreintePesee empreinte;
    std::size_t frequence = 0;
  };
  std::vector<Lue> lues;
  lues.reserve(valeurs.size());
  double total = 0;
  for (std::size_t x = 0; x < valeurs.size(); ++x) {
    if (poids[x] <= 0) continue;
    lues.push_back({{valeurs[x], poids[x]}, frequence(valeurs[x])});
    total += poids[x];
  }
  // Des plus rares, que peu de soumissions archivées ont, aux plus fréquentes.
  std::sort(lues.begin(), lues.end(), [](const Lue& a, const Lue& b) {
    return a.frequence != b.frequence ? a.frequence < b.frequence
                                      : a.empreinte.valeur < b.empreinte.valeur;
  });
  // Les plus fréquentes, tant qu'ensemble elles pèsent moins que partNonLue du tout.
  double reste = 0;
  std::size_t n = lues.size();
  while (n > 0 && lues[n - 1].frequence >= frequenceLueToujours &&
         reste + lues[n - 1].empreinte.poids < partNonLue * total) {
    reste += lues[--n].empreinte.poids;
  }
  std::vector<EmpreintePesee> empreintes;
  empreintes.reserve(n);
  for (std::size_t x = 0; x < n; ++x) empreintes.push_back(lues[x].empreinte);
  return empreintes;
}

double partDeLArchivee(const ParametresDArchive& parametres, const Partage& p, std::size_t taille) {
  if (p.taille == 0) return 0;
  // Des deux fenêtres, la plus large dit combien de k-grammes communs font une empreinte
  // commune : une empreinte de la plus large est aussi de la plus étroite.
  const std::size_t fenetre =
      std::max(fenetreDe(taille, parametres.fenetre, parametres.empreintesMin),
               fenetreDe(p.taille, parametres.fenetre, parametres.empreintesMin));
  const double couverts = static_cast<double>(p.empreintes) * static_cast<double>(fenetre + 1) / 2;
  return std::min(1.0, couverts / static_cast<double>(p.taille));
}

std::vector<Partage> candidatesDansLArchive(ArchivePassee& archive, const Soumission& s,
                                            const Pesee& pesee) {
  const ParametresDArchive parametres = archive.parametres();
  const std::vector<EmpreintePesee> empreintes = empreintesALire(parametres, s, pesee);
  double total = 0;
  for (const EmpreintePesee& e : empreintes) total += e.poids;
  const IndexDesKgrammes autre =
      parametres.k == s.index.k ? IndexDesKgrammes{} : indexer(s.flux, parametres.k);
  const std::size_t taille = tailleDe(parametres.k == s.index.k ? s.index : autre);
  struct Candidate {
    Partage partage;
    double part = 0;  // la plus grande des deux estimées
  };
  std::vector<Candidate> gardees;
  for (const Partage& p : archive.partages(empreintes, lecturesParRecherche)) {
    const double deS = total > 0 ? p.poids / total : 0;
    const double deLArchivee = partDeLArchivee(parametres, p, taille);
    if (deS >= partMinDeCandidate || deLArchivee >= partMinDeLArchivee) {
      gardees.push_back({p, std::max(deS, deLArchivee)});
    }
  }
  std::stable_sort(gardees.begin(), gardees.end(),
                   [](const Candidate& a, const Candidate& b) { return a.part > b.part; });
  const auto sures =
      static_cast<std::size_t>(std::find_if(gardees.begin(), gardees.end(),
                                            [](const Candidate& c) { return c.part < partSure; }) -
                               gardees.begin());
  gardees.resize(std::min(gardees.size(), std::max(std::min(sures, candidatesMax), candidatesMin)));
  std::vector<Partage> candidates;
  candidates.reserve(gardees.size());
  for (const Candidate& c : gardees) candidates.push_back(c.partage);
  return candidates;
}

}  // namespace plagiat
