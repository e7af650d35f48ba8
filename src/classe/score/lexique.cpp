#include "classe/score/lexique.hpp"

#include <algorithm>
#include <array>

namespace plagiat {

namespace {

bool blanc(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Les autres octets que l'on tient pour des blancs : séparateurs d'information, NEL et espace
// insécable du latin-1. Ils ne font pas de lexème et ne finissent pas de ligne.
bool blancRare(unsigned char c) {
  return (c >= 0x1C && c <= 0x1F) || c == 0x85 || c == 0xA0;
}

bool chiffre(unsigned char c) {
  return c >= '0' && c <= '9';
}

bool lettre(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

// Opérateurs de plusieurs octets, dans l'ordre où on les essaie : le premier qui convient
// l'emporte, pas le plus long.
constexpr std::array<std::string_view, 12> operateurs = {"...", "<<=", ">>=", "->", "++", "--",
                                                         "&&",  "||",  "<=",  ">=", "==", "!="};

class Lecteur {
 public:
  explicit Lecteur(std::string_view s) : s_(s) {}

  std::vector<Lexeme> tout() {
    std::vector<Lexeme> sortie;
    bool debutDeLigne = true;
    while (p_ < s_.size()) {
      const std::size_t debut = p_;
      if (passerBlancs()) {
        if (s_.substr(debut, p_ - debut).find('\n') != std::string_view::npos) debutDeLigne = true;
        continue;
      }
      if (commence("//")) {
        p_ += 2;
        passerLigneEchappee();
        continue;
      }
      if (commence("/*")) {
        const std::size_t fin = s_.find("*/", p_ + 2);
        p_ = fin == std::string_view::npos ? s_.size() : fin + 2;
        continue;
      }
      const Genre genre = lexeme();
      if (genre == Genre::Op && p_ - debut == 1 && s_[debut] == '#' && debutDeLigne) {
        passerLigneEchappee();  // une ligne de préprocesseur
        continue;
      }
      sortie.push_back({genre, s_.substr(debut, p_ - debut), ligne(debut)});
      debutDeLigne = false;
    }
    return sortie;
  }

 private:
  // Au-delà de la fin, 0 : aucun des octets que l'on cherche.
  unsigned char octet(std::size_t k) const {
    return k < s_.size() ? static_cast<unsigned char>(s_[k]) : 0;
  }
  bool commence(std::string_view m) const { return s_.substr(p_).starts_with(m); }

  // Ligne d'une position, en comptant les sauts de ligne depuis la précédente demandée.
  std::uint64_t ligne(std::size_t position) {
    ligne_ += static_cast<std::uint64_t>(
        std::count(s_.begin() + static_cast<std::ptrdiff_t>(compte_),
                   s_.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
    compte_ = position;
    return ligne_;
  }

  // Blancs et fins de ligne échappées (\ puis \n ou \r\n) ; vrai s'il y en avait.
  bool passerBlancs() {
    const std::size_t debut = p_;
    while (p_ < s_.size()) {
      const unsigned char c = octet(p_);
      if (blanc(c) || blancRare(c)) {
        ++p_;
      } else if (c == '\\' && octet(p_ + 1) == '\n') {
        p_ += 2;
      } else if (c == '\\' && octet(p_ + 1) == '\r' && octet(p_ + 2) == '\n') {
        p_ += 3;
      } else {
        break;
      }
    }
    return p_ > debut;
  }

  // Jusqu'au saut de ligne qui n'est pas échappé, exclu.
  void passerLigneEchappee() {
    while (p_ < s_.size()) {
      const unsigned char c = octet(p_);
      if (c == '\\' && p_ + 1 < s_.size()) {
        p_ += 2;
      } else if (c == '\n' || c == '\\') {
        break;
      } else {
        ++p_;
      }
    }
  }

  // Le corps d'une chaîne ou d'un caractère, puis son délimiteur de fin s'il est là.
  void passerLitteral(char delimiteur) {
    while (p_ < s_.size()) {
      const unsigned char c = octet(p_);
      if (c == '\\' && p_ + 1 < s_.size()) {
        p_ += 2;
      } else if (c == static_cast<unsigned char>(delimiteur) || c == '\n' || c == '\\') {
        break;
      } else {
        ++p_;
      }
    }
    if (p_ < s_.size() && s_[p_] == delimiteur) ++p_;
  }

  // Lit un lexème à partir de p_ et dit son genre.
  Genre lexeme() {
    const unsigned char c = octet(p_);
    const bool prefixe = c == 'L' || c == 'u' || c == 'U';
    if (commence("u8\"") || (prefixe && octet(p_ + 1) == '"') || c == '"') {
      p_ += commence("u8\"") ? 3 : c == '"' ? 1 : 2;
      passerLitteral('"');
      return Genre::Chaine;
    }
    if ((prefixe && octet(p_ + 1) == '\'') || c == '\'') {
      p_ += c == '\'' ? 1 : 2;
      passerLitteral('\'');
      return Genre::Caractere;
    }
    if (chiffre(c) || (c == '.' && chiffre(octet(p_ + 1)))) {
      p_ += c == '.' ? 2 : 1;
      while (p_ < s_.size()) {
        const unsigned char d = octet(p_);
        const unsigned char e = octet(p_ + 1);
        if ((d == 'e' || d == 'E' || d == 'p' || d == 'P') && (e == '+' || e == '-')) {
          p_ += 2;
        } else if (d != '$' && (chiffre(d) || lettre(d) || d == '.')) {
          ++p_;
        } else {
          break;
        }
      }
      return Genre::Nombre;
    }
    if (lettre(c)) {
      ++p_;
      while (p_ < s_.size() && (lettre(octet(p_)) || chiffre(octet(p_)))) ++p_;
      return Genre::Id;
    }
    for (const std::string_view o : operateurs) {
      if (commence(o)) {
        p_ += o.size();
        return Genre::Op;
      }
    }
    if (octet(p_ + 1) == '=' &&
        std::string_view("-+*/%&|^").find(static_cast<char>(c)) != std::string_view::npos) {
      p_ += 2;
      return Genre::Op;
    }
    p_ += commence("<<") || commence(">>") || commence("##") ? 2 : 1;
    return Genre::Op;
  }

  std::string_view s_;
  std::size_t p_ = 0;
  std::size_t compte_ = 0;
  std::uint64_t ligne_ = 1;
};

}  // namespace

std::vector<Lexeme> lexer(std::string_view source) {
  return Lecteur(source).tout();
}

}  // namespace plagiat
