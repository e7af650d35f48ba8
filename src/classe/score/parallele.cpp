/*
 * Workers draw indices from one shared atomic counter, so uneven tasks balance out and no index
 * runs twice. A mutex guards the count of live workers and the first exception. Every worker is
 * joined before the exception is rethrown or completion is reported.
 */
#include "classe/score/parallele.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace plagiat {

unsigned filsDe(unsigned demandes) {
  // hardware_concurrency may return 0, hence the floor of 1.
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
      // Later draws then get n or more and end their loops; tasks already running still finish.
      suivante.store(n);
    }
  };
  // Le fil appelant attend que les fils aient tous fini, réveillé par le dernier (ou par le
  // premier qui échoue, les autres s'arrêtant aussitôt) ; entre deux réveils, il dit
  // l'avancement.
  std::condition_variable finDUnFil;
  std::size_t actifs = 0;
  const auto fil = [&] {
    travailler();
    {
      const std::lock_guard<std::mutex> garde(verrou);
      --actifs;
    }
    finDUnFil.notify_all();
  };
  std::vector<std::thread> equipe;
  // Reserving first keeps emplace_back from reallocating while threads are running.
  if (fils > 1 && n > 1) equipe.reserve(fils);
  for (unsigned k = 0; fils > 1 && n > 1 && k < fils; ++k) {
    {
      const std::lock_guard<std::mutex> garde(verrou);
      // Counted before the thread starts, since a quick worker could otherwise decrement actifs
      // from 0 and wrap it.
      ++actifs;
    }
    try {
      equipe.emplace_back(fil);
    } catch (const std::system_error&) {
      const std::lock_guard<std::mutex> garde(verrou);
      --actifs;
      break;
    }
  }
  if (equipe.empty()) {
    travailler();
  } else {
    std::unique_lock<std::mutex> verrouille(verrou);
    while (!finDUnFil.wait_for(verrouille, std::chrono::milliseconds(100),
                               [&] { return actifs == 0; })) {
      // The lock is released during the callback so that finishing workers can still decrement
      // actifs.
      verrouille.unlock();
      avancement(faites.load(), n);
      verrouille.lock();
    }
  }
  for (std::thread& t : equipe) t.join();
  if (echec) std::rethrow_exception(echec);
  avancement(n, n);
}

}  // namespace plagiat
