// La table des blocs tirée des jetons, et le texte analysé écrit des jetons : ce que les
// deux chemins du squelette partagent.
#include <array>
#include <cstring>
#include <ostream>

#include "analysis.hpp"
#include "mots_cles.hpp"

namespace plagiat {

namespace {

// Writes the size seven bits at a time, lowest first, with the high bit marking that more bytes
// follow: 300 gives 0xAC then 0x02, and 0 still takes one byte.
void ajouterTaille(std::vector<std::uint8_t>& tailles, std::uint64_t taille) {
  while (taille >= 0x80) {
    tailles.push_back(static_cast<std::uint8_t>(taille | 0x80));
    taille >>= 7;
  }
  tailles.push_back(static_cast<std::uint8_t>(taille));
}

// Le texte de chaque jeton suivi de son espace, sur huit octets qui se copient d'un coup.
struct Piece {
  char octets[8];
  std::size_t taille;
};

constexpr std::array<Piece, nbJetons> pieces = [] {
  std::array<Piece, nbJetons> t{};
  for (std::size_t k = 0; k < nbJetons; ++k) {
    const std::string_view nom = texteDuJeton(static_cast<Jeton>(k));
    for (std::size_t i = 0; i < nom.size(); ++i) t[k].octets[i] = nom[i];
    t[k].octets[nom.size()] = ' ';
    t[k].taille = nom.size() + 1;
  }
  return t;
}();
// ecrireTexteAnalyse copies the whole array whatever the token, so its text and space must fit in
// it.
static_assert([] {
  for (const Piece& p : pieces) {
    if (p.taille > sizeof p.octets) return false;
  }
  return true;
}());

}  // namespace

std::string_view texte(Jeton j) {
  return texteDuJeton(j);
}

void ecrireTexteAnalyse(std::span<const Jeton> jetons, std::ostream& sortie) {
  std::array<char, 1 << 16> tampon;
  std::size_t rempli = 0;
  std::int64_t profondeur = 0;
  for (const Jeton j : jetons) {
    // One pass touches at most nine bytes, the eight copied and a possible newline, so room for
    // them is made first.
    if (rempli + 9 > tampon.size()) {
      if (!sortie.write(tampon.data(), static_cast<std::streamsize>(rempli))) return;
      rempli = 0;
    }
    const Piece& p = pieces[static_cast<std::size_t>(j)];
    std::memcpy(tampon.data() + rempli, p.octets, sizeof p.octets);
    // Advancing by the useful size only lets the next piece overwrite the padding.
    rempli += p.taille;
    if (j == Jeton::Ouvrante) ++profondeur;
    if (j == Jeton::Fermante && --profondeur == 0) tampon[rempli++] = '\n';
  }
  sortie.write(tampon.data(), static_cast<std::streamsize>(rempli));
}

TableDesBlocs tableau(std::vector<Jeton> jetons) {
  TableDesBlocs table;
  std::size_t debutLigne = 0;
  std::int64_t profondeur = 0;
  for (std::size_t i = 0; i < jetons.size(); ++i) {
    if (jetons[i] == Jeton::Ouvrante) ++profondeur;
    if (jetons[i] == Jeton::Fermante && --profondeur == 0) {
      // The size covers all tokens since the previous line ended, including those before the
      // opening brace: a first block closed at i = 4 counts 5.
      ajouterTaille(table.tailles, i + 1 - debutLigne);
      debutLigne = i + 1;
      ++table.lignes;
    }
  }
  // Tokens after the last closed outermost block belong to no line; dropping them keeps the sum of
  // the sizes equal to the number of tokens.
  jetons.resize(debutLigne);
  table.jetons = std::move(jetons);
  return table;
}

}  // namespace plagiat
