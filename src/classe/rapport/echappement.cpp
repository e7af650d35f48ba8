#include "classe/rapport/echappement.hpp"

#include <cmath>
#include <cstdio>

namespace plagiat {

std::string echapperHtml(std::string_view s) {
  std::string h;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = longueurUtf8(s, i);
    if (n == 0) {
      h += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    switch (s[i]) {
      case '<':
        h += "&lt;";
        break;
      case '>':
        h += "&gt;";
        break;
      case '&':
        h += "&amp;";
        break;
      case '"':
        h += "&quot;";
        break;
      default:
        h.append(s.substr(i, n));
    }
    i += n;
  }
  return h;
}

void ajouterChaineJson(std::string& sortie, std::string_view s) {
  sortie += '"';
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = longueurUtf8(s, i);
    if (n == 0) {
      sortie += "\\ufffd";
      ++i;
      continue;
    }
    const auto c = static_cast<unsigned char>(s[i]);
    if (n == 1 && (c < 0x20 || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&')) {
      switch (c) {
        case '"':
          sortie += "\\\"";
          break;
        case '\\':
          sortie += "\\\\";
          break;
        case '\n':
          sortie += "\\n";
          break;
        case '\t':
          sortie += "\\t";
          break;
        default:
          char tampon[8];
          std::snprintf(tampon, sizeof tampon, "\\u%04x", c);
          sortie += tampon;
      }
    } else if (n == 3 && c == 0xE2 && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xA8) {
      // U+2028 et U+2029 finissent une ligne de script.
      sortie += static_cast<unsigned char>(s[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
    } else {
      sortie.append(s.substr(i, n));
    }
    i += n;
  }
  sortie += '"';
}

std::string champCsv(std::string_view v) {
  std::string valide;
  for (std::size_t i = 0; i < v.size();) {
    const std::size_t n = longueurUtf8(v, i);
    valide += n == 0 ? std::string_view("\xEF\xBF\xBD") : v.substr(i, n);
    i += n == 0 ? 1 : n;
  }
  // Un tableur qui coupe les lignes à un autre séparateur (";" en français, la tabulation)
  // ne voit pas les guillemets au milieu d'un champ : chaque séparateur, chaque fin de ligne
  // y commence une cellule, et ce qui la commence est neutralisé comme le début du champ.
  std::string neutre;
  neutre.reserve(valide.size() + 1);
  for (std::size_t i = 0; i < valide.size(); ++i) {
    const bool debutDeCellule =
        i == 0 || std::string_view(",;\t\r\n").find(valide[i - 1]) != std::string_view::npos;
    const bool formule = std::string_view("=+-@\t\r").find(valide[i]) != std::string_view::npos;
    // Un guillemet en tête de cellule en ouvrirait un champ, où une formule se lirait.
    if (debutDeCellule && (formule || (i > 0 && valide[i] == '"'))) neutre += '\'';
    neutre += valide[i];
  }
  if (neutre.find_first_of(",\"\r\n") == std::string::npos) return neutre;
  std::string c = "\"";
  for (const char o : neutre) {
    if (o == '"') c += '"';
    c += o;
  }
  return c + "\"";
}

std::string nombreJson(double v) {
  if (!std::isfinite(v)) return "null";
  char tampon[32];
  std::snprintf(tampon, sizeof tampon, "%.6g", v);
  return tampon;
}

std::string nombreCsv(double v) {
  return std::isfinite(v) ? nombreJson(v) : "";
}

TexteMontre texteMontre(std::string_view octets) {
  std::size_t i = 0;
  while (i < octets.size()) {
    const std::size_t n = longueurUtf8(octets, i);
    if (n == 0) break;
    i += n;
  }
  if (i == octets.size()) return {std::string(octets), false};
  TexteMontre m{{}, true};
  m.texte.reserve(octets.size() + octets.size() / 8);
  for (const char o : octets)
    ajouterUtf8(m.texte, caractereWindows1252(static_cast<unsigned char>(o)));
  return m;
}

}  // namespace plagiat
