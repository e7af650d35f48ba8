// Un sac : des traits hachés d'une soumission (ses marques, les sous-arbres de ses fonctions, les
// dépendances entre ses instructions), chacun avec le nombre de fois qu'il paraît, sans ordre.
// Ce qui ne dépend pas de l'ordre survit à ce qu'une réécriture déplace, découpe ou renomme.
//
// Deux sacs se comparent par le cosinus de leurs traits, chacun pesé par sa rareté dans la
// classe (rarete.hpp) : ce que toute la classe a (l'énoncé, le modèle, printf) ne pèse rien, ce
// que deux soumissions seules ont pèse tout.
//
//   Sac s = sacDe(hachages);                        compte et range des hachages
//   FrequencesDeSacs f = frequencesDeSacs({&s, &t});
//   double x = cosinus(peser(s, f, 2), peser(t, f, 2));
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace plagiat {

// Chaque trait distinct, croissant, et son nombre d'occurrences.
struct Sac {
  std::vector<std::pair<std::uint64_t, std::uint32_t>> comptes;
};

// Le sac de ces hachages (rangés ici), sans les traits de `retire` (ceux du modèle).
Sac sacDe(std::vector<std::uint64_t> hachages, const Sac& retire = {});

// Mêle x au hachage h (l'ordre compte).
inline std::uint64_t meler(std::uint64_t h, std::uint64_t x) {
  h ^= x + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

// Le nombre de soumissions qui ont chaque trait, et le nombre de soumissions comptées.
struct FrequencesDeSacs {
  std::unordered_map<std::uint64_t, std::uint32_t> parTrait;
  std::size_t soumissions = 0;
};
FrequencesDeSacs frequencesDeSacs(const std::vector<const Sac*>& classe);

// Un sac pesé : chaque trait de poids non nul, croissant, compté (1 + log de ses occurrences)
// fois son poids de rareté à la puissance donnée, et la norme du tout.
struct SacPese {
  std::vector<std::pair<std::uint64_t, float>> poids;
  double norme = 0;
};
SacPese peser(const Sac& s, const FrequencesDeSacs& frequences, double puissance);

// Le produit de deux sacs pesés sur le produit de leurs normes plus la masse d'une marque rare,
// de 0 à 1 : deux sacs égaux de n traits rares vus une fois font n / (n + 1), et ce que partagent
// des sacs de traits communs ne pèse presque rien. Symétrique ; 0 si l'un ne pèse rien.
double cosinus(const SacPese& a, const SacPese& b);

// Si le sac pesé pèse quelque chose : un signal qui n'a rien de rare à comparer ne dit rien.
inline bool pese(const SacPese& s) {
  return s.norme > 0;
}
// Si le trait h pèse dans le sac pesé.
bool pese(const SacPese& s, std::uint64_t h);

}  // namespace plagiat
