// Le score de classe de deux fichiers, pour le comparer à d'autres mises en œuvre :
//   score_paire A.c B.c [-v]   écrit "couvA couvB score" ; avec -v, d'abord le flux
//                              canonique de A, symboles séparés par des espaces, les octets
//                              lus comme du latin-1.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "classe/score/canonique.hpp"
#include "classe/score/pavage.hpp"
#include "classe/score/score_flux.hpp"
#include "lecture.hpp"

using namespace plagiat;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage : score_paire A.c B.c [-v]\n";
    return 2;
  }
  // Tous les octets, NUL compris.
  std::string ta, tb;
  lireParMorceaux(
      argv[1], [&](std::string_view m) { ta.append(m); }, false);
  lireParMorceaux(
      argv[2], [&](std::string_view m) { tb.append(m); }, false);
  const FluxCanonique a = fluxCanonique(ta);
  const FluxCanonique b = fluxCanonique(tb);
  if (argc > 3 && std::string_view(argv[3]) == "-v") {
    std::string ligne;
    for (std::size_t k = 0; k < a.codes.size(); ++k) {
      if (k > 0) ligne += ' ';
      // Chaque octet comme le caractère latin-1 qu'il est, écrit en UTF-8.
      for (const char o : symboleDuCode(a.codes[k])) {
        const auto c = static_cast<unsigned char>(o);
        if (c < 0x80) {
          ligne += o;
        } else {
          ligne += static_cast<char>(0xC0 | (c >> 6));
          ligne += static_cast<char>(0x80 | (c & 0x3F));
        }
      }
    }
    std::cout << ligne << "\n";
  }
  const ScoreFlux s = scorerFlux(a.codes, indexer(a.codes), b.codes, indexer(b.codes));
  std::printf("%.3f %.3f %.3f\n", s.couvertureA, s.couvertureB, s.score);
  return 0;
}
