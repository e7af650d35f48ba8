#include "comparaison.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>
#include <tuple>

#include "detection.hpp"

namespace plagiat {

std::vector<bool> pairesQuiPartagent(const std::vector<Soumission>& classe) {
  const std::size_t n = classe.size();
  std::vector<bool> partagent(n * n, false);
  // Chaque empreinte avec les soumissions où elle paraît, rangées par empreinte.
  std::vector<std::pair<std::uint64_t, std::size_t>> occurrences;
  for (std::size_t k = 0; k < n; ++k) {
    for (const std::uint64_t empreinte : classe[k].graines.distinctes) {
      occurrences.emplace_back(empreinte, k);
    }
  }
  std::sort(occurrences.begin(), occurrences.end());
  std::size_t restantes = n * (n - 1) / 2;
  for (std::size_t debut = 0; debut < occurrences.size() && restantes > 0;) {
    std::size_t fin = debut;
    while (fin < occurrences.size() && occurrences[fin].first == occurrences[debut].first) ++fin;
    for (std::size_t x = debut; x < fin; ++x) {
      for (std::size_t y = x + 1; y < fin; ++y) {
        const std::size_t case_ = occurrences[x].second * n + occurrences[y].second;
        if (!partagent[case_]) {
          partagent[case_] = true;
          --restantes;
        }
      }
    }
    debut = fin;
  }
  return partagent;
}

std::uint64_t travailDeComparaison(const Bloc& x, const Bloc& y) {
  const std::uint64_t court = std::min(x.longueur, y.longueur);
  const std::uint64_t long_ = std::max(x.longueur, y.longueur);
  return court * (long_ - court + 1) + 32;
}

namespace {

// Une paire : ses deux scores et son score de détection, le score des blocs borné par
// travailMaxDesBlocs. La matrice n'est pas gardée : deux gros fichiers en feraient des
// centaines de Mo.
void comparerPaire(Paire& p, const Soumission& a, const Soumission& b, bool partagent) {
  CumulBlocs score(a.blocs, b.blocs);
  CumulDetection detection;
  std::uint64_t travail = 0;
  for (std::size_t i = 0; i < a.blocs.size() && !p.bornee; ++i) {
    for (std::size_t j = 0; j < b.blocs.size(); ++j) {
      travail += travailDeComparaison(a.blocs[i], b.blocs[j]);
      if (travail > travailMaxDesBlocs) {
        p.bornee = true;
        break;
      }
      const float s = compare(a.blocs[i].ligne, b.blocs[j].ligne);
      score.ajouter(i, j, s);
      cumuler(detection, s);
    }
  }
  p.blocs = score.conclure();
  if (partagent) p.flux = scorerFlux(a, b);
  p.bornee = p.bornee || p.flux.borne;
  p.detection =
      scoreDeDetection(detection, static_cast<std::int64_t>(a.blocs.size() * b.blocs.size()));
}

}  // namespace

namespace {

// Appelle tache(k) pour chaque k < n, sur `fils` fils d'exécution ; chaque fil prend le k
// suivant. La première exception d'un fil est gardée, les autres fils s'arrêtent, et elle
// ressort ici. Avec plusieurs fils, le fil appelant ne fait que suivre l'avancement ; un fil
// que le système refuse de créer (plus de mémoire pour sa pile) n'arrête rien : les fils déjà
// créés, ou à défaut le fil appelant, font le travail.
void enParallele(std::size_t n, unsigned fils, const std::function<void(std::size_t)>& tache,
                 const std::function<void(std::size_t, std::size_t)>& avancement) {
  std::atomic<std::size_t> suivante{0};
  std::atomic<std::size_t> faites{0};
  std::mutex verrou;
  std::exception_ptr echec;
  const auto travailler = [&] {
    try {
      for (std::size_t k; (k = suivante.fetch_add(1)) < n;) {
        tache(k);
        faites.fetch_add(1, std::memory_order_relaxed);
      }
    } catch (...) {
      const std::lock_guard<std::mutex> garde(verrou);
      if (!echec) echec = std::current_exception();
      suivante.store(n);
    }
  };
  std::vector<std::thread> equipe;
  if (fils > 1) equipe.reserve(fils);
  for (unsigned k = 0; fils > 1 && k < fils; ++k) {
    try {
      equipe.emplace_back(travailler);
    } catch (const std::system_error&) {
      break;
    }
  }
  if (equipe.empty()) {
    travailler();
  } else {
    const auto fini = [&] {
      const std::lock_guard<std::mutex> garde(verrou);
      return echec != nullptr;
    };
    while (faites.load() < n && !fini()) {
      avancement(faites.load(), n);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  for (std::thread& t : equipe) t.join();
  if (echec) std::rethrow_exception(echec);
  avancement(n, n);
}

}  // namespace

std::vector<Paire> comparerClasse(const std::vector<Soumission>& classe, unsigned fils,
                                  const std::function<void(std::size_t, std::size_t)>& avancement,
                                  bool details) {
  std::vector<Paire> paires;
  paires.reserve(classe.size() * (classe.size() - std::min<std::size_t>(classe.size(), 1)) / 2);
  for (std::size_t a = 0; a < classe.size(); ++a) {
    for (std::size_t b = a + 1; b < classe.size(); ++b)
      paires.push_back({a, b, {}, {}, 0, false, false});
  }
  const std::vector<bool> partagent = pairesQuiPartagent(classe);
  // Chaque résultat a sa place, fixée d'avance : l'ordre ne dépend pas des fils.
  enParallele(
      paires.size(), fils,
      [&](std::size_t k) {
        Paire& p = paires[k];
        comparerPaire(p, classe[p.a], classe[p.b], partagent[p.a * classe.size() + p.b]);
        if (!details) {
          p.flux.tuiles = {};
          p.blocs.appariements = {};
        }
      },
      avancement);
  return paires;
}

void detailler(const std::vector<Soumission>& classe, std::span<Paire> paires, unsigned fils) {
  enParallele(
      paires.size(), fils,
      [&](std::size_t k) {
        Paire& p = paires[k];
        // Un k-gramme commun manquant ne donne aucune tuile : le pavage n'en trouve pas.
        const bool signalee = p.signalee;
        p = Paire{p.a, p.b, {}, {}, 0, false, signalee};
        comparerPaire(p, classe[p.a], classe[p.b], true);
      },
      [](std::size_t, std::size_t) {});
}

void ranger(std::vector<Paire>& paires, const std::vector<Soumission>& classe) {
  std::stable_sort(paires.begin(), paires.end(), [&](const Paire& x, const Paire& y) {
    if (x.flux.score != y.flux.score) return x.flux.score > y.flux.score;
    const auto cle = [&](const Paire& p) { return std::tie(classe[p.a].nom, classe[p.b].nom); };
    return cle(x) < cle(y);
  });
}

}  // namespace plagiat
