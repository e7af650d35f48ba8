// Des listes de soumissions pour les tests : faites sans copie, ou copiées une à une (une
// soumission ne se copie que par copier()).
#pragma once
#include <utility>
#include <vector>

#include "classe/score/soumission.hpp"

template <class... S>
std::vector<plagiat::Soumission> soumissions(S&&... s) {
  std::vector<plagiat::Soumission> v;
  (v.push_back(std::forward<S>(s)), ...);
  return v;
}

inline std::vector<plagiat::Soumission> copies(const std::vector<plagiat::Soumission>& v) {
  std::vector<plagiat::Soumission> c;
  for (const plagiat::Soumission& s : v) c.push_back(s.copier());
  return c;
}
