/*
 * Turns argv into plain arguments and options, then settles the cases where a tool has nothing to
 * do. lireLigne passes the options it recognises to the tool's callback and returns nothing at the
 * first error; avantLeTravail takes that result and returns an exit status, or nothing if the work
 * should go on.
 */
#include "outils/ligne_de_commande.hpp"

#include <algorithm>
#include <ostream>

#include "outils/suggestion.hpp"

namespace plagiat {

namespace {

bool parmi(std::initializer_list<std::string_view> liste, std::string_view nom) {
  return std::find(liste.begin(), liste.end(), nom) != liste.end();
}

}  // namespace

std::optional<LigneLue> lireLigne(
    const LigneDeCommande& ligne, int argc, char** argv, std::string& erreur,
    const std::function<bool(std::string_view nom, const std::string& valeur)>& option) {
  LigneLue lue;
  bool finDesOptions = false;
  for (int k = 1; k < argc; ++k) {
    const std::string_view a = argv[k];
    if (finDesOptions || a.empty() || a[0] != '-' || a == "-") {
      lue.arguments.emplace_back(a);
      continue;
    }
    if (a == "--") {
      finDesOptions = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      lue.aide = true;
      continue;
    }
    if (a == "--version") {
      lue.version = true;
      continue;
    }
    // The whole argument is compared, so a flag written with "=value" does not match here.
    if (parmi(ligne.drapeaux, a)) {
      if (!option(a, std::string())) return std::nullopt;
      continue;
    }
    // Les options à valeur : "--nom valeur" ou "--nom=valeur", "-j N" ou "-j=N".
    std::string nom(a);
    std::optional<std::string> valeur;
    // The first "=" separates: "--nom=a=b" gives the value "a=b". "--nom=" gives an empty value
    // that is present, so the next argument is not consumed.
    if (const auto egal = a.find('='); egal != std::string_view::npos) {
      nom = a.substr(0, egal);
      valeur = std::string(a.substr(egal + 1));
    }
    if (!parmi(ligne.aValeur, nom)) {
      erreur = inconnue("option", a, ligne.connues);
      return std::nullopt;
    }
    if (!valeur) {
      if (k + 1 >= argc) {
        erreur = "valeur manquante après " + nom;
        return std::nullopt;
      }
      valeur = argv[++k];
    }
    if (!option(nom, *valeur)) return std::nullopt;
  }
  return lue;
}

std::optional<int> avantLeTravail(const LigneDeCommande& ligne, const std::optional<LigneLue>& lue,
                                  const std::string& erreur, std::string_view version,
                                  std::ostream& sortie, std::ostream& erreurs) {
  if (!lue) {
    erreurs << ligne.outil << " : " << erreur << "\n" << ligne.usage;
    return 2;
  }
  // Help wins over the version when both are requested.
  if (lue->aide) {
    sortie << ligne.usage << "\n" << ligne.aide;
    return 0;
  }
  if (lue->version) {
    sortie << ligne.outil << " " << version << "\n";
    return 0;
  }
  return std::nullopt;
}

std::string dateLocale(std::time_t date) {
  std::tm heure{};
  char tampon[32] = "";
  // The buffer starts empty, so a date that cannot be converted gives an empty string; the
  // format's 16 characters fit easily.
  if (localtime_r(&date, &heure) != nullptr) {
    std::strftime(tampon, sizeof tampon, "%Y-%m-%d %H:%M", &heure);
  }
  return tampon;
}

}  // namespace plagiat
