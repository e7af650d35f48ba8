// plagiat : compare la structure de contrôle de deux fichiers C et dit s'ils sont
// probablement copiés l'un de l'autre.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>
#include <string>

#include "analysis.hpp"
#include "detection.hpp"

namespace {

// La taille annoncée n'est qu'une indication : si la réserver échoue, la lecture dira
// d'elle-même si le texte tient en mémoire.
void reserver(std::string& texte, std::size_t taille) {
  try {
    texte.reserve(taille);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
}

// Le texte source d'un fichier ordinaire ou d'un tube, lu jusqu'au bout en une passe et
// arrêté à son premier NUL ; "" pour tout ce qui ne s'ouvre pas ou n'est ni l'un ni l'autre
// (dossier, périphérique). La taille connue ne sert que d'indication.
std::string lire(const char* chemin) {
  const int fd = open(chemin, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  std::string texte;
  struct stat etat {};
  if (fstat(fd, &etat) == 0 && (S_ISREG(etat.st_mode) || S_ISFIFO(etat.st_mode))) {
    if (S_ISREG(etat.st_mode)) reserver(texte, static_cast<std::size_t>(etat.st_size) + 1);
    // Par morceaux, sans dépasser la réserve : seul ce qui est lu occupe la mémoire, même si
    // le texte s'arrête tôt.
    constexpr std::size_t morceau = std::size_t{1} << 20;
    std::size_t lus = 0;
    for (;;) {
      if (texte.capacity() == lus) texte.reserve(std::max(2 * lus, lus + morceau));
      const std::size_t libre = std::min(texte.capacity() - lus, morceau);
      texte.resize(lus + libre);
      const ssize_t n = read(fd, texte.data() + lus, libre);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      const char* debut = texte.data() + lus;
      const void* nul = std::memchr(debut, '\0', static_cast<std::size_t>(n));
      if (nul != nullptr) {
        lus += static_cast<std::size_t>(static_cast<const char*>(nul) - debut);
        break;
      }
      lus += static_cast<std::size_t>(n);
    }
    texte.resize(lus);
  }
  close(fd);
  return texte;
}

// Écrit le squelette d'un fichier sous son en-tête et rend sa table des blocs. Le texte
// source n'est plus utile ensuite : il est libéré.
plagiat::TableDesBlocs analyser(std::string& source, const char* entete, std::ostream& sortie) {
  std::vector<plagiat::Jeton> jetons = plagiat::squelette(source);
  std::string().swap(source);
  sortie << entete;
  plagiat::ecrireTexteAnalyse(jetons, sortie);
  sortie << "\n\n";
  return plagiat::tableau(std::move(jetons));
}

int executer(int argc, char** argv, std::ostream& sortie) {
  if (argc < 3) {
    sortie << "Veuillez ajouter 2 fichiers\n";
    return 1;
  }
  std::string source1 = lire(argv[1]);
  std::string source2 = lire(argv[2]);
  if (source1.empty() || source2.empty()) {
    sortie << "Fichiers invalides\n\n";
    return 1;
  }
  const plagiat::TableDesBlocs table1 = analyser(source1, "Fichier 1 après parsage : \n", sortie);
  const plagiat::TableDesBlocs table2 = analyser(source2, "Fichier 2 après parsage : \n", sortie);
  const float score = plagiat::stuctDetecte(table1, table2, sortie);
  sortie << plagiat::verdict(score);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  int statut;
  try {
    statut = executer(argc, argv, std::cout);
  } catch (const std::bad_alloc&) {
    std::cerr << "plagiat : mémoire insuffisante\n";
    return 1;
  } catch (const std::length_error&) {
    std::cerr << "plagiat : mémoire insuffisante\n";
    return 1;
  }
  if (!std::cout.flush()) {
    std::cerr << "plagiat : écriture impossible sur la sortie standard\n";
    return 1;
  }
  return statut;
}
