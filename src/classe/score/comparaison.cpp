#include "classe/score/comparaison.hpp"

#include <algorithm>
#include <functional>
#include <tuple>
#include <unordered_map>

#include "classe/score/parallele.hpp"
#include "detection.hpp"

namespace plagiat {

bool hachagesExacts(const std::vector<Soumission>& classe) {
  // Chaque hachage avec les symboles de son k-gramme, tel qu'il a paru la première fois.
  std::unordered_map<std::uint64_t, const std::uint32_t*> kgrammes;
  const std::size_t k = classe.empty() ? 0 : classe.front().index.k;
  for (const Soumission& s : classe) {
    const IndexDesKgrammes& g = s.index;
    if (g.k != k) return false;
    for (std::size_t e = 0; e < g.distinctes.size(); ++e) {
      // Deux k-grammes d'une même soumission sous un même hachage : ils se comparent.
      if (!g.uniformes[e]) return false;
      const std::uint32_t* symboles = s.flux.data() + g.positions[g.plages[e].first];
      const auto [deja, nouveau] = kgrammes.try_emplace(g.distinctes[e], symboles);
      if (!nouveau && !std::equal(symboles, symboles + k, deja->second)) return false;
    }
  }
  return true;
}

std::uint64_t travailDeComparaison(const Bloc& x, const Bloc& y) {
  const std::uint64_t court = std::min(x.longueur, y.longueur);
  const std::uint64_t long_ = std::max(x.longueur, y.longueur);
  return court * (long_ - court + 1) + 32;
}

namespace {

// Si le score des blocs de la paire s'arrête à travailMaxDesBlocs.
bool blocsBornes(const Soumission& a, const Soumission& b) {
  // Un majorant d'abord : min · (max - min + 1) <= x · y pour x, y >= 1.
  const auto somme = [](const std::vector<Bloc>& blocs) {
    std::uint64_t s = 0;
    for (const Bloc& x : blocs) s += x.longueur;
    return s;
  };
  const std::uint64_t nb = std::uint64_t{a.blocs.size()} * b.blocs.size();
  if (somme(a.blocs) * somme(b.blocs) + 32 * nb <= travailMaxDesBlocs) return false;
  std::uint64_t travail = 0;
  for (const Bloc& x : a.blocs) {
    for (const Bloc& y : b.blocs) {
      travail += travailDeComparaison(x, y);
      if (travail > travailMaxDesBlocs) return true;
    }
  }
  return false;
}

}  // namespace

Detail detailler(const Soumission& a, const Soumission& b) {
  // La matrice n'est pas gardée : deux gros fichiers en feraient des centaines de Mo.
  CumulBlocs score(a.blocs, b.blocs);
  CumulDetection detection;
  std::uint64_t travail = 0;
  bool borne = false;
  for (std::size_t i = 0; i < a.blocs.size() && !borne; ++i) {
    for (std::size_t j = 0; j < b.blocs.size(); ++j) {
      travail += travailDeComparaison(a.blocs[i], b.blocs[j]);
      if (travail > travailMaxDesBlocs) {
        borne = true;
        break;
      }
      const float s = compare(a.blocs[i].ligne, b.blocs[j].ligne);
      score.ajouter(i, j, s);
      cumuler(detection, s);
    }
  }
  Detail d;
  d.blocs = score.conclure();
  // Sans k-gramme commun, le pavage ne trouve aucune tuile : le score est nul comme dans
  // comparerClasse.
  d.flux = scorerFlux(a, b);
  d.detection =
      scoreDeDetection(detection, static_cast<std::int64_t>(a.blocs.size() * b.blocs.size()));
  return d;
}

namespace {

// Si la paire (a, b), b d'une année passée, se compare dans l'ordre b, a : celui de leurs
// noms.
bool aRebours(const Classe& classe, const Paire& p) {
  return classe.passee(p.b) && classe.soumissions[p.b].nom < classe.soumissions[p.a].nom;
}

}  // namespace

Detail detailler(const Classe& classe, const Paire& p) {
  const Soumission& a = classe.soumissions[p.a];
  const Soumission& b = classe.soumissions[p.b];
  if (!aRebours(classe, p)) return detailler(a, b);
  Detail d = detailler(b, a);
  for (Tuile& t : d.flux.tuiles) std::swap(t.debutA, t.debutB);
  std::swap(d.flux.couvertureA, d.flux.couvertureB);
  std::swap(d.blocs.couvertureAB, d.blocs.couvertureBA);
  for (Appariement& x : d.blocs.appariements) std::swap(x.blocA, x.blocB);
  return d;
}

std::vector<Paire> comparerClasse(const std::vector<Soumission>& classe, unsigned fils,
                                  const std::function<void(std::size_t, std::size_t)>& avancement,
                                  std::size_t dansLaClasse,
                                  std::span<const std::pair<std::uint32_t, std::uint32_t>> enPlus) {
  const std::size_t n = std::min(dansLaClasse, classe.size());
  std::vector<Paire> paires;
  paires.reserve(n * (n - std::min<std::size_t>(n, 1)) / 2 + enPlus.size());
  // Par carrés de 64 soumissions : les fils travaillent ensemble sur deux carrés à la fois,
  // dont les index (quelques dizaines de ko chacun) restent dans le cache que partagent les
  // cœurs, au lieu de lire toute la classe pour chaque ligne. Le rang n'en dépend pas.
  constexpr std::size_t cote = 64;
  for (std::size_t carreA = 0; carreA < n; carreA += cote) {
    for (std::size_t carreB = carreA; carreB < n; carreB += cote) {
      for (std::size_t a = carreA; a < std::min(n, carreA + cote); ++a) {
        for (std::size_t b = std::max(a + 1, carreB); b < std::min(n, carreB + cote); ++b) {
          paires.push_back({static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)});
        }
      }
    }
  }
  for (const auto& [a, b] : enPlus) paires.push_back({a, b});
  const bool exactes = hachagesExacts(classe);
  // Chaque résultat a sa place, fixée d'avance : l'ordre ne dépend pas des fils.
  enParallele(
      paires.size(), fils,
      [&](std::size_t k) {
        Paire& p = paires[k];
        const Soumission& a = classe[p.a];
        const Soumission& b = classe[p.b];
        // Deux flux sans k-gramme commun n'ont aucune tuile : le pavage le voit d'abord, en
        // parcourant leurs hachages distincts.
        const bool rebours = p.b >= dansLaClasse && b.nom < a.nom;  // voir aRebours
        const ScoreFlux s = rebours ? scorerFlux(b, a, exactes) : scorerFlux(a, b, exactes);
        p.score = s.score;
        p.pavage = static_cast<float>(s.score);
        p.signaux = signaux(a, b);
        p.bornee = s.borne || blocsBornes(a, b);
      },
      avancement);
  return paires;
}

std::vector<Detail> detailler(const Classe& classe, std::span<const Paire> paires, unsigned fils) {
  std::vector<Detail> details(paires.size());
  enParallele(
      paires.size(), fils, [&](std::size_t k) { details[k] = detailler(classe, paires[k]); },
      [](std::size_t, std::size_t) {});
  return details;
}

void ranger(std::vector<Paire>& paires, const std::vector<Soumission>& classe, unsigned fils) {
  // Un ordre total, les indices départageant des noms égaux comme l'ordre de comparerClasse :
  // tout tri donne le même rang.
  const auto avant = [&](const Paire& x, const Paire& y) {
    if (x.score != y.score) return x.score > y.score;
    if (x.ecart != y.ecart) return x.ecart > y.ecart;
    const auto cle = [&](const Paire& p) {
      return std::tie(classe[p.a].nom, classe[p.b].nom, p.a, p.b);
    };
    return cle(x) < cle(y);
  };
  // En tranches de scores, sans mémoire de plus : des seuils pris parmi quelques scores tirés
  // à intervalles réguliers, chaque paire mise à sa tranche par une seule permutation sur
  // place, puis chaque tranche triée sur son fil. Deux paires de même score sont dans la même
  // tranche : les tranches mises bout à bout sont dans l'ordre total.
  const std::size_t n = paires.size();
  const std::size_t tranches = std::clamp<std::size_t>(n / 65536, 1, std::max(1u, fils));
  if (tranches == 1) {
    std::sort(paires.begin(), paires.end(), avant);
    return;
  }
  std::vector<double> tires;
  const std::size_t pas = std::max<std::size_t>(1, n / (64 * tranches));
  for (std::size_t q = 0; q < n; q += pas) tires.push_back(paires[q].score);
  std::sort(tires.begin(), tires.end(), std::greater<>());
  // Les seuils, décroissants et distincts : la tranche t a les scores de ]seuils[t], seuils[t-1]].
  std::vector<double> seuils;
  for (std::size_t t = 1; t < tranches; ++t) {
    const double s = tires[t * tires.size() / tranches];
    if (seuils.empty() || s < seuils.back()) seuils.push_back(s);
  }
  const auto trancheDe = [&](double score) {
    // La première tranche dont le seuil est sous le score.
    return static_cast<std::size_t>(
        std::upper_bound(seuils.begin(), seuils.end(), score, std::greater<>()) - seuils.begin());
  };
  const std::size_t nb = seuils.size() + 1;
  std::vector<std::size_t> debuts(nb + 1, 0);
  for (const Paire& p : paires) ++debuts[trancheDe(p.score) + 1];
  for (std::size_t t = 1; t <= nb; ++t) debuts[t] += debuts[t - 1];
  // Chaque paire échangée jusqu'à sa tranche : la suivante libre de chaque tranche avance.
  std::vector<std::size_t> libres(debuts.begin(), debuts.end() - 1);
  for (std::size_t t = 0; t < nb; ++t) {
    while (libres[t] < debuts[t + 1]) {
      Paire& p = paires[libres[t]];
      const std::size_t u = trancheDe(p.score);
      if (u == t) {
        ++libres[t];
      } else {
        std::swap(p, paires[libres[u]++]);
      }
    }
  }
  enParallele(
      nb, fils,
      [&](std::size_t t) {
        std::sort(paires.begin() + static_cast<std::ptrdiff_t>(debuts[t]),
                  paires.begin() + static_cast<std::ptrdiff_t>(debuts[t + 1]), avant);
      },
      [](std::size_t, std::size_t) {});
}

}  // namespace plagiat
