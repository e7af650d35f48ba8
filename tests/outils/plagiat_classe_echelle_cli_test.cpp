// plagiat-classe sur une grande classe : une mémoire qui tient dans la borne annoncée, et des
// sorties qui ne dépendent pas du nombre de fils.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "execution.hpp"
#include "sorties.hpp"

namespace {

class Echelle : public DossierTemporaire {};

// Une petite soumission tirée au hasard : quelques fonctions faites de boucles, de conditions
// et d'affectations, avec des noms à elle.
std::string petiteSoumission(std::minstd_rand& alea, int numero) {
  const auto tirer = [&](unsigned n) { return static_cast<unsigned>(alea() % n); };
  std::string t = "#include <stdio.h>\n";
  const unsigned fonctions = 1 + tirer(3);
  for (unsigned f = 0; f < fonctions; ++f) {
    std::string nom = "f";
    nom += std::to_string(numero);
    nom += '_';
    nom += std::to_string(f);
    t += "int " + nom + "(int n) {\n  int s = " + std::to_string(tirer(10)) + ";\n";
    const unsigned instructions = 2 + tirer(5);
    for (unsigned i = 0; i < instructions; ++i) {
      switch (tirer(4)) {
        case 0:
          t += "  for (int i = 0; i < n; i++) { s += i * " + std::to_string(tirer(9)) + "; }\n";
          break;
        case 1:
          t += "  if (s > " + std::to_string(tirer(100)) + ") { s = s - n; } else { s++; }\n";
          break;
        case 2:
          t += "  while (n > " + std::to_string(tirer(5)) + ") { n = n / 2; s ^= n; }\n";
          break;
        default:
          t += "  s = s * " + std::to_string(1 + tirer(7)) + " % 1000;\n";
      }
    }
    t += "  return s;\n}\n";
  }
  t += "int main(void) { printf(\"%d\\n\", f" + std::to_string(numero) + "_0(10)); return 0; }\n";
  return t;
}

}  // namespace

// 2 000 soumissions, près de deux millions de paires : la mémoire reste dans la borne que le
// README annonce (de l'ordre de 24 octets par paire, 12 par octet de source, plus ce que
// réservent le programme et ses fils), ici sous une limite d'espace d'adressage.
TEST_F(Echelle, DeuxMilleSoumissionsDansLaBorneDeMemoire) {
#ifdef PLAGIAT_SANITISE
  GTEST_SKIP() << "les sanitizers réservent un grand espace d'adressage";
#endif
  std::filesystem::create_directory(chemin("classe"));
  std::minstd_rand alea(2000);
  std::size_t octets = 0;
  for (int k = 0; k < 2000; ++k) {
    const std::string source = petiteSoumission(alea, k);
    octets += source.size();
    fichier("classe/e" + std::to_string(k) + ".c", source);
  }
  const std::uint64_t paires = 2000ull * 1999 / 2;
  // 24 octets par paire (et autant pour en trouver le seuil), 12 par octet de source, et
  // 256 Mo d'espace réservé : le programme, ses bibliothèques, deux fils et leurs tas.
  const rlim_t borne = static_cast<rlim_t>(2 * 24 * paires + 12 * octets + (256ull << 20));
  const Resultat r = lancerBinaire(PLAGIAT_BINAIRE_plagiat_classe, {"-j", "2", chemin("classe")},
                                   std::nullopt, borne);
  ASSERT_EQ(r.statut, 0) << r.erreurs;
  EXPECT_EQ(r.sortie.rfind("2\u202f000 soumissions, 1\u202f999\u202f000 paires ; ", 0), 0u)
      << r.sortie.substr(0, 200);
}

// Les mêmes octets sur un fil ou sur huit, dans chaque format.
TEST_F(Echelle, MemesSortiesSurUnOuHuitFils) {
  std::filesystem::create_directory(chemin("classe"));
  std::minstd_rand alea(8);
  std::string premier;
  for (int k = 0; k < 30; ++k) {
    // Quelques copies, pour que des paires soient signalées et détaillées.
    std::string source = k % 7 == 3 ? premier : petiteSoumission(alea, k);
    if (k == 0) premier = source;
    fichier("classe/s" + std::to_string(k) + ".c", source);
  }
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, {"--tout"}, {"--format", "csv"}, {"--format", "json"}}) {
    std::vector<std::string> un = options, huit = options;
    un.insert(un.end(), {"-j", "1", chemin("classe")});
    huit.insert(huit.end(), {"-j", "8", chemin("classe")});
    const Resultat a = lancerBinaire(PLAGIAT_BINAIRE_plagiat_classe, un);
    const Resultat b = lancerBinaire(PLAGIAT_BINAIRE_plagiat_classe, huit);
    ASSERT_EQ(a.statut, 0) << a.erreurs;
    EXPECT_EQ(a.sortie, b.sortie) << (options.empty() ? "texte" : options.back());
    EXPECT_GT(a.sortie.size(), 1000u);
  }
}
