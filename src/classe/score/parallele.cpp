#include "classe/score/parallele.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace plagiat {

unsigned filsDe(unsigned demandes) {
  return demandes > 0 ? demandes : std::max(1u, std::thread::hardware_concurrency());
}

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
  if (fils > 1 && n > 1) equipe.reserve(fils);
  for (unsigned k = 0; fils > 1 && n > 1 && k < fils; ++k) {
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
    // Attendre par petits pas : un court travail ne paie pas cent millisecondes d'attente.
    auto pause = std::chrono::milliseconds(1);
    while (faites.load() < n && !fini()) {
      avancement(faites.load(), n);
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, std::chrono::milliseconds(100));
    }
  }
  for (std::thread& t : equipe) t.join();
  if (echec) std::rethrow_exception(echec);
  avancement(n, n);
}

}  // namespace plagiat
