/*
 * Finds archived submissions that share enough rare marks with a new one. Marks become
 * fingerprints weighted by rarity and repetition, go to the archive rarest first, and the matches
 * are then filtered by shared weight and number of marks. An archive or a submission without marks
 * gives an empty list.
 */
#include "classe/passe/recherche_des_marques.hpp"

#include <algorithm>
#include <cmath>

#include "classe/passe/archivage.hpp"
#include "classe/passe/recherche.hpp"
#include "classe/score/rarete.hpp"

namespace plagiat {

std::vector<Partage> candidatesParLesMarques(ArchivePassee& archive, const Soumission& s,
                                             double puissance, std::size_t dansLaClasse) {
  if (!archive.parametres().marques) return {};
  const Sac& marques = s.sacs[SacDesMarques];
  if (marques.comptes.empty()) return {};
  std::vector<std::uint64_t> valeurs;
  valeurs.reserve(marques.comptes.size());
  for (const auto& [h, n] : marques.comptes) valeurs.push_back(empreinteDeMarque(h));
  const std::vector<std::uint32_t> archivees = archive.frequences(valeurs);
  const std::size_t total = archive.nombreDeSoumissions() + dansLaClasse;
  struct Lue {
    EmpreintePesee empreinte;
    std::uint32_t frequence = 0;
  };
  std::vector<Lue> lues;
  double poidsTotal = 0;
  for (std::size_t x = 0; x < valeurs.size(); ++x) {
    // The index x is common to valeurs, archivees and marques.comptes, so none may be reordered
    // before this loop ends. Repetition counts logarithmically: 3 occurrences weigh about 2.1
    // times one.
    const double w = poidsDeRarete(archivees[x] + 1, total, puissance) *
                     (1 + std::log(static_cast<double>(marques.comptes[x].second)));
    if (w <= 0) continue;
    lues.push_back({{valeurs[x], w}, archivees[x]});
    poidsTotal += w;
  }
  // Des plus rares aux plus fréquentes, comme les empreintes du flux.
  std::sort(lues.begin(), lues.end(), [](const Lue& a, const Lue& b) {
    return a.frequence != b.frequence ? a.frequence < b.frequence
                                      : a.empreinte.valeur < b.empreinte.valeur;
  });
  std::vector<EmpreintePesee> empreintes;
  for (const Lue& l : lues) empreintes.push_back(l.empreinte);
  std::vector<Partage> candidates = archive.partages(empreintes, lecturesParRecherche);
  std::erase_if(candidates, [&](const Partage& p) {
    // With poidsTotal at 10, a shared weight of 1.4 is dropped and 1.6 stays, given three marks.
    return p.poids < partMinDesMarques * poidsTotal || p.empreintes < marquesMinDeCandidate;
  });
  // Nothing is re-sorted here: the cut relies on the order partages returned.
  if (candidates.size() > candidatesParLesMarquesMax) candidates.resize(candidatesParLesMarquesMax);
  return candidates;
}

}  // namespace plagiat
