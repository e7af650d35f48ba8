// Mesure le temps réel de commandes courtes, lancées tour à tour N fois chacune (fork, exec,
// attente ; sorties vers /dev/null), et donne pour chacune la médiane, le premier et le
// dernier décile, en millisecondes.
//
//   demarrage N COMMANDE1... -- COMMANDE2... [-- COMMANDE3...]
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double lancer(const std::vector<char*>& argv) {
  const auto debut = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int nul = open("/dev/null", O_WRONLY);
    dup2(nul, 1);
    dup2(nul, 2);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int etat = 0;
  waitpid(pid, &etat, 0);
  const auto fin = std::chrono::steady_clock::now();
  if (!WIFEXITED(etat) || WEXITSTATUS(etat) == 127) {
    std::fprintf(stderr, "demarrage : %s n'a pu être lancé\n", argv[0]);
    std::exit(2);
  }
  return std::chrono::duration<double, std::milli>(fin - debut).count();
}

double quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage : demarrage N COMMANDE... [-- COMMANDE...]...\n");
    return 2;
  }
  const int n = std::atoi(argv[1]);
  std::vector<std::vector<char*>> commandes(1);
  for (int k = 2; k < argc; ++k) {
    if (std::string(argv[k]) == "--") {
      commandes.emplace_back();
    } else {
      commandes.back().push_back(argv[k]);
    }
  }
  for (auto& c : commandes) c.push_back(nullptr);
  std::vector<std::vector<double>> temps(commandes.size());
  for (std::size_t c = 0; c < commandes.size(); ++c) lancer(commandes[c]);  // mise en cache
  for (int i = 0; i < n; ++i) {
    for (std::size_t c = 0; c < commandes.size(); ++c) temps[c].push_back(lancer(commandes[c]));
  }
  for (std::size_t c = 0; c < commandes.size(); ++c) {
    std::printf("%s\t%.3f\t%.3f\t%.3f\n", commandes[c][0], quantile(temps[c], 0.5),
                quantile(temps[c], 0.1), quantile(temps[c], 0.9));
  }
  return 0;
}
