/*
 * Rebuilds from its sources what the archive should hold for each readable submission and lists
 * the differences as French sentences. The walk over the submissions checks each one and
 * accumulates the expected fingerprint total and k-gram frequencies, so it has to finish before
 * the two global comparisons that use them.
 */
#include "classe/passe/verification.hpp"

#include <cstdint>
#include <unordered_map>
#include <utility>

#include "classe/passe/archivage.hpp"

namespace plagiat {

std::vector<std::string> verifier(ArchivePassee& archive) {
  const LectureFigee figee(archive);
  std::vector<std::string> defauts = archive.defautsDuStockage();
  if (!defauts.empty()) return defauts;  // le reste lirait des pages endommagées
  const ParametresDArchive parametres = archive.parametres();
  std::unordered_map<std::uint64_t, std::int64_t> attendues;
  std::size_t empreintes = 0;
  archive.parcourirSoumissions([&](const SoumissionRangee& s) {
    const std::string nom = s.etiquette + " / " + s.nom;
    if (!s.illisible.empty()) {
      defauts.push_back(s.illisible);
      // Nothing can be rebuilt here, so this submission adds nothing to the expected totals.
      return;
    }
    if (s.fichiers.empty()) defauts.push_back("soumission " + nom + " : aucun fichier");
    const SoumissionAArchiver a = aArchiver(s.nom, s.fichiers, parametres);
    if (s.flux != a.flux) {
      defauts.push_back("soumission " + nom +
                        " : flux canonique illisible ou différent de celui de ses sources");
    }
    for (const std::uint64_t v : a.empreintes) {
      if (!archive.aLEmpreinte(v, s.id)) {
        defauts.push_back("soumission " + nom + " : empreinte vannée manquante");
        // One missing fingerprint is enough to report the submission.
        break;
      }
    }
    empreintes += a.empreintes.size();
    for (const std::uint64_t g : a.kgrammes) ++attendues[g];
  });
  // The lookup above finds missing fingerprints; only the total reveals surplus ones.
  if (const std::size_t n = archive.nombreDEmpreintes(); n != empreintes) {
    defauts.push_back(std::to_string(n) + " empreintes vannées au lieu de " +
                      std::to_string(empreintes));
  }
  std::size_t lues = 0;
  std::size_t fausses = 0;
  archive.parcourirFrequences([&](std::uint64_t kgramme, std::int64_t n) {
    ++lues;
    const auto g = attendues.find(kgramme);
    if (g == attendues.end() || g->second != n) ++fausses;
  });
  // A missing frequency is never visited, so fausses alone would not show it: with 3 expected and
  // 2 correct ones read, fausses is 0 but lues differs.
  if (fausses > 0 || lues != attendues.size()) {
    defauts.push_back("fréquences des k-grammes : " + std::to_string(fausses) + " fausses, " +
                      std::to_string(lues) + " au lieu de " + std::to_string(attendues.size()));
  }
  for (const std::string& e : archive.etiquettesSansSoumission()) {
    defauts.push_back("étiquette " + e + " sans soumission");
  }
  return defauts;
}

}  // namespace plagiat
