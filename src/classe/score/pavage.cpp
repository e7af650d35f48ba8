#include "classe/score/pavage.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plagiat {

namespace {

// Le hachage d'un k-gramme : ses codes mêlés deux à deux (splitmix64).
std::uint64_t melanger(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

std::uint64_t hachage(const std::uint32_t* debut, std::size_t k) {
  std::uint64_t e = 0;
  for (std::size_t i = 0; i < k; ++i) e = melanger(e ^ debut[i]);
  return e;
}

// Pour chaque position j, si le k-gramme qui y commence ne contient aucune barrière.
std::vector<bool> sansBarriere(std::span<const std::uint32_t> flux, std::size_t k) {
  std::vector<bool> libres(flux.size() - k + 1);
  std::size_t depuis = 0;  // symboles sans barrière jusqu'à la position courante comprise
  for (std::size_t j = 0; j < flux.size(); ++j) {
    depuis = flux[j] == barriere ? 0 : depuis + 1;
    if (j + 1 >= k) libres[j + 1 - k] = depuis >= k;
  }
  return libres;
}

// Les positions prises d'un flux, un bit chacune.
class Marques {
 public:
  explicit Marques(std::size_t n) : mots_((n + 63) / 64 + 1, 0) {}
  // Les 64 bits à partir de `position` (au-delà du flux : libres).
  std::uint64_t lire(std::size_t position) const {
    const std::size_t m = position / 64;
    const std::size_t decalage = position % 64;
    // Sans branchement : le mot suivant décalé de 64 - decalage, en deux fois (un décalage de
    // 64 n'est pas défini).
    return (mots_[m] >> decalage) | ((mots_[m + 1] << 1) << (63 - decalage));
  }
  void prendre(std::size_t debut, std::size_t n) {
    for (std::size_t p = debut; p < debut + n;) {
      const std::size_t decalage = p % 64;
      const std::size_t combien = std::min<std::size_t>(64 - decalage, debut + n - p);
      const std::uint64_t masque = combien == 64 ? ~0ull : ((1ull << combien) - 1) << decalage;
      mots_[p / 64] |= masque;
      p += combien;
    }
  }

 private:
  std::vector<std::uint64_t> mots_;
};

// Si deux k-grammes sont égaux : quelques symboles, comparés ici sans appel.
bool egaux(const std::uint32_t* x, const std::uint32_t* y, std::size_t k) {
  std::uint32_t difference = 0;
  for (std::size_t t = 0; t < k; ++t) difference |= x[t] ^ y[t];
  return difference == 0;
}

// Combien de symboles x et y ont en commun depuis leur début, au plus `limite`, sachant que les
// `longueur` premiers le sont.
std::size_t prolonger(const std::uint32_t* x, const std::uint32_t* y, std::size_t longueur,
                      std::size_t limite) {
#if defined(__SSE2__)
  // Seize symboles à la fois, le premier qui diffère trouvé sans branchement : plus de huit
  // suites sur dix s'arrêtent dans les seize premiers. Puis quatre à la fois près de la limite.
  const auto egauxParQuatre = [&](std::size_t decalage) {
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + decalage));
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + decalage));
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(u, v))));
  };
  for (; longueur + 16 <= limite; longueur += 16) {
    const unsigned differents =
        ~(egauxParQuatre(longueur) | (egauxParQuatre(longueur + 4) << 4) |
          (egauxParQuatre(longueur + 8) << 8) | (egauxParQuatre(longueur + 12) << 12)) &
        0xFFFFu;
    if (differents != 0) return longueur + static_cast<std::size_t>(std::countr_zero(differents));
  }
  for (; longueur + 4 <= limite; longueur += 4) {
    const unsigned differents = ~egauxParQuatre(longueur) & 0xFu;
    if (differents != 0) return longueur + static_cast<std::size_t>(std::countr_zero(differents));
  }
#else
  for (; longueur + 2 <= limite; longueur += 2) {
    std::uint64_t u, v;
    std::memcpy(&u, x + longueur, sizeof u);
    std::memcpy(&v, y + longueur, sizeof v);
    if (u != v) return longueur + (x[longueur] == y[longueur]);
  }
#endif
  while (longueur < limite && x[longueur] == y[longueur]) ++longueur;
  return longueur;
}

}  // namespace

IndexDesKgrammes indexer(std::span<const std::uint32_t> flux, std::size_t k) {
  IndexDesKgrammes index;
  index.k = k;
  index.symboles = static_cast<std::size_t>(
      flux.size() - static_cast<std::size_t>(std::count(flux.begin(), flux.end(), barriere)));
  if (flux.size() < k) return index;
  index.barrieres.resize(flux.size());
  for (std::size_t j = flux.size(), prochaine = flux.size(); j-- > 0;) {
    if (flux[j] == barriere) prochaine = j;
    index.barrieres[j] = static_cast<std::uint32_t>(prochaine);
  }
  const std::size_t n = flux.size() - k + 1;
  index.hachages.resize(n);
  for (std::size_t j = 0; j < n; ++j) index.hachages[j] = hachage(flux.data() + j, k);
  index.libres = sansBarriere(flux, k);
  // Rangées par hachage, puis par k-gramme (deux k-grammes peuvent partager un
  // hachage), puis par position.
  for (std::size_t j = 0; j < n; ++j) {
    if (index.libres[j]) index.positions.push_back(static_cast<std::uint32_t>(j));
  }
  // Par hachage et position d'abord, sans lire les k-grammes ; un hachage que partagent deux
  // k-grammes différents (presque jamais) voit ensuite ses positions rangées par k-gramme.
  std::sort(index.positions.begin(), index.positions.end(), [&](std::uint32_t x, std::uint32_t y) {
    const std::uint64_t ex = index.hachages[x];
    const std::uint64_t ey = index.hachages[y];
    return ex != ey ? ex < ey : x < y;
  });
  const std::size_t nbPositions = index.positions.size();
  index.plageDe.assign(n, 0);
  for (std::size_t debut = 0; debut < nbPositions;) {
    const std::uint64_t e = index.hachages[index.positions[debut]];
    std::size_t fin = debut + 1;
    bool uniforme = true;
    const std::uint32_t* const premier = flux.data() + index.positions[debut];
    for (; fin < nbPositions && index.hachages[index.positions[fin]] == e; ++fin) {
      uniforme = uniforme && egaux(premier, flux.data() + index.positions[fin], k);
    }
    if (!uniforme) {
      std::sort(index.positions.begin() + static_cast<std::ptrdiff_t>(debut),
                index.positions.begin() + static_cast<std::ptrdiff_t>(fin),
                [&](std::uint32_t x, std::uint32_t y) {
                  const auto kx = flux.subspan(x, k);
                  const auto ky = flux.subspan(y, k);
                  if (!std::equal(kx.begin(), kx.end(), ky.begin())) {
                    return std::lexicographical_compare(kx.begin(), kx.end(), ky.begin(), ky.end());
                  }
                  return x < y;
                });
    }
    for (std::size_t q = debut; q < fin; ++q) {
      index.plageDe[index.positions[q]] = static_cast<std::uint32_t>(index.plages.size());
    }
    index.distinctes.push_back(e);
    index.plages.emplace_back(static_cast<std::uint32_t>(debut), static_cast<std::uint32_t>(fin));
    index.uniformes.push_back(uniforme);
    debut = fin;
  }
  index.precedents.reserve(nbPositions);
  for (const std::uint32_t p : index.positions) {
    index.precedents.push_back(p > 0 ? flux[p - 1] : barriere);
  }
  index.avantCommun.reserve(index.plages.size());
  for (const auto& [debut, fin] : index.plages) {
    const std::uint32_t premier = index.precedents[debut];
    const bool commun =
        std::all_of(index.precedents.begin() + debut, index.precedents.begin() + fin,
                    [premier](std::uint32_t p) { return p == premier; });
    index.avantCommun.push_back(commun ? premier : barriere);
  }
  return index;
}

Pavage paver(std::span<const std::uint32_t> a, const IndexDesKgrammes& indexA,
             std::span<const std::uint32_t> b, const IndexDesKgrammes& indexB,
             bool hachagesExacts) {
  Pavage pavage;
  const std::size_t la = a.size();
  const std::size_t lb = b.size();
  const std::size_t k = indexA.k;
  if (la < k || lb < k) return pavage;
  // Sur 32 bits : les positions d'un flux le sont déjà dans son index.
  struct Candidate {
    std::uint32_t longueur, i, j;
  };
  std::vector<Candidate> candidates;
  std::vector<std::uint32_t> debuts;
  std::uint64_t travail = 0;
  std::uint32_t plusLongue = 0;
  // Les candidates d'un k-gramme de a, en i, dont les occurrences dans b sont [debut, fin).
  const std::uint32_t* const positionsB = indexB.positions.data();
  const std::uint32_t* const precedentsB = indexB.precedents.data();
  // La candidate qui commence en i et j, prolongée aussi loin que a et b sont égaux. Une suite
  // ne passe pas une barrière de a ; une barrière de b n'égale aucun symbole de a.
  const auto candidate = [&](std::size_t i, std::size_t j) {
    const std::size_t limite = std::min(indexA.barrieres[i] - i, lb - j);
    const std::size_t longueur = prolonger(a.data() + i, b.data() + j, k, limite);
    candidates.push_back({static_cast<std::uint32_t>(longueur), static_cast<std::uint32_t>(i),
                          static_cast<std::uint32_t>(j)});
    travail += longueur;
    plusLongue = std::max(plusLongue, static_cast<std::uint32_t>(longueur));
  };
  const auto essayer = [&](std::size_t i, const std::uint32_t* debut, const std::uint32_t* fin,
                           bool toutes) {
    if (static_cast<std::size_t>(fin - debut) > occurrencesMax) {
      // Les occurrencesMax occurrences à partir de occurrencesMax / 2 avant la position
      // proportionnelle.
      const auto cible = static_cast<std::uint32_t>(std::uint64_t{i} * lb / la);
      const auto c = static_cast<std::size_t>(std::lower_bound(debut, fin, cible) - debut);
      const std::size_t premier = c > occurrencesMax / 2 ? c - occurrencesMax / 2 : 0;
      const auto n = static_cast<std::size_t>(fin - debut);
      fin = debut + std::min(n, premier + occurrencesMax);
      debut += std::min(n, premier);
    }
    // Pas le début d'une suite maximale si les symboles d'avant sont égaux (et pas des
    // barrières, qui ne sont d'aucune suite) : les autres occurrences sont mises de côté sans
    // branchement, puis prolongées.
    if (toutes) {
      for (const std::uint32_t* p = debut; p != fin; ++p) candidate(i, *p);
      return;
    }
    const std::uint32_t avant = i > 0 ? a[i - 1] : barriere;
    const std::uint32_t* const avantB = precedentsB + (debut - positionsB);
    if (debuts.size() < static_cast<std::size_t>(fin - debut)) {
      debuts.resize(static_cast<std::size_t>(fin - debut));
    }
    std::size_t nbDebuts = 0;
    for (const std::uint32_t* p = debut; p != fin; ++p) {
      debuts[nbDebuts] = *p;
      nbDebuts += avantB[p - debut] != avant || avant == barriere;
    }
    for (std::size_t d = 0; d < nbDebuts; ++d) candidate(i, debuts[d]);
  };
  // Les hachages communs, en parcourant ensemble les hachages distincts des deux index, sans
  // branchement : l'un ou l'autre avance, ou les deux quand ils sont égaux.
  const std::size_t nbA = indexA.distinctes.size();
  const std::size_t nbB = indexB.distinctes.size();
  struct Commune {
    std::uint32_t ea, eb;
  };
  std::vector<Commune> communes(std::min(nbA, nbB) + 1);
  std::size_t nbCommunes = 0;
  for (std::size_t ea = 0, eb = 0; ea < nbA && eb < nbB;) {
    const std::uint64_t x = indexA.distinctes[ea];
    const std::uint64_t y = indexB.distinctes[eb];
    communes[nbCommunes] = {static_cast<std::uint32_t>(ea), static_cast<std::uint32_t>(eb)};
    nbCommunes += x == y;
    ea += x <= y;
    eb += y <= x;
  }
  // Pour chaque plage de a de même k-gramme qu'une plage de b, ses occurrences dans b. Un seul
  // k-gramme de chaque côté se compare une fois pour toutes ; plusieurs sous un même hachage
  // se trient à chaque position. Quand les occurrences de b ont toutes un même symbole d'avant,
  // ce n'est pas celui d'une position active : chacune commence une suite.
  struct DansB {
    std::uint32_t debut = 0, fin = 0;
    bool toutes = false;
    bool plusieurs = false;
  };
  std::vector<DansB> dansB(nbA);
  // Puis chaque position de a dans l'ordre, avec les occurrences de son k-gramme dans b : leurs
  // positions y sont rangées par k-gramme, puis croissantes. Seules les positions qui peuvent en
  // avoir sont vues, un bit chacune : une position n'a aucune candidate quand toutes les
  // occurrences de son k-gramme dans b ont son symbole d'avant (l'intérieur d'une suite commune,
  // le plus souvent), et toutes celles d'une plage de a sont sautées d'un coup quand elles ont
  // aussi ce même symbole d'avant.
  std::vector<std::uint64_t> actives((la + 63) / 64, 0);
  bool aucuneActive = true;
  for (std::size_t c = 0; c < nbCommunes; ++c) {
    const auto [ea, eb] = communes[c];
    const bool plusieurs = !indexA.uniformes[ea] || !indexB.uniformes[eb];
    if (!plusieurs && !hachagesExacts) {
      const std::uint32_t* ga = a.data() + indexA.positions[indexA.plages[ea].first];
      const std::uint32_t* gb = b.data() + indexB.positions[indexB.plages[eb].first];
      if (!egaux(ga, gb, k)) continue;
    }
    // barriere si les symboles d'avant dans b ne sont pas tous les mêmes : rien n'est sauté.
    const std::uint32_t avantDeB = plusieurs ? barriere : indexB.avantCommun[eb];
    if (avantDeB != barriere && indexA.avantCommun[ea] == avantDeB) continue;
    dansB[ea] = {indexB.plages[eb].first, indexB.plages[eb].second, avantDeB != barriere,
                 plusieurs};
    aucuneActive = false;
    for (std::uint32_t q = indexA.plages[ea].first; q < indexA.plages[ea].second; ++q) {
      const std::uint32_t i = indexA.positions[q];
      const bool aucuneIci = avantDeB != barriere && indexA.precedents[q] == avantDeB;
      actives[i / 64] |= std::uint64_t{!aucuneIci} << (i % 64);
    }
  }
  // Sans k-gramme commun, ou seulement à l'intérieur de suites communes (qui commencent à un
  // k-gramme commun) : aucune tuile. La plupart des paires de soumissions sans rapport.
  if (aucuneActive) return pavage;
  candidates.reserve(la);  // de l'ordre d'une par position de a entre deux soumissions proches
  const auto kgramme = [k](std::span<const std::uint32_t> flux, std::size_t position) {
    return flux.subspan(position, k);
  };
  for (std::size_t m = 0; m < actives.size() && !pavage.borne; ++m) {
    for (std::uint64_t bits = actives[m]; bits != 0 && !pavage.borne; bits &= bits - 1) {
      const std::size_t i = m * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      const std::uint32_t ea = indexA.plageDe[i];
      const DansB occurrences = dansB[ea];
      const std::uint32_t* debut = indexB.positions.data() + occurrences.debut;
      const std::uint32_t* fin = indexB.positions.data() + occurrences.fin;
      if (occurrences.plusieurs) {
        const auto ga = kgramme(a, i);
        // Deux k-grammes de même hachage : ceux de b égaux à celui de a.
        const auto inferieur = [&](std::uint32_t position, std::span<const std::uint32_t> g) {
          const auto x = kgramme(b, position);
          return std::lexicographical_compare(x.begin(), x.end(), g.begin(), g.end());
        };
        const auto superieur = [&](std::span<const std::uint32_t> g, std::uint32_t position) {
          const auto x = kgramme(b, position);
          return std::lexicographical_compare(g.begin(), g.end(), x.begin(), x.end());
        };
        debut = std::lower_bound(debut, fin, ga, inferieur);
        fin = std::upper_bound(debut, fin, ga, superieur);
      }
      essayer(i, debut, fin, occurrences.toutes);
      pavage.borne = travail > travailMaxDuPavage;
    }
  }
  // De la plus longue à la plus courte, puis par i et j : nées par i puis j croissants, un tri
  // stable en comptant, par longueur.
  if (candidates.empty()) return pavage;
  // Les deux moitiés comptées et placées ensemble, chacune avec ses curseurs : deux chaînes
  // d'incréments indépendantes. À longueur égale, la première reste devant la seconde.
  const std::size_t nbLongueurs = plusLongue + 1 - k;
  const std::size_t moitie = candidates.size() / 2;
  const bool impair = candidates.size() % 2 == 1;
  std::vector<std::uint32_t> places(2 * nbLongueurs, 0);
  std::uint32_t* const premiere = places.data();
  std::uint32_t* const seconde = places.data() + nbLongueurs;
  for (std::size_t q = 0; q < moitie; ++q) {
    ++premiere[plusLongue - candidates[q].longueur];
    ++seconde[plusLongue - candidates[moitie + q].longueur];
  }
  if (impair) ++seconde[plusLongue - candidates.back().longueur];
  for (std::uint32_t l = 0, avant = 0; l < nbLongueurs; ++l) {
    const std::uint32_t dansLaPremiere = premiere[l];
    premiere[l] = avant;
    avant += dansLaPremiere;
    const std::uint32_t dansLaSeconde = seconde[l];
    seconde[l] = avant;
    avant += dansLaSeconde;
  }
  std::vector<Candidate> rangees(candidates.size());
  for (std::size_t q = 0; q < moitie; ++q) {
    const Candidate& x = candidates[q];
    const Candidate& y = candidates[moitie + q];
    rangees[premiere[plusLongue - x.longueur]++] = x;
    rangees[seconde[plusLongue - y.longueur]++] = y;
  }
  if (impair) rangees[seconde[plusLongue - candidates.back().longueur]++] = candidates.back();
  candidates.swap(rangees);
  rangees = std::vector<Candidate>();
  // Les parties libres des deux côtés, 64 positions à la fois : une tuile pour chaque suite
  // d'au moins k positions libres.
  Marques prisesA(la);
  Marques prisesB(lb);
  for (const Candidate& c : candidates) {
    if (c.longueur <= 64) {
      // Une candidate courte qui n'a pas k positions libres de suite ne pose rien : la plupart,
      // une fois les plus longues posées.
      const std::uint64_t prises = prisesA.lire(c.i) | prisesB.lire(c.j);
      if (c.longueur < 2 * k && k < 64) {
        // Toute suite de k positions d'une candidate de moins de 2k contient celles du milieu, de
        // longueur - k à k - 1 : une seule prise suffit à l'écarter.
        const std::uint64_t milieu = ((1ull << k) - 1) & ~((1ull << (c.longueur - k)) - 1);
        if ((prises & milieu) != 0) continue;
      }
      std::uint64_t libresDeSuite = ~prises;
      if (c.longueur < 64) libresDeSuite &= (1ull << c.longueur) - 1;
      for (std::size_t n = 1; n < k;) {
        const std::size_t pas = std::min(n, k - n);
        libresDeSuite &= libresDeSuite >> pas;
        n += pas;
      }
      if (libresDeSuite == 0) continue;
    }
    std::size_t libres = 0;
    const auto conclure = [&](std::size_t fin) {
      if (libres >= k) {
        const std::size_t s = fin - libres;
        prisesA.prendre(c.i + s, libres);
        prisesB.prendre(c.j + s, libres);
        pavage.tuiles.push_back({c.i + s, c.j + s, libres});
        pavage.couvertsA += libres;
        pavage.couvertsB += libres;
      }
      libres = 0;
    };
    for (std::size_t t = 0; t < c.longueur; t += 64) {
      const std::size_t n = std::min<std::size_t>(64, c.longueur - t);
      std::uint64_t prises = prisesA.lire(c.i + t) | prisesB.lire(c.j + t);
      if (n < 64) prises |= ~0ull << n;
      for (std::size_t bit = 0; bit < n;) {
        const std::size_t libresIci = std::min<std::size_t>(
            n - bit, static_cast<std::size_t>(std::countr_zero(prises >> bit)));
        libres += libresIci;
        bit += libresIci;
        if (bit >= n) break;
        conclure(t + bit);
        bit += std::min<std::size_t>(n - bit,
                                     static_cast<std::size_t>(std::countr_one(prises >> bit)));
      }
    }
    conclure(c.longueur);
  }
  return pavage;
}

}  // namespace plagiat
