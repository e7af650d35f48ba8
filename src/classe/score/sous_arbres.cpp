/*
 * Hashes the shape of subtrees laid out in preorder, where adding a node's taille to its index
 * skips its whole subtree, and gathers the hashes into a bag.
 */
#include "classe/score/sous_arbres.hpp"

#include <algorithm>
#include <vector>

namespace plagiat {

std::uint64_t forme(std::span<const Noeud> a, std::size_t i, int niveaux) {
  std::uint64_t h =
      (static_cast<std::uint64_t>(a[i].nature) << 8) | static_cast<std::uint64_t>(a[i].variante);
  if (niveaux <= 1) return h;
  const std::size_t fin = std::min(a.size(), i + a[i].taille);
  // Steps from sibling to sibling; a taille of 0 would loop forever.
  for (std::size_t j = i + 1; j < fin; j += a[j].taille) h = meler(h, forme(a, j, niveaux - 1));
  return h;
}

namespace {

void formesDe(std::span<const Noeud> n, std::vector<std::uint64_t>& formes) {
  for (std::size_t i = 0; i < n.size(); ++i) {
    if (n[i].taille < 3) continue;
    for (const int niveaux : {2, 3}) {
      // The depth is mixed in so that a subtree too shallow to be cut at 3 does not give the same
      // value twice.
      formes.push_back(meler(forme(n, i, niveaux), static_cast<std::uint64_t>(niveaux)));
    }
  }
}

}  // namespace

Sac sousArbresDe(const ArbresDesFonctions& arbres, const Sac& retire) {
  std::vector<std::uint64_t> formes;
  for (const Fonction& f : arbres.fonctions) formesDe(arbres.arbre(f), formes);
  return sacDe(std::move(formes), retire);
}

Sac sousArbresDeLaFonction(const ArbresDesFonctions& arbres, const Fonction& f) {
  std::vector<std::uint64_t> formes;
  formesDe(arbres.arbre(f), formes);
  return sacDe(std::move(formes));
}

}  // namespace plagiat
