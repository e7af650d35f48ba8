// Un travail découpé en tâches indépendantes, fait sur plusieurs fils d'exécution.
#pragma once
#include <cstddef>
#include <functional>

namespace plagiat {

// Les fils d'exécution d'un travail : `demandes`, ou tous les cœurs si c'est 0.
unsigned filsDe(unsigned demandes);

// Appelle tache(k) pour chaque k < n, sur `fils` fils d'exécution ; chaque fil prend le k
// suivant. La première exception d'un fil (la mémoire qui manque) est gardée, les autres fils
// s'arrêtent, et elle ressort ici. Avec plusieurs fils, le fil appelant ne fait que suivre
// l'avancement : avancement(faites, n) de temps en temps, puis avancement(n, n). Un fil que le
// système refuse de créer (plus de mémoire pour sa pile) n'arrête rien : les fils déjà créés,
// ou à défaut le fil appelant, font le travail.
void enParallele(std::size_t n, unsigned fils, const std::function<void(std::size_t)>& tache,
                 const std::function<void(std::size_t, std::size_t)>& avancement);

}  // namespace plagiat
