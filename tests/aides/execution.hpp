// Lance un exécutable construit comme le ferait un utilisateur, dans un dossier temporaire
// propre à chaque test.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// Runs a program in a child process and gathers what a test can check about it: its status, its
// two output streams and its peak memory. The fixture gives each test its own directory, created
// in SetUp and removed in TearDown, and its helpers build their paths under it. A run sends the
// child's streams to files there, waits for the child to end, then reads the files back into the
// result.
struct Resultat {
  int statut = -1;
  std::string sortie;
  std::string erreurs;
  long memoireKo = 0;  // mémoire résidente maximale
};

// A file that cannot be opened gives an empty string, not an error.
inline std::string contenu(const std::string& chemin) {
  std::ifstream f(chemin, std::ios::binary);
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

inline std::string repeter(std::string_view motif, std::size_t fois) {
  std::string s;
  s.reserve(motif.size() * fois);
  for (std::size_t k = 0; k < fois; ++k) s.append(motif);
  return s;
}

inline void ecrire(const std::string& chemin, const std::string& texte) {
  std::ofstream(chemin, std::ios::binary) << texte;
}

class DossierTemporaire : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string modele = ::testing::TempDir() + "plagiat_test_XXXXXX";
    // mkdtemp replaces the six X in place, hence the writable buffer; the fatal assertion leaves
    // SetUp before a failed name can reach dossier.
    ASSERT_NE(mkdtemp(modele.data()), nullptr);
    dossier = modele;
  }
  void TearDown() override {
    // With an error code, remove_all reports a failed cleanup without throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(dossier, ec);
  }

  std::string chemin(const std::string& nom) const { return dossier + "/" + nom; }

  // Une copie de `binaire` dans le dossier du test, qu'un autre utilisateur peut lancer même
  // quand la construction est sous un dossier que seul root traverse.
  std::string copieLancable(const char* binaire) const {
    const std::string copie = chemin(std::filesystem::path(binaire).filename().string());
    std::filesystem::copy_file(binaire, copie, std::filesystem::copy_options::overwrite_existing);
    chmod(copie.c_str(), 0755);
    return copie;
  }

  std::string fichier(const std::string& nom, const std::string& texte) const {
    ecrire(chemin(nom), texte);
    return chemin(nom);
  }

  // Lance `binaire` ; sa sortie standard va dans `versSortie` si donné. `limiteMemoire`
  // borne son espace d'adressage ; `environnement` ajoute des variables ("NOM=valeur").
  Resultat lancerBinaire(const char* binaire, const std::vector<std::string>& arguments,
                         std::optional<std::string> versSortie = std::nullopt,
                         std::optional<rlim_t> limiteMemoire = std::nullopt,
                         const std::vector<std::string>& environnement = {}) const {
    const std::string sortie = versSortie.value_or(chemin("sortie.txt"));
    const std::string erreurs = chemin("erreurs.txt");
    std::vector<char*> argv{const_cast<char*>(binaire)};
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      const int fdSortie = open(sortie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int fdErreurs = open(erreurs.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fdSortie, 1);
      dup2(fdErreurs, 2);
      // Set after fork, the limit and the variables below bind the child alone, not the test
      // process.
      if (limiteMemoire) {
        const rlimit limite{*limiteMemoire, *limiteMemoire};
        setrlimit(RLIMIT_AS, &limite);
      }
      for (const std::string& v : environnement) putenv(const_cast<char*>(v.c_str()));
      execv(argv[0], argv.data());
      // Reached only when execv fails; _exit skips the exit handlers and stdio buffers inherited
      // from the test process.
      _exit(127);
    }
    int etat = 0;
    rusage usage{};
    wait4(pid, &etat, 0, &usage);
    Resultat r;
    r.memoireKo = usage.ru_maxrss;
    // A death by signal is folded into the status as shells do: signal 9 gives 137.
    r.statut = WIFEXITED(etat) ? WEXITSTATUS(etat) : 128 + WTERMSIG(etat);
    // With versSortie the field stays empty, and the caller looks at its own destination.
    if (!versSortie) r.sortie = contenu(sortie);
    r.erreurs = contenu(erreurs);
    return r;
  }

  std::string dossier;
};
