/*
 * Makes arbitrary bytes fit for HTML, JSON and CSV output, and formats numbers for JSON. The HTML
 * and JSON writers both advance through the text with longueurUtf8, copying or escaping one whole
 * character at a time and replacing each byte that starts no valid sequence with U+FFFD. champCsv
 * does not check the encoding and passes bytes through.
 */
#include "echappement.hpp"

#include <cmath>
#include <cstdio>

namespace plagiat {

// Needs i < s.size(). Returns the length of the character at i, or 0 if it is malformed or cut
// short.
std::size_t longueurUtf8(std::string_view s, std::size_t i) {
  const auto o = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = o(i);
  std::size_t n;
  unsigned char min2 = 0x80;
  unsigned char max2 = 0xBF;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    // The second byte's range is narrowed to refuse overlong forms (E0, F0), surrogates from
    // U+D800 (ED) and values above U+10FFFF (F4).
    if (c == 0xE0) min2 = 0xA0;
    if (c == 0xED) max2 = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) min2 = 0x90;
    if (c == 0xF4) max2 = 0x8F;
  } else {
    return 0;
  }
  // The length test must stay first: it keeps o(i + 1) inside the text.
  if (i + n > s.size() || o(i + 1) < min2 || o(i + 1) > max2) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if (o(i + k) < 0x80 || o(i + k) > 0xBF) return 0;
  }
  return n;
}

std::string echapperHtml(std::string_view s) {
  std::string h;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = longueurUtf8(s, i);
    if (n == 0) {
      h += "\xEF\xBF\xBD";
      // Skipping one byte only keeps what follows: C3 28 gives U+FFFD, then "(".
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
  if (v.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(v);
  std::string c = "\"";
  for (const char o : v) {
    // Doubles inner quotes: a"b becomes "a""b".
    if (o == '"') c += '"';
    c += o;
  }
  return c + "\"";
}

std::string nombreJson(double v) {
  // JSON has no literal for NaN or infinity.
  if (!std::isfinite(v)) return "null";
  char tampon[32];
  std::snprintf(tampon, sizeof tampon, "%.6g", v);
  return tampon;
}

}  // namespace plagiat
