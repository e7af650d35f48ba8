/*
 * Builds the message for an unrecognised argument, with a suggestion when one is close enough. A
 * prefix that fits exactly one known option wins at once; otherwise every option is ranked by edit
 * distance and the best must pass a limit.
 */
#include "outils/suggestion.hpp"

#include <algorithm>
#include <vector>

namespace plagiat {

std::size_t distanceDEdition(std::string_view a, std::string_view b) {
  // Trois lignes de la table : celle d'avant l'avant-dernière sert aux échanges.
  std::vector<std::size_t> avant(b.size() + 1), precedente(b.size() + 1), courante(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) precedente[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    courante[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t remplacement = precedente[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      courante[j] = std::min({precedente[j] + 1, courante[j - 1] + 1, remplacement});
      // Swapping two neighbours costs 1 rather than two replacements: for "ab" and "ba", at i = j
      // = 2, avant[0] + 1 gives 1.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        courante[j] = std::min(courante[j], avant[j - 2] + 1);
      }
    }
    // The rows rotate without copying: the one just computed ends up in precedente, where the next
    // pass and the final return read it.
    std::swap(avant, precedente);
    std::swap(precedente, courante);
  }
  return precedente[b.size()];
}

std::string optionProche(std::string_view donnee, std::initializer_list<std::string_view> connues) {
  donnee = donnee.substr(0, donnee.find('='));
  // Le début d'une seule option connue (au moins "--" et deux lettres) la désigne.
  std::string_view commencee;
  std::size_t commencees = 0;
  for (const std::string_view c : connues) {
    if (donnee.size() >= 4 && c.starts_with(donnee)) {
      commencee = c;
      ++commencees;
    }
  }
  if (commencees == 1) return std::string(commencee);
  std::string_view meilleure;
  std::size_t meilleureDistance = 0;
  for (const std::string_view c : connues) {
    const std::size_t d = distanceDEdition(donnee, c);
    // The strict comparison keeps the first listed option on a tie.
    if (meilleure.empty() || d < meilleureDistance) {
      meilleure = c;
      meilleureDistance = d;
    }
  }
  // An 8-byte option tolerates 2 edits, a 12-byte one 4. The distance must also stay below the
  // option's length, so a 2-byte option is not proposed at distance 2.
  const std::size_t tolere = std::max<std::size_t>(2, meilleure.size() / 3);
  return !meilleure.empty() && meilleureDistance <= tolere && meilleureDistance < meilleure.size()
             ? std::string(meilleure)
             : "";
}

std::string inconnue(std::string_view quoi, std::string_view donnee,
                     std::initializer_list<std::string_view> connues) {
  const std::string proche = optionProche(donnee, connues);
  std::string m = std::string(quoi) + " inconnue : " + std::string(donnee);
  if (!proche.empty()) m += " (vouliez-vous dire " + proche + " ?)";
  return m;
}

}  // namespace plagiat
