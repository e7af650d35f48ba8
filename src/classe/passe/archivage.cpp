/*
 * Turns a submission into the form an archive stores, and back into one ready to compare. The
 * archiving side prepares the files, indexes their flux, winnows the index and, if the parameters
 * ask for it, merges in the salted marks. Removal uses indexation and empreintesDesMarques to
 * compute the same values again, so those paths must stay in agreement with aArchiver. The
 * parameters decide k, the window and the marks, and ecartDeParametres tells whether this tool can
 * work with them.
 */
#include "classe/passe/archivage.hpp"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "classe/passe/vannage.hpp"
#include "classe/score/canonique.hpp"
#include "classe/score/marques.hpp"

namespace plagiat {

SoumissionAArchiver aArchiver(std::string nom,
                              std::vector<std::pair<std::string, std::string>> fichiers,
                              const ParametresDArchive& parametres) {
  SoumissionAArchiver a;
  a.nom = nom;
  a.fichiers = fichiers;
  Soumission s = preparer(std::move(nom), std::move(fichiers));
  // The index made by preparer is reused when its k is the archive's; otherwise the flux is
  // indexed again, which is why s.flux is moved out only further down.
  const IndexDesKgrammes index =
      parametres.k == s.index.k ? std::move(s.index) : indexer(s.flux, parametres.k);
  a.empreintes = vanner(index, parametres.fenetre, parametres.empreintesMin);
  a.kgrammes = index.distinctes;
  a.taille = tailleDe(index);
  a.flux = std::move(s.flux);
  if (parametres.marques) {
    const std::vector<std::uint64_t> marques = empreintesDesMarques(a.fichiers);
    // set_union needs both lists increasing and keeps the result so; {2,5} with marks {3,5} gives
    // {2,3,5}. The size was taken from the index above, so marks do not count in it.
    for (std::vector<std::uint64_t>* v : {&a.empreintes, &a.kgrammes}) {
      std::vector<std::uint64_t> reunies;
      reunies.reserve(v->size() + marques.size());
      std::set_union(v->begin(), v->end(), marques.begin(), marques.end(),
                     std::back_inserter(reunies));
      *v = std::move(reunies);
    }
  }
  return a;
}

std::uint64_t empreinteDeMarque(std::uint64_t marque) {
  return meler(marque, 0x6d6172717565ull);  // "marque"
}

std::vector<std::uint64_t> empreintesDesMarques(
    const std::vector<std::pair<std::string, std::string>>& fichiers) {
  std::vector<std::string_view> textes;
  for (const auto& [nom, texte] : fichiers) textes.push_back(texte);
  std::vector<std::uint64_t> r;
  // The count n is ignored: a mark is stored once however often it occurs.
  for (const auto& [h, n] : marquesDe(textes).comptes) r.push_back(empreinteDeMarque(h));
  std::sort(r.begin(), r.end());
  r.erase(std::unique(r.begin(), r.end()), r.end());
  return r;
}

Indexation indexation(const std::vector<std::uint32_t>& flux,
                      const ParametresDArchive& parametres) {
  const IndexDesKgrammes index = indexer(flux, parametres.k);
  return {vanner(index, parametres.fenetre, parametres.empreintesMin), index.distinctes,
          tailleDe(index)};
}

std::size_t tailleDe(const IndexDesKgrammes& index) {
  return static_cast<std::size_t>(std::count(index.libres.begin(), index.libres.end(), true));
}

std::string ecartDeParametres(const ParametresDArchive& parametres) {
  if (parametres.forme != versionDeLaForme) {
    return "ses flux viennent de la forme canonique " + std::to_string(parametres.forme) +
           ", cet outil fait la forme " + std::to_string(versionDeLaForme) +
           " : archivez de nouveau ses classes avec cette version";
  }
  if (parametres.k != longueurMin) {
    return "ses k-grammes ont " + std::to_string(parametres.k) + " symboles, ceux du score " +
           std::to_string(longueurMin);
  }
  return "";
}

ParametresDArchive parametresNouveaux() {
  // The fifth member, marques, is not given and keeps its default, true.
  return {longueurMin, fenetreParDefaut, empreintesMinParDefaut, versionDeLaForme};
}

Soumission recharger(SoumissionArchivee archivee, const Modele& modele) {
  return preparer({std::move(archivee.nom), "", std::move(archivee.etiquette)},
                  std::move(archivee.fichiers), modele);
}

}  // namespace plagiat
