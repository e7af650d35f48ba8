// Génère, de façon déterministe, les fichiers C des essais de charge.
//   generer ordinaire OCTETS   fonctions ordinaires jusqu'à environ OCTETS octets
//   generer queue              300 fonctions puis une dernière jamais refermée (~1 M jetons)
//   generer petites N GRAINE   N petites fonctions
//   generer longs N GRAINE     N blocs de 1 000 à 8 000 jetons
//   generer un-bloc            une seule fonction
//   generer classe DOSSIER N GRAINE
//                              N soumissions d'environ 300 lignes, DOSSIER/etudiantK/tp.c,
//                              dont une sur dix recopie une soumission précédente
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Alea {
  std::uint64_t etat;
  std::uint32_t suivant() {
    etat = etat * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(etat >> 33);
  }
  std::uint32_t entre(std::uint32_t bas, std::uint32_t haut) {
    return bas + suivant() % (haut - bas + 1);
  }
};

// Une instruction, indentée, qui donne zéro ou plusieurs jetons.
void instruction(std::string& s, Alea& alea, int profondeur) {
  const std::string retrait(static_cast<std::size_t>(2 * profondeur), ' ');
  switch (alea.entre(0, 7)) {
    case 0:
      s += retrait + "for (int i = 0; i < n; i++) {\n";
      if (profondeur < 4) instruction(s, alea, profondeur + 1);
      s += retrait + "}\n";
      break;
    case 1:
      s += retrait + "if (x > y) {\n";
      if (profondeur < 4) instruction(s, alea, profondeur + 1);
      s += retrait + "} else {\n" + retrait + "  y = x; /* échange */\n" + retrait + "}\n";
      break;
    case 2:
      s += retrait + "while (n-- > 0)\n" + retrait + "  total += t[n];\n";
      break;
    case 3:
      s += retrait + "printf(\"valeur %d\\n\", x); // trace\n";
      break;
    default:
      s += retrait + "x = x * 3 + y;\n";
  }
}

void fonction(std::string& s, Alea& alea, int numero, int instructions) {
  s += "static int f" + std::to_string(numero) + "(int x, int y, int n, int *t)\n{\n";
  s += "  int total = 0;\n";
  for (int k = 0; k < instructions; ++k) instruction(s, alea, 1);
  s += "  return total;\n}\n\n";
}

// Vide le tampon par gros morceaux ; `ecrits` compte tout ce qui a été produit.
void ecrire(std::string& s, std::size_t& ecrits, bool fin = false) {
  if (s.size() >= (1u << 20) || fin) {
    ecrits += s.size();
    std::cout.write(s.data(), static_cast<std::streamsize>(s.size()));
    s.clear();
  }
}

// Une soumission d'environ 300 lignes.
std::string soumission(Alea& alea) {
  std::string s = "#include <stdio.h>\n\n";
  for (int k = 0; std::count(s.begin(), s.end(), '\n') < 300; ++k) {
    fonction(s, alea, k, static_cast<int>(alea.entre(3, 12)));
  }
  return s;
}

int classe(const char* dossier, long n, Alea& alea) {
  std::vector<std::string> textes;
  for (long k = 0; k < n; ++k) {
    textes.push_back(k % 10 == 9 ? textes[alea.entre(0, static_cast<std::uint32_t>(k - 1))]
                                 : soumission(alea));
    const std::filesystem::path d =
        std::filesystem::path(dossier) / ("etudiant" + std::to_string(k));
    std::filesystem::create_directories(d);
    std::ofstream(d / "tp.c", std::ios::binary) << textes.back();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  const auto nombre = [&](int i, long defaut) { return argc > i ? std::atol(argv[i]) : defaut; };
  std::string s;
  std::size_t ecrits = 0;
  Alea alea{static_cast<std::uint64_t>(nombre(3, 1))};
  if (mode == "ordinaire") {
    const auto octets = static_cast<std::size_t>(nombre(2, 50'000'000));
    for (int k = 0; ecrits + s.size() < octets; ++k) {
      fonction(s, alea, k, static_cast<int>(alea.entre(3, 12)));
      ecrire(s, ecrits);
    }
  } else if (mode == "queue") {
    for (int k = 0; k < 300; ++k) fonction(s, alea, k, 40);
    // La dernière fonction ouvre une accolade que rien ne ferme : tout le reste est sa queue.
    s += "int queue(int x, int y, int n, int *t)\n{\n#if VIEUX\n  {\n#endif\n";
    while (ecrits + s.size() < 10'000'000) {
      instruction(s, alea, 1);
      ecrire(s, ecrits);
    }
  } else if (mode == "petites") {
    const long n = nombre(2, 3000);
    for (long k = 0; k < n; ++k) {
      fonction(s, alea, static_cast<int>(k), static_cast<int>(alea.entre(1, 3)));
      ecrire(s, ecrits);
    }
  } else if (mode == "longs") {
    const long n = nombre(2, 60);
    for (long k = 0; k < n; ++k) {
      s += "void g" + std::to_string(k) + "(void)\n{\n";
      const std::uint32_t jetons = alea.entre(1000, 8000);
      for (std::uint32_t j = 0; j < jetons; ++j) {
        static constexpr std::string_view motifs[] = {"  x = 1;\n", "  if (a) b();\n",
                                                      "  while (a) f();\n"};
        s += motifs[alea.entre(0, 2)];
      }
      s += "}\n";
      ecrire(s, ecrits);
    }
  } else if (mode == "classe" && argc > 2) {
    Alea graine{static_cast<std::uint64_t>(nombre(4, 1))};
    return classe(argv[2], nombre(3, 400), graine);
  } else if (mode == "un-bloc") {
    fonction(s, alea, 0, 5);
  } else {
    std::cerr << "usage : generer ordinaire|queue|petites|longs|un-bloc [N] [GRAINE]\n"
                 "        generer classe DOSSIER [N] [GRAINE]\n";
    return 2;
  }
  ecrire(s, ecrits, true);
  return 0;
}
