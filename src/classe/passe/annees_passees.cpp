#include "classe/passe/annees_passees.hpp"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "classe/passe/archivage.hpp"
#include "classe/passe/recherche.hpp"
#include "classe/passe/recherche_des_marques.hpp"
#include "classe/score/parallele.hpp"

namespace plagiat {

namespace {

// Ajoute à `frequences` le nombre de soumissions de ces archives qui ont chacun de ces
// k-grammes, distincts et croissants.
void compterDansLesArchives(std::span<ArchivePassee* const> archives,
                            const std::vector<std::uint64_t>& kgrammes,
                            std::unordered_map<std::uint64_t, std::uint32_t>& frequences) {
  for (ArchivePassee* archive : archives) {
    const std::vector<std::uint32_t> f = archive->frequences(kgrammes);
    for (std::size_t k = 0; k < kgrammes.size(); ++k) {
      if (f[k] > 0) frequences[kgrammes[k]] += f[k];
    }
  }
}

// Les k-grammes distincts des soumissions [debut, fin) de la classe, croissants.
std::vector<std::uint64_t> kgrammesDe(const std::vector<Soumission>& classe, std::size_t debut,
                                      std::size_t fin) {
  std::vector<std::uint64_t> kgrammes;
  for (std::size_t k = debut; k < fin; ++k) {
    const std::vector<std::uint64_t>& d = classe[k].index.distinctes;
    kgrammes.insert(kgrammes.end(), d.begin(), d.end());
  }
  std::sort(kgrammes.begin(), kgrammes.end());
  kgrammes.erase(std::unique(kgrammes.begin(), kgrammes.end()), kgrammes.end());
  return kgrammes;
}

}  // namespace

AnneesPassees joindreArchives(std::vector<Soumission>& classe,
                              std::span<ArchivePassee* const> archives, const Modele& modele,
                              double puissance, const std::vector<std::string>& etiquettesExclues,
                              unsigned fils) {
  AnneesPassees passees;
  // Chaque archive figée le temps de toute la recherche : ses fréquences, ses candidates et
  // leurs fichiers viennent d'un seul état, quoi qu'y écrivent les autres pendant ce temps.
  std::vector<std::unique_ptr<LectureFigee>> figees;
  for (ArchivePassee* archive : archives)
    figees.push_back(std::make_unique<LectureFigee>(*archive));
  const std::size_t n = classe.size();
  std::size_t archivees = 0;
  for (ArchivePassee* archive : archives) archivees += archive->nombreDeSoumissions();
  passees.frequences.soumissions = archivees;
  // Les empreintes se pèsent comme le score les pèsera : fréquences de la classe et des
  // archives ensemble.
  const std::vector<std::uint64_t> deLaClasse = kgrammesDe(classe, 0, n);
  compterDansLesArchives(archives, deLaClasse, passees.frequences.parKgramme);
  const Pesee pesee{avecLaClasse(passees.frequences, classe, n), puissance};
  // La classe par nom, pour reconnaître ses propres soumissions dans l'archive.
  std::map<std::string, std::size_t> parNom;  // des copies : la classe grandit, ses noms bougent
  for (std::size_t a = 0; a < n; ++a) parNom.emplace(classe[a].nom, a);
  const auto memeSoumission = [&](const SoumissionArchivee& s) {
    const auto c = parNom.find(s.nom);
    if (c == parNom.end() || classe[c->second].fichiers.size() != s.fichiers.size()) return false;
    for (std::size_t f = 0; f < s.fichiers.size(); ++f) {
      const Fichier& x = classe[c->second].fichiers[f];
      if (x.nom != s.fichiers[f].first || x.texte != s.fichiers[f].second) return false;
    }
    return true;
  };
  constexpr std::uint32_t ecartee = UINT32_MAX;
  // Les archivées retenues, lues ici une à une, préparées ensuite sur tous les fils.
  std::vector<SoumissionArchivee> retenues;
  for (std::size_t x = 0; x < archives.size(); ++x) {
    // Chaque soumission archivée une fois dans la classe, dans l'ordre où elle est trouvée.
    std::map<std::int64_t, std::uint32_t> place;
    for (std::size_t a = 0; a < n; ++a) {
      // Celles que ses empreintes trouvent, puis celles que ses marques seules trouvent (une
      // réécriture), chacune une fois.
      std::vector<Partage> candidates = candidatesDansLArchive(*archives[x], classe[a], pesee);
      for (const Partage& m :
           candidatesParLesMarques(*archives[x], classe[a], pesee.puissance, n)) {
        if (std::none_of(candidates.begin(), candidates.end(),
                         [&](const Partage& p) { return p.soumission == m.soumission; })) {
          candidates.push_back(m);
        }
      }
      for (const Partage& p : candidates) {
        auto [ici, nouvelle] = place.try_emplace(p.soumission, 0);
        if (nouvelle) {
          SoumissionArchivee archivee = archives[x]->soumission(p.soumission);
          if (std::find(etiquettesExclues.begin(), etiquettesExclues.end(), archivee.etiquette) !=
              etiquettesExclues.end()) {
            ici->second = ecartee;
          } else if (memeSoumission(archivee)) {
            ++passees.dejaArchivees[archivee.etiquette];
            ici->second = ecartee;
          } else {
            retenues.push_back(std::move(archivee));
            ici->second = static_cast<std::uint32_t>(n + retenues.size() - 1);
          }
        }
        if (ici->second != ecartee) {
          passees.paires.emplace_back(static_cast<std::uint32_t>(a), ici->second);
        }
      }
    }
  }
  classe.resize(n + retenues.size());
  enParallele(
      retenues.size(), fils,
      [&](std::size_t k) { classe[n + k] = recharger(std::move(retenues[k]), modele); },
      [](std::size_t, std::size_t) {});
  std::sort(passees.paires.begin(), passees.paires.end());
  // Les fréquences, dans les archives, des k-grammes des soumissions archivées ajoutées que la
  // classe n'a pas.
  std::vector<std::uint64_t> ajoutes;
  const std::vector<std::uint64_t> desArchivees = kgrammesDe(classe, n, classe.size());
  std::set_difference(desArchivees.begin(), desArchivees.end(), deLaClasse.begin(),
                      deLaClasse.end(), std::back_inserter(ajoutes));
  compterDansLesArchives(archives, ajoutes, passees.frequences.parKgramme);
  return passees;
}

}  // namespace plagiat
