// Des programmes d'étudiants générés, pour les tests qui en demandent beaucoup.
#pragma once
#include <random>
#include <string>

// Un programme d'étudiant d'une centaine de lignes, propre à chaque graine.
inline std::string programme(unsigned graine) {
  std::mt19937 alea(graine);
  std::string s = "#include <stdio.h>\n\n";
  for (int f = 0; f < 8; ++f) {
    s += "int f" + std::to_string(f) +
         "(int *t, int n) {\n  int r = " + std::to_string(alea() % 9) + ";\n";
    for (int k = 0; k < 10; ++k) {
      switch (alea() % 5) {
        case 0:
          s += "  for (int i = 0; i < n; i++) r += t[i];\n";
          break;
        case 1:
          s += "  if (r > n) { r = n - 1; } else { r--; }\n";
          break;
        case 2:
          s += "  while (n > 1) { n = n / 2; r = r * 3 + t[n]; }\n";
          break;
        case 3:
          s += "  t[r % n] = t[0] - r;\n";
          break;
        default:
          s += "  printf(\"%d\\n\", r);\n";
      }
    }
    s += "  return r;\n}\n\n";
  }
  return s;
}
