#include "classe/rapport/echappement.hpp"

#include <cmath>
#include <cstdio>

namespace plagiat {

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
    if (c == 0xE0) min2 = 0xA0;
    if (c == 0xED) max2 = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) min2 = 0x90;
    if (c == 0xF4) max2 = 0x8F;
  } else {
    return 0;
  }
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

namespace {

void ajouterCaractere(std::string& t, char32_t c) {
  if (c < 0x80) {
    t += static_cast<char>(c);
  } else if (c < 0x800) {
    t += static_cast<char>(0xC0 | (c >> 6));
    t += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    t += static_cast<char>(0xE0 | (c >> 12));
    t += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    t += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

char32_t caractereWindows1252(unsigned char o) {
  // Les octets 0x80 à 0x9F ; au-delà, Windows-1252 est Latin-1.
  static constexpr std::u16string_view de80a9F =
      u"\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u008D\u017D"
      u"\u008F"
      u"\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u009D\u017E"
      u"\u0178";
  return o < 0x80 || o >= 0xA0 ? o : de80a9F[o - 0x80];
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
    ajouterCaractere(m.texte, caractereWindows1252(static_cast<unsigned char>(o)));
  return m;
}

std::string texteLisible(std::string_view s) {
  std::string t;
  const auto ecrire = [&](char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      const char* nom = c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\t' ? "\\t" : nullptr;
      if (nom != nullptr) {
        t += nom;
      } else {
        char tampon[8];
        std::snprintf(tampon, sizeof tampon, "\\x%02X", static_cast<unsigned>(c));
        t += tampon;
      }
    } else if (c == '\\') {
      t += "\\\\";
    } else {
      ajouterCaractere(t, c);
    }
  };
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = longueurUtf8(s, i);
    const auto o = static_cast<unsigned char>(s[i]);
    if (n > 1) {
      const bool c1 = n == 2 && o == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0;
      if (c1) {
        ecrire(static_cast<unsigned char>(s[i + 1]));  // U+0080 à U+009F : des contrôles
      } else {
        t.append(s.substr(i, n));
      }
      i += n;
      continue;
    }
    ecrire(caractereWindows1252(o));
    ++i;
  }
  return t;
}

}  // namespace plagiat
