/*
 * Picks the archived submissions worth comparing, by winnowing fingerprints with the archive's own
 * parameters and asking which submissions share the rarer ones.
 */
#include "recherche_archive.hpp"

#include <algorithm>
#include <cmath>

#include "vannage.hpp"

namespace plagiat {

std::size_t frequenceMaxDeRecherche(std::size_t soumissions, double puissance) {
  // Le poids (log(n / df) / log(n / 2))^puissance vaut poidsMinDeRecherche en
  // df = n / (n / 2)^(poidsMinDeRecherche^(1 / puissance)).
  const double n = static_cast<double>(soumissions);
  if (n <= 2 || puissance <= 0) return std::max<std::size_t>(soumissions, 2);
  // With n = 200 and power 2, 0.25^(1/2) is 0.5, 100^0.5 is 10, and df is 20.
  const double df = n / std::pow(n / 2, std::pow(poidsMinDeRecherche, 1 / puissance));
  return std::max<std::size_t>(static_cast<std::size_t>(std::floor(df)), 2);
}

std::vector<Partage> candidatesDansLArchive(ArchivePassee& archive, const Soumission& s,
                                            std::size_t frequenceMax) {
  const ParametresDArchive p = archive.parametres();
  // Existing seeds serve when k matches; otherwise the token stream is indexed again, because
  // fingerprints of different k cannot match.
  const std::vector<std::uint64_t> empreintes =
      p.k == s.graines.k ? vanner(s.graines, p.fenetre) : vanner(indexer(s.flux, p.k), p.fenetre);
  std::vector<Partage> candidates = archive.partages(empreintes, frequenceMax, empreintesAuMoins,
                                                     plafondDeRecherche * frequenceMax);
  if (candidates.size() > candidatesMax) candidates.resize(candidatesMax);
  return candidates;
}

}  // namespace plagiat
