/*
 * Adds to the class the archived submissions that resemble one of its own, and returns the pairs
 * to compare with them. A search in each archive proposes candidates, each is reloaded once at the
 * end of `classe`, and each resemblance becomes a pair of indices into it. The archives are then
 * asked for the counts of all the k-grams gathered.
 */
#include "annees_passees.hpp"

#include <algorithm>
#include <map>

#include "archivage.hpp"
#include "recherche_archive.hpp"

namespace plagiat {

AnneesPassees joindreArchives(std::vector<Soumission>& classe,
                              std::span<ArchivePassee* const> archives, const Modele& modele,
                              double puissance) {
  AnneesPassees passees;
  // Fixed before `classe` grows, so archived submissions are not searched for in turn; indices
  // from n on are theirs.
  const std::size_t n = classe.size();
  std::size_t archivees = 0;
  for (ArchivePassee* archive : archives) archivees += archive->nombreDeSoumissions();
  passees.frequences.soumissions = archivees;
  // Une empreinte trop fréquente dans la classe et les archives ensemble ne propose personne.
  const std::size_t frequenceMax = frequenceMaxDeRecherche(n + archivees, puissance);
  for (std::size_t x = 0; x < archives.size(); ++x) {
    // Chaque soumission archivée une fois dans la classe, dans l'ordre où elle est trouvée.
    std::map<std::int64_t, std::uint32_t> place;
    for (std::size_t a = 0; a < n; ++a) {
      for (const Partage& p : candidatesDansLArchive(*archives[x], classe[a], frequenceMax)) {
        // `place` is per archive, as the same number may occur in two archives. The 0 only holds
        // the place until the reload gives the real index.
        auto [ici, nouvelle] = place.try_emplace(p.soumission, 0);
        if (nouvelle) {
          SoumissionArchivee archivee = archives[x]->soumission(p.soumission);
          std::string etiquette = std::move(archivee.etiquette);
          classe.push_back(recharger(std::move(archivee)));
          classe.back().etiquette = std::move(etiquette);
          exclureModele(classe.back(), modele);
          ici->second = static_cast<std::uint32_t>(classe.size() - 1);
        }
        passees.paires.emplace_back(static_cast<std::uint32_t>(a), ici->second);
      }
    }
  }
  std::sort(passees.paires.begin(), passees.paires.end());
  // Les fréquences, dans les archives, des k-grammes de toutes ces soumissions.
  std::vector<std::uint64_t> kgrammes;
  for (const Soumission& s : classe) {
    kgrammes.insert(kgrammes.end(), s.graines.distinctes.begin(), s.graines.distinctes.end());
  }
  std::sort(kgrammes.begin(), kgrammes.end());
  kgrammes.erase(std::unique(kgrammes.begin(), kgrammes.end()), kgrammes.end());
  for (ArchivePassee* archive : archives) {
    const std::vector<std::uint32_t> f = archive->frequences(kgrammes);
    for (std::size_t k = 0; k < kgrammes.size(); ++k) {
      // f[k] answers kgrammes[k], and counts add up across archives: 2 and 3 give 5. A k-gram
      // found in none gets no entry.
      if (f[k] > 0) passees.frequences.parKgramme[kgrammes[k]] += f[k];
    }
  }
  return passees;
}

}  // namespace plagiat
