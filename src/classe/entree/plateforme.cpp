#include "classe/entree/plateforme.hpp"

#include <algorithm>

namespace plagiat {

std::optional<NomDePlateforme> lireNomDePlateforme(std::string_view entree) {
  constexpr std::string_view marque = "_assignsubmission_";
  const std::size_t m = entree.find(marque);
  if (m == std::string_view::npos) return std::nullopt;
  // Avant la marque : le nom (qui peut contenir des "_"), "_", l'identifiant.
  const std::string_view avant = entree.substr(0, m);
  const std::size_t souligne = avant.rfind('_');
  if (souligne == std::string_view::npos || souligne == 0) return std::nullopt;
  const std::string_view identifiant = avant.substr(souligne + 1);
  const auto chiffre = [](char c) { return c >= '0' && c <= '9'; };
  if (identifiant.empty() || !std::all_of(identifiant.begin(), identifiant.end(), chiffre)) {
    return std::nullopt;
  }
  // Après la marque : le type en minuscules, "_", puis le fichier s'il y en a un.
  const std::string_view apres = entree.substr(m + marque.size());
  const std::size_t fin = apres.find('_');
  const auto minuscule = [](char c) { return c >= 'a' && c <= 'z'; };
  if (fin == std::string_view::npos || fin == 0 ||
      !std::all_of(apres.begin(), apres.begin() + static_cast<std::ptrdiff_t>(fin), minuscule)) {
    return std::nullopt;
  }
  return NomDePlateforme{std::string(avant.substr(0, souligne)), std::string(identifiant),
                         std::string(apres.substr(fin + 1))};
}

}  // namespace plagiat
