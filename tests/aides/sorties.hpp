// Lire les sorties de plagiat-classe dans les tests : lignes, champs CSV, occurrences.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Cuts the program's text output into lines, CSV fields and match counts; a last line without its
// newline is dropped, so "a\nb" gives only "a".
inline std::vector<std::string> lignes(const std::string& texte) {
  std::vector<std::string> l;
  std::size_t debut = 0;
  for (std::size_t fin; (fin = texte.find('\n', debut)) != std::string::npos; debut = fin + 1) {
    l.push_back(texte.substr(debut, fin - debut));
  }
  return l;
}

// Les champs d'une ligne CSV, guillemets compris.
inline std::vector<std::string> champs(const std::string& ligne) {
  // Starting with one empty field makes "a," give two fields and an empty line one.
  std::vector<std::string> c(1);
  bool entreGuillemets = false;
  for (std::size_t k = 0; k < ligne.size(); ++k) {
    const char o = ligne[k];
    if (o == '"') {
      // Inside quotes, a doubled quote stands for one: "a""b" reads as a"b.
      if (entreGuillemets && k + 1 < ligne.size() && ligne[k + 1] == '"') {
        c.back() += '"';
        ++k;
      } else {
        entreGuillemets = !entreGuillemets;
      }
    } else if (o == ',' && !entreGuillemets) {
      c.emplace_back();
    } else {
      c.back() += o;
    }
  }
  return c;
}

inline std::size_t occurrences(const std::string& texte, const std::string& motif) {
  std::size_t n = 0;
  // Resuming one byte further counts overlapping matches: "aa" occurs twice in "aaa".
  for (std::size_t k = texte.find(motif); k != std::string::npos; k = texte.find(motif, k + 1)) {
    ++n;
  }
  return n;
}
