// plagiat-classe : compare chaque paire de soumissions d'une classe et les range de la plus
// suspecte à la moins suspecte. Ici, les options, l'aide et le déroulement ; trouver et lire
// les soumissions, c'est classe/depot.hpp.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "classe/comparaison.hpp"
#include "classe/depot.hpp"
#include "classe/rapport.hpp"
#include "outil.hpp"

namespace {

// Printed by itself on standard error after a bad option, and above the long help on standard
// output for --help, so it must end with a newline.
constexpr std::string_view usage =
    "usage : plagiat-classe [--modele FICHIER]... [--format texte|csv|json] [--html FICHIER]\n"
    "                       [--seuil S] [--tout] [-j N] CHEMIN...\n";

constexpr std::string_view aide =
    "Compare chaque paire de soumissions et les classe de la plus suspecte à la moins suspecte.\n"
    "\n"
    "Chaque CHEMIN est une soumission : un fichier C, ou un dossier dont les fichiers .c et .h\n"
    "(sous-dossiers compris) forment une seule soumission. Avec un seul dossier, chacune de ses\n"
    "entrées est une soumission (un dossier par étudiant, ou un fichier .c par étudiant).\n"
    "\n"
    "Le score d'une paire est la part moyenne de leurs deux textes que couvrent de longues\n"
    "suites communes, une fois effacés la mise en page, les noms et les tournures équivalentes\n"
    "(for et while, i++ et i = i + 1, a < b et b > a...). Le score des blocs, à côté, est la\n"
    "plus petite des deux couvertures de leurs blocs selon les règles de plagiat.\n"
    "\n"
    "Options :\n"
    "  --modele FICHIER    code distribué aux étudiants (fichier ou dossier, option répétable) :\n"
    "                      les blocs qui lui ressemblent à 0,85 ou plus, et leurs lignes, ne\n"
    "                      comptent dans aucun des deux scores\n"
    "  --format F          sortie standard en texte (par défaut), csv ou json\n"
    "  --html FICHIER      écrit aussi un rapport HTML autonome dans FICHIER\n"
    "  --seuil S           les sorties texte et HTML listent les paires de score au moins S\n"
    "                      (de 0 à 1, par défaut 0.5) ; CSV et JSON les listent toutes\n"
    "  --tout              liste toutes les paires\n"
    "  -j N                nombre de fils de calcul (par défaut : tous les cœurs)\n"
    "  --help              affiche cette aide\n"
    "\n"
    "Statut : 0 si la comparaison a eu lieu, 1 s'il reste moins de deux soumissions lisibles\n"
    "ou si une sortie n'a pu être écrite, 2 pour une option invalide.\n";

// lireOptions maps the words texte, csv and json onto these values, and executer's switch picks
// the writer; a new format needs a change in both places and in the help.
enum class Format { Texte, Csv, Json };

// The initial values are the defaults in force when an option is absent. A fils of 0 means that -j
// was not given, which executer replaces with the number of cores.
struct Options {
  std::vector<std::string> chemins;
  std::vector<std::string> modeles;
  Format format = Format::Texte;
  std::optional<std::string> html;
  double seuil = 0.5;
  bool tout = false;
  unsigned fils = 0;
  bool aide = false;
};

// Les options, ou un message d'erreur.
std::optional<Options> lireOptions(int argc, char** argv, std::string& erreur) {
  Options o;
  bool finDesOptions = false;
  for (int k = 1; k < argc; ++k) {
    const std::string_view a = argv[k];
    // A lone "-" and an empty argument count as paths, as does whatever follows "--": "-- -x.c"
    // names the path "-x.c".
    if (finDesOptions || a.empty() || a[0] != '-' || a == "-") {
      o.chemins.emplace_back(a);
      continue;
    }
    if (a == "--") {
      finDesOptions = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      o.aide = true;
      continue;
    }
    if (a == "--tout") {
      o.tout = true;
      continue;
    }
    // Les options à valeur : "--nom valeur" ou "--nom=valeur".
    std::string nom(a);
    std::optional<std::string> valeur;
    // The cut is at the first "=": "--seuil=0.7" gives the name "--seuil" and the value "0.7". A
    // short option is not cut, so "-j=4" stays whole and is refused below as unknown.
    if (const auto egal = a.find('='); egal != std::string_view::npos && a.starts_with("--")) {
      nom = a.substr(0, egal);
      valeur = std::string(a.substr(egal + 1));
    }
    // The name is checked before a value is looked for, so an unknown option in last position is
    // reported as unknown and not as lacking its value.
    if (nom != "--modele" && nom != "--format" && nom != "--html" && nom != "--seuil" &&
        nom != "-j") {
      erreur = "option inconnue : " + std::string(a);
      return std::nullopt;
    }
    if (!valeur) {
      if (k + 1 >= argc) {
        erreur = "valeur manquante après " + nom;
        return std::nullopt;
      }
      // The next argument is taken as it stands, even if it starts with "-", and advancing k keeps
      // the loop from reading it again as a path or an option.
      valeur = argv[++k];
    }
    const std::string& v = *valeur;
    if (nom == "--modele") {
      // Models add up when the option is repeated; for the other options with a value, the last
      // one given wins.
      o.modeles.push_back(v);
    } else if (nom == "--html") {
      o.html = v;
    } else if (nom == "--format") {
      if (v == "texte") {
        o.format = Format::Texte;
      } else if (v == "csv") {
        o.format = Format::Csv;
      } else if (v == "json") {
        o.format = Format::Json;
      } else {
        erreur = "format inconnu : " + v + " (texte, csv ou json)";
        return std::nullopt;
      }
    } else if (nom == "--seuil") {
      double s = 0;
      const auto [fin, ec] = std::from_chars(v.data(), v.data() + v.size(), s);
      // from_chars ignores the locale and stops at the first character it can't use, so "0,5"
      // leaves fin on the comma and is refused. Writing the range test as a negation also refuses
      // NaN, for which both comparisons are false.
      if (ec != std::errc() || fin != v.data() + v.size() || !(s >= 0 && s <= 1)) {
        erreur = "seuil invalide : " + v + " (un nombre de 0 à 1)";
        return std::nullopt;
      }
      o.seuil = s;
    } else {
      unsigned n = 0;
      const auto [fin, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      // Zero is refused because it stands for "not given" in Options. A number too large for
      // unsigned sets ec, and "4x" is caught by fin stopping before the end.
      if (ec != std::errc() || fin != v.data() + v.size() || n == 0 || n > 1024) {
        erreur = "nombre de fils invalide : " + v + " (de 1 à 1024)";
        return std::nullopt;
      }
      o.fils = n;
    }
  }
  // A request for help is valid without a path; otherwise at least one is needed.
  if (!o.aide && o.chemins.empty()) {
    erreur = "aucune soumission donnée";
    return std::nullopt;
  }
  return o;
}

// L'avancement sur une ligne de l'erreur standard, si c'est un terminal et que c'est long.
struct Avancement {
  // When standard error goes to a file or a pipe, this stays false and no escape sequence ends up
  // in it.
  bool actif = isatty(STDERR_FILENO) == 1;
  // The clock starts when the object is built, so it has to be built just before the comparison
  // for the estimate to hold.
  std::chrono::steady_clock::time_point debut = std::chrono::steady_clock::now();
  bool montre = false;

  void operator()(std::size_t faites, std::size_t total) {
    if (!actif) return;
    const double ecoule =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    // At the end the line is wiped, but only if one was drawn: "\r" goes back to its start and
    // "\033[K" erases it.
    if (faites >= total) {
      if (montre) std::cerr << "\r\033[K" << std::flush;
      return;
    }
    // Nothing shows during the first second, and zero finished pairs would make the division below
    // meaningless.
    if (ecoule < 1 || faites == 0) return;
    // Assumes the remaining pairs go at the average pace so far: 200 pairs out of 1000 in 5 s
    // gives 5 * 800 / 200 = 20 s.
    const double reste = ecoule * static_cast<double>(total - faites) / static_cast<double>(faites);
    std::cerr << "\r\033[K" << faites << " / " << total << " paires, encore environ "
              << static_cast<long long>(std::ceil(reste)) << " s" << std::flush;
    montre = true;
  }
};

int executer(int argc, char** argv) {
  std::string erreur;
  const std::optional<Options> options = lireOptions(argc, argv, erreur);
  if (!options) {
    std::cerr << "plagiat-classe : " << erreur << "\n" << usage;
    return 2;
  }
  if (options->aide) {
    std::cout << usage << "\n" << aide;
    return 0;
  }

  std::vector<plagiat::Bloc> modele;
  std::vector<plagiat::Soumission> modeles;
  for (const std::string& m : options->modeles) {
    auto fichiers = plagiat::lireFichiers(plagiat::depuisChemin(m, m), std::cerr);
    // A model that yields no file is reported but does not stop the run; it is still prepared,
    // from an empty list.
    if (fichiers.empty()) std::cerr << "plagiat-classe : modèle illisible ou vide : " << m << "\n";
    modeles.push_back(plagiat::preparer(m, std::move(fichiers)));
  }
  // The blocks of the models are merged into one list, which must be complete before the loop
  // below excludes them from the submissions.
  for (const plagiat::Soumission& m : modeles)
    modele.insert(modele.end(), m.blocs.begin(), m.blocs.end());

  std::vector<plagiat::Soumission> classe;
  for (const plagiat::SoumissionALire& s : plagiat::soumissionsDesignees(options->chemins)) {
    auto fichiers = plagiat::lireFichiers(s, std::cerr);
    // A submission without a readable file is left out with a warning, so the count tested after
    // the loop covers just those kept.
    if (fichiers.empty()) {
      std::cerr << "plagiat-classe : soumission illisible ou vide, écartée : " << s.nom << "\n";
      continue;
    }
    classe.push_back(plagiat::preparer(s.nom, std::move(fichiers)));
    plagiat::exclureModele(classe.back(), modele);
  }
  if (classe.size() < 2) {
    std::cerr << "plagiat-classe : il faut au moins deux soumissions lisibles, il y en a "
              << classe.size() << "\n";
    return 1;
  }

  // hardware_concurrency may return 0 when the number of cores is unknown, hence the floor of one
  // thread.
  const unsigned fils =
      options->fils > 0 ? options->fils : std::max(1u, std::thread::hardware_concurrency());
  Avancement avancement;
  // The lambda refers to the one Avancement object, so its start time and its montre flag persist
  // from one call to the next.
  std::vector<plagiat::Paire> paires = plagiat::comparerClasse(
      classe, fils, [&](std::size_t faites, std::size_t total) { avancement(faites, total); });
  plagiat::ranger(paires, classe);

  const plagiat::Rapport rapport{classe, paires, options->seuil, options->tout};
  switch (options->format) {
    case Format::Texte:
      plagiat::ecrireTexte(rapport, std::cout);
      break;
    case Format::Csv:
      plagiat::ecrireCsv(rapport, std::cout);
      break;
    case Format::Json:
      plagiat::ecrireJson(rapport, std::cout);
      break;
  }
  if (options->html) {
    std::ofstream page(*options->html, std::ios::binary | std::ios::trunc);
    if (page) plagiat::ecrireHtml(rapport, page);
    // The explicit flush brings out an error, such as a full disk, that the stream's destructor
    // would swallow. The standard output report has already been written by then, yet the status
    // becomes 1.
    if (!page || !page.flush()) {
      std::cerr << "plagiat-classe : écriture impossible du rapport " << *options->html << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before the first output. It detaches the C++ streams from C stdio, which makes
  // writing a large report faster.
  std::ios::sync_with_stdio(false);
  return plagiat::deroulerOutil("plagiat-classe", std::cout, std::cerr,
                                [&] { return executer(argc, argv); });
}
