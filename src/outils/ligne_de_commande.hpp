// La ligne de commande des outils de classe : les options lues dans l'ordre, chacune donnée à
// l'outil qui l'interprète, et ce qui précède le travail (l'aide, la version, l'erreur d'une
// option, dites comme par tous les outils).
#pragma once
#include <ctime>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plagiat {

// Ce que connaît un outil : son nom, son usage et son aide, ses options sans valeur (en plus
// de --help, -h et --version) et ses options à valeur ("--nom valeur", "--nom=valeur").
struct LigneDeCommande {
  std::string_view outil;
  std::string_view usage;
  std::string_view aide;
  std::initializer_list<std::string_view> drapeaux;
  std::initializer_list<std::string_view> aValeur;
  // Toutes les options, dans l'ordre où une option mal tapée les propose.
  std::initializer_list<std::string_view> connues;
};

// Ce que dit la ligne : ses arguments (tout ce qui n'est pas une option, et tout après "--"),
// et si l'aide ou la version est demandée.
struct LigneLue {
  std::vector<std::string> arguments;
  bool aide = false;
  bool version = false;
};

// Lit argv dans l'ordre ; chaque drapeau et chaque option à valeur est donné à `option` (la
// valeur vide pour un drapeau), qui rend faux et remplit `erreur` pour une valeur refusée. La
// première erreur arrête la lecture : rien, et `erreur` dit pourquoi.
std::optional<LigneLue> lireLigne(
    const LigneDeCommande& ligne, int argc, char** argv, std::string& erreur,
    const std::function<bool(std::string_view nom, const std::string& valeur)>& option);

// Ce qui vient avant le travail : une erreur (sur `erreurs`, avec l'usage : statut 2), l'aide
// ou la version (sur `sortie` : statut 0) ; rien s'il reste à travailler.
std::optional<int> avantLeTravail(const LigneDeCommande& ligne, const std::optional<LigneLue>& lue,
                                  const std::string& erreur, std::string_view version,
                                  std::ostream& sortie, std::ostream& erreurs);

// "2025-03-02 14:05", l'heure locale de `date`.
std::string dateLocale(std::time_t date);

}  // namespace plagiat
