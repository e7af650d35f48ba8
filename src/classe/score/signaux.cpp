/*
 * Collects a submission's bags of traits, weighs them by rarity in the class, and compares two
 * submissions bag by bag. remplirSacs must run on the submissions first, then peserSacs on the
 * class, then signaux on a pair, which reads only weighted bags.
 */
#include "classe/score/signaux.hpp"

#include <utility>

#include "classe/score/arbre.hpp"
#include "classe/score/dependances.hpp"
#include "classe/score/marques.hpp"
#include "classe/score/parallele.hpp"
#include "classe/score/sous_arbres.hpp"

namespace plagiat {

Sacs sacsDe(const std::vector<std::string_view>& textes, const Sacs& retires) {
  Sacs s;
  s[SacDesMarques] = marquesDe(textes, retires[SacDesMarques]);
  // The function trees are built once and serve both the subtree and dependency bags.
  const ArbresDesFonctions arbres = arbresDesFonctions(textes);
  s[SacDesSousArbres] = sousArbresDe(arbres, retires[SacDesSousArbres]);
  s[SacDesDependances] = dependancesDe(arbres, retires[SacDesDependances]);
  return s;
}

void remplirSacs(Soumission& s, const Sacs& duModele) {
  std::vector<std::string_view> textes;
  textes.reserve(s.fichiers.size());
  for (const Fichier& f : s.fichiers) textes.push_back(f.texte);
  s.sacs = sacsDe(textes, duModele);
}

FrequencesDesSacs peserSacs(std::vector<Soumission>& classe, double puissance,
                            std::size_t dansLaClasse, unsigned fils) {
  const std::size_t n = std::min(dansLaClasse, classe.size());
  FrequencesDesSacs toutes;
  toutes.puissance = puissance;
  std::array<FrequencesDeSacs, nombreDeSacs>& frequences = toutes.sacs;
  // Counting must finish before weighing begins, because weighing empties the raw bags. Each task
  // fills its own slot of the array.
  enParallele(
      nombreDeSacs, fils,
      [&](std::size_t sorte) {
        std::vector<const Sac*> sacs;
        sacs.reserve(n);
        for (std::size_t k = 0; k < n; ++k) sacs.push_back(&classe[k].sacs[sorte]);
        frequences[sorte] = frequencesDeSacs(sacs);
      },
      [](std::size_t, std::size_t) {});
  enParallele(
      classe.size(), fils,
      [&](std::size_t k) {
        for (std::size_t sorte = 0; sorte < nombreDeSacs; ++sorte) {
          // Submissions past the first n are weighed too; a trait found only in them has no
          // frequency and gets full rarity.
          classe[k].sacsPeses[sorte] = peser(classe[k].sacs[sorte], frequences[sorte], puissance);
          // Once emptied, the raw bags can't be weighed again without refilling them.
          classe[k].sacs[sorte] = Sac();
        }
      },
      [](std::size_t, std::size_t) {});
  return toutes;
}

Signaux signaux(const Soumission& a, const Soumission& b) {
  Signaux x;
  for (std::size_t sorte = 0; sorte < nombreDeSacs; ++sorte) {
    const SacPese& sa = a.sacsPeses[sorte];
    const SacPese& sb = b.sacsPeses[sorte];
    if (!pese(sa) || !pese(sb)) continue;
    // The bit tells a cosine of 0 from a signal with nothing to compare: bags 0 and 2 alone
    // weighing gives 1 | 4 = 5.
    x.pesent = static_cast<std::uint8_t>(x.pesent | (1u << sorte));
    x.valeurs[sorte] = static_cast<float>(cosinus(sa, sb));
  }
  return x;
}

}  // namespace plagiat
