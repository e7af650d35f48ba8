// Ce que partagent les tests de la bibliothèque de plagiat-classe : des sources C d'étudiant
// et des flux codés faits à la main.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Un tri à bulles : une fonction de onze lignes, un seul bloc.
inline const std::string trier =
    "void trier(int *t, int n) {\n  int e = 1;\n  while (e) {\n    e = 0;\n"
    "    for (int i = 0; i + 1 < n; i++) {\n      if (t[i] > t[i + 1]) {\n"
    "        int x = t[i]; t[i] = t[i + 1]; t[i + 1] = x; e = 1;\n      }\n    }\n  }\n}\n";
inline const std::string principal = "int main(void) {\n  return 0;\n}\n";

// Une suite de symboles tous différents, à partir de `premier`.
inline std::vector<std::uint32_t> suite(std::uint32_t premier, std::size_t n) {
  std::vector<std::uint32_t> s(n);
  for (std::size_t k = 0; k < n; ++k) s[k] = premier + static_cast<std::uint32_t>(k);
  return s;
}

inline std::vector<std::uint32_t> operator+(std::vector<std::uint32_t> a,
                                            const std::vector<std::uint32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
