/*
 * Turns arbitrary bytes into printable UTF-8. nomEnUtf8 and texteLisible walk their input with
 * longueurUtf8: a valid sequence is normally copied whole, and a byte that starts none is decoded
 * by a code page table, then written by ajouterUtf8. No state is kept between calls. entierLu and
 * deNom, apart from that path, shape numbers and names for French sentences.
 */
#include "caracteres.hpp"

#include <array>
#include <cstdio>

namespace plagiat {

// `i` must be below s.size(): the first byte is read before any length check. It fixes both the
// length and the range allowed for the second byte.
std::size_t longueurUtf8(std::string_view s, std::size_t i) {
  const auto o = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = o(i);
  std::size_t n;
  unsigned char min2 = 0x80;
  unsigned char max2 = 0xBF;
  if (c < 0x80) return 1;
  // 0xC0 and 0xC1 end up at 0: they could only start an overlong form of an ASCII character.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    // The narrower second byte refuses overlong forms after 0xE0 and surrogates after 0xED: ED A0
    // 80 would be U+D800.
    if (c == 0xE0) min2 = 0xA0;
    if (c == 0xED) max2 = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) min2 = 0x90;
    if (c == 0xF4) max2 = 0x8F;
  } else {
    return 0;
  }
  // The length test comes first, so a sequence cut by the end of the text gives 0 without a read
  // past it.
  if (i + n > s.size() || o(i + 1) < min2 || o(i + 1) > max2) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if (o(i + k) < 0x80 || o(i + k) > 0xBF) return 0;
  }
  return n;
}

void ajouterUtf8(std::string& t, char32_t c) {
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

char32_t caractereWindows1252(unsigned char o) {
  // Les octets 0x80 à 0x9F ; au-delà, Windows-1252 est Latin-1.
  static constexpr std::u16string_view de80a9F =
      u"\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u008D\u017D"
      u"\u008F"
      u"\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u009D\u017E"
      u"\u0178";
  return o < 0x80 || o >= 0xA0 ? o : de80a9F[o - 0x80];
}

char32_t caractereCp437(unsigned char o) {
  // Les lettres accentuées, les filets et les lettres grecques de 0x80 à 0xFF.
  static constexpr std::array<char16_t, 128> de80aFF = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
      0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
      0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
      0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
      0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
      0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
      0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
      0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
      0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
      0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
      0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
  return o < 0x80 ? o : de80aFF[o - 0x80];
}

std::string nomEnUtf8(std::string_view s, CodageDesNoms codage) {
  std::string t;
  t.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = longueurUtf8(s, i);
    if (n > 0) {
      t.append(s.substr(i, n));
      i += n;
      continue;
    }
    // Only one byte is consumed, so a valid sequence right after a stray byte is still recognised.
    // Byte 0x82 becomes é in CP437 and a low quotation mark in Windows-1252.
    const auto o = static_cast<unsigned char>(s[i++]);
    ajouterUtf8(t, codage == CodageDesNoms::Cp437 ? caractereCp437(o) : caractereWindows1252(o));
  }
  return t;
}

std::string texteLisible(std::string_view s) {
  std::string t;
  const auto ecrire = [&](char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      const char* nom = c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\t' ? "\\t" : nullptr;
      if (nom != nullptr) {
        t += nom;
      } else {
        // Four characters and the final NUL fit, because c is below 0xA0 here and takes two hex
        // digits.
        char tampon[8];
        std::snprintf(tampon, sizeof tampon, "\\x%02X", static_cast<unsigned>(c));
        t += tampon;
      }
    } else if (c == '\\') {
      t += "\\\\";
    } else {
      ajouterUtf8(t, c);
    }
  };
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = longueurUtf8(s, i);
    const auto o = static_cast<unsigned char>(s[i]);
    if (n > 1) {
      // C2 80 to C2 9F is valid UTF-8 for a control character, so it must be escaped, not copied:
      // C2 85 is written \x85.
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

std::string entierLu(unsigned long long n) {
  const std::string chiffres = std::to_string(n);
  std::string t;
  for (std::size_t k = 0; k < chiffres.size(); ++k) {
    // A separator goes where the digits left are a multiple of three: in 4005, at k = 1. Without k
    // > 0, 400 would start with one.
    if (k > 0 && (chiffres.size() - k) % 3 == 0) t += "\u202f";
    t += chiffres[k];
  }
  return t;
}

std::string deNom(std::string_view nom) {
  // Les voyelles, capitales et minuscules, avec leurs accents (sans le h, muet ou non).
  static constexpr std::string_view voyelles[] = {
      "a", "e", "i", "o", "u", "y", "A", "E", "I", "O", "U", "Y", "à", "â", "ä", "æ",
      "é", "è", "ê", "ë", "î", "ï", "ô", "ö", "œ", "ù", "û", "ü", "ÿ", "À", "Â", "Ä",
      "Æ", "É", "È", "Ê", "Ë", "Î", "Ï", "Ô", "Ö", "Œ", "Ù", "Û", "Ü", "Ÿ"};
  // The comparison is on bytes, so an accented vowel matches as a prefix of several bytes. An
  // empty name matches nothing and gives "de ".
  for (const std::string_view v : voyelles) {
    if (nom.starts_with(v)) return "d'" + std::string(nom);
  }
  return "de " + std::string(nom);
}

}  // namespace plagiat
