// plagiat-classe : compare chaque paire de soumissions d'une classe et les range de la plus
// suspecte à la moins suspecte. Ici, les options, l'aide et le déroulement ; trouver et lire
// les soumissions, c'est classe/depot.hpp.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "classe/entree/depot.hpp"
#include "classe/passe/annees_passees.hpp"
#include "classe/passe/archive_sqlite.hpp"
#include "classe/rapport/rapport.hpp"
#include "classe/score/comparaison.hpp"
#include "classe/score/parallele.hpp"
#include "classe/score/rarete.hpp"
#include "classe/score/signalement.hpp"
#include "lecture.hpp"
#include "outils/options.hpp"
#include "outils/outil.hpp"
#include "outils/remplacement.hpp"
#include "outils/suggestion.hpp"
#include "version.hpp"

namespace {

constexpr std::string_view usage =
    "usage : plagiat-classe [--modele FICHIER]... [--format texte|csv|json] [--html FICHIER]\n"
    "                       [--seuil S] [--tout] [--rarete P] [--taille-max MO] [-j N] CHEMIN...\n"
    "        plagiat-classe --help | --version\n";

constexpr std::string_view aide =
    "Compare chaque paire de soumissions et les classe de la plus suspecte à la moins suspecte.\n"
    "\n"
    "Chaque CHEMIN est une soumission : un fichier C, un dossier dont les fichiers .c et .h\n"
    "(sous-dossiers compris) forment une seule soumission, ou une archive (.zip, .tar,\n"
    ".tar.gz, .tgz, .tar.xz, .tar.bz2, .7z), lue en mémoire. Avec un seul dossier ou une seule\n"
    "archive, chacune de ses entrées est une soumission (un dossier, un fichier .c ou une\n"
    "archive par étudiant) ; dans l'export d'une plateforme de cours, les dossiers\n"
    "NOM_ID_assignsubmission_file_ (et _onlinetext_) d'un étudiant font une soumission nommée\n"
    "NOM, d'identifiant ID en CSV et en JSON. Une archive dans une soumission est ouverte, mais\n"
    "pas celles qu'elle contient ; ce qui, dans une archive, n'est pas un fichier .c ou .h est\n"
    "mis de côté et listé.\n"
    "\n"
    "Le score d'une paire est la part de leurs deux textes que couvrent de longues suites\n"
    "communes, une fois effacés la mise en page, les noms et les tournures équivalentes (for et\n"
    "while, i++ et i = i + 1, a < b et b > a...) ; une suite que beaucoup de soumissions de la\n"
    "classe partagent y pèse peu. Une paire est signalée quand son score se détache de ceux de\n"
    "la classe. Le score des blocs, à côté, est la plus petite des deux couvertures de leurs\n"
    "blocs selon les règles de plagiat.\n"
    "\n"
    "Options :\n"
    "  --modele FICHIER    code distribué aux étudiants (fichier ou dossier, option répétable) :\n"
    "                      les suites qu'une soumission partage avec lui sont retirées\n"
    "  --archive ARCHIVE   compare aussi chaque soumission aux soumissions des années passées\n"
    "                      de cette archive de plagiat-archive qui lui ressemblent (option\n"
    "                      répétable)\n"
    "  --format F          sortie standard en texte (par défaut), csv ou json\n"
    "  --html FICHIER      écrit aussi un rapport HTML autonome dans FICHIER\n"
    "  --seuil S           les sorties texte et HTML listent les paires de score au moins S\n"
    "                      (de 0 à 1) au lieu des paires signalées ; CSV et JSON les listent\n"
    "                      toutes\n"
    "  --tout              liste toutes les paires\n"
    "  --rarete P          puissance du poids de rareté dans la classe (par défaut 2 ; 0 :\n"
    "                      tous les symboles pèsent autant)\n"
    "  --taille-max MO     une soumission de plus de MO millions d'octets de source est\n"
    "                      écartée (par défaut 8), décompressés s'ils viennent d'une archive\n"
    "  -j N                nombre de fils de calcul (par défaut : tous les cœurs)\n"
    "  --help              affiche cette aide\n"
    "  --version           affiche la version\n"
    "\n"
    "Une soumission qui ne peut être lue entière est écartée, avec sa raison sur l'erreur\n"
    "standard. Le rapport HTML ne remplace l'ancien qu'une fois écrit en entier.\n"
    "\n"
    "Statut : 0 si la comparaison a eu lieu, 1 s'il reste moins de deux soumissions lisibles,\n"
    "si une sortie n'a pu être écrite ou si la mémoire manque, 2 pour une option invalide.\n";

enum class Format { Texte, Csv, Json };

struct Options {
  std::vector<std::string> chemins;
  std::vector<std::string> modeles;
  std::vector<std::string> archives;
  Format format = Format::Texte;
  std::optional<std::string> html;
  std::optional<double> seuil;
  bool tout = false;
  unsigned fils = 0;
  std::size_t tailleMax = plagiat::tailleMaxParDefaut;
  double rarete = plagiat::puissanceDeRarete;
  bool aide = false;
  bool version = false;
};

// Les options, ou un message d'erreur.
std::optional<Options> lireOptions(int argc, char** argv, std::string& erreur) {
  Options o;
  bool finDesOptions = false;
  for (int k = 1; k < argc; ++k) {
    const std::string_view a = argv[k];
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
    if (a == "--version") {
      o.version = true;
      continue;
    }
    if (a == "--tout") {
      o.tout = true;
      continue;
    }
    // Les options à valeur : "--nom valeur" ou "--nom=valeur", "-j N" ou "-j=N".
    std::string nom(a);
    std::optional<std::string> valeur;
    if (const auto egal = a.find('='); egal != std::string_view::npos) {
      nom = a.substr(0, egal);
      valeur = std::string(a.substr(egal + 1));
    }
    if (nom != "--modele" && nom != "--archive" && nom != "--format" && nom != "--html" &&
        nom != "--seuil" && nom != "--taille-max" && nom != "--rarete" && nom != "-j") {
      erreur =
          plagiat::inconnue("option", a,
                            {"--modele", "--archive", "--format", "--html", "--seuil", "--tout",
                             "--taille-max", "--rarete", "-j", "--help", "--version"});
      return std::nullopt;
    }
    if (!valeur) {
      if (k + 1 >= argc) {
        erreur = "valeur manquante après " + nom;
        return std::nullopt;
      }
      valeur = argv[++k];
    }
    const std::string& v = *valeur;
    if ((nom == "--modele" || nom == "--archive" || nom == "--html") && v.empty()) {
      erreur = "chemin vide après " + nom;
      return std::nullopt;
    }
    if (nom == "--modele") {
      o.modeles.push_back(v);
    } else if (nom == "--archive") {
      o.archives.push_back(v);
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
      if (ec != std::errc() || fin != v.data() + v.size() || !(s >= 0 && s <= 1)) {
        erreur = "seuil invalide : " + v + " (un nombre de 0 à 1)";
        return std::nullopt;
      }
      o.seuil = s == 0 ? 0.0 : s;  // "-0" est 0
    } else if (nom == "--rarete") {
      double r = 0;
      const auto [fin, ec] = std::from_chars(v.data(), v.data() + v.size(), r);
      if (ec != std::errc() || fin != v.data() + v.size() || !(r >= 0 && r <= 10)) {
        erreur = "rareté invalide : " + v + " (un nombre de 0 à 10)";
        return std::nullopt;
      }
      o.rarete = r;
    } else if (nom == "--taille-max") {
      const std::optional<std::size_t> t = plagiat::lireTailleMax(v, erreur);
      if (!t) return std::nullopt;
      o.tailleMax = *t;
    } else {
      const std::optional<unsigned> n = plagiat::lireFils(v, erreur);
      if (!n) return std::nullopt;
      o.fils = *n;
    }
  }
  if (!o.aide && !o.version && o.chemins.empty()) {
    erreur = "aucune soumission donnée";
    return std::nullopt;
  }
  return o;
}

// L'avancement sur une ligne de l'erreur standard, si c'est un terminal et que c'est long.
struct Avancement {
  bool actif = isatty(STDERR_FILENO) == 1;
  std::chrono::steady_clock::time_point debut = std::chrono::steady_clock::now();
  bool montre = false;

  void operator()(std::size_t faites, std::size_t total) {
    if (!actif) return;
    const double ecoule =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    if (faites >= total) {
      if (montre) std::cerr << "\r\033[K" << std::flush;
      return;
    }
    if (ecoule < 1 || faites == 0) return;
    const double reste = ecoule * static_cast<double>(total - faites) / static_cast<double>(faites);
    std::cerr << "\r\033[K" << faites << " / " << total << " paires, encore environ "
              << static_cast<long long>(std::ceil(reste)) << " s" << std::flush;
    montre = true;
  }
};

// Les paires dont la comparaison s'est arrêtée à la borne de travail, sur `erreurs`.
void signalerBornees(const std::vector<plagiat::Paire>& paires,
                     const std::vector<plagiat::Soumission>& classe, std::ostream& erreurs) {
  for (const plagiat::Paire& p : paires) {
    if (!p.bornee) continue;
    erreurs << "plagiat-classe : paire " << classe[p.a].nom << " ~ " << classe[p.b].nom
            << " arrêtée à la borne de travail : ses scores ne tiennent compte que d'une partie "
               "de leurs blocs ou de leurs suites communes\n";
  }
}

// Les fichiers d'archive laissés de côté, un par ligne sur `erreurs`.
void signalerMisDeCote(const std::vector<plagiat::MisDeCote>& liste, std::ostream& erreurs) {
  for (const plagiat::MisDeCote& m : liste) {
    erreurs << "plagiat-classe : mis de côté";
    if (!m.soumission.empty()) erreurs << " dans " << m.soumission;
    erreurs << " : " << m.fichier << " (" << m.raison << ")\n";
  }
}

// "2025-03-02 14:05", l'heure locale.
std::string dateDuJour() {
  const std::time_t maintenant = std::time(nullptr);
  std::tm t{};
  char tampon[32] = "";
  if (localtime_r(&maintenant, &t) != nullptr)
    std::strftime(tampon, sizeof tampon, "%Y-%m-%d %H:%M", &t);
  return tampon;
}

int executer(int argc, char** argv, std::string& etape) {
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
  if (options->version) {
    std::cout << "plagiat-classe " << plagiat::version << "\n";
    return 0;
  }
  // Le rapport ne doit écraser aucune entrée, ni tomber dans un dossier d'entrée où il
  // deviendrait une soumission.
  if (options->html) {
    std::vector<std::string> entrees = options->chemins;
    entrees.insert(entrees.end(), options->modeles.begin(), options->modeles.end());
    entrees.insert(entrees.end(), options->archives.begin(), options->archives.end());
    const std::string touchee = plagiat::entreeTouchee(*options->html, entrees);
    if (!touchee.empty()) {
      std::cerr << "plagiat-classe : le rapport " << *options->html
                << " serait écrit sur une entrée ou dans un dossier d'entrée : " << touchee << "\n"
                << usage;
      return 2;
    }
  }

  etape = "la lecture du modèle";
  std::vector<plagiat::Soumission> fichiersDuModele;
  for (const std::string& m : options->modeles) {
    plagiat::SoumissionLue lue = plagiat::lireFichiers(
        plagiat::depuisChemin(m, m, std::cerr, options->tailleMax), options->tailleMax);
    if (!lue.ecartee.empty()) {
      std::cerr << "plagiat-classe : modèle illisible : " << m << " (" << lue.ecartee << ")\n"
                << usage;
      return 2;
    }
    fichiersDuModele.push_back(plagiat::preparer(m, std::move(lue.fichiers)));
  }
  const plagiat::Modele modele = plagiat::preparerModele(fichiersDuModele);

  // Les archives des années passées, ouvertes en lecture avant tout travail.
  etape = "l'ouverture des archives";
  std::vector<std::unique_ptr<plagiat::ArchivePassee>> archives;
  for (const std::string& chemin : options->archives) {
    try {
      archives.push_back(plagiat::ouvrirArchiveSqlite(chemin, plagiat::AccesALArchive::Lecture));
    } catch (const plagiat::ErreurDArchive& e) {
      std::cerr << "plagiat-classe : " << e.what() << "\n" << usage;
      return 2;
    }
  }

  etape = "la recherche des soumissions";
  plagiat::SoumissionsDesignees depot =
      plagiat::soumissionsDesignees(options->chemins, std::cerr, options->tailleMax);
  std::vector<plagiat::Ecartee> ecartees;
  std::vector<plagiat::MisDeCote> misDeCote = std::move(depot.misDeCote);
  signalerMisDeCote(misDeCote, std::cerr);
  // Lues une à une, dans l'ordre de leurs messages ; analysées ensuite sur tous les fils.
  struct Lue {
    std::string nom;
    std::string identifiant;
    std::vector<std::pair<std::string, std::string>> fichiers;
  };
  std::vector<Lue> lues;
  for (plagiat::SoumissionALire& s : depot.soumissions) {
    etape = "la lecture de " + s.nom;
    std::string nom = s.nom;
    std::string identifiant = s.identifiant;
    plagiat::SoumissionLue lue = plagiat::lireFichiers(std::move(s), options->tailleMax);
    if (!lue.ecartee.empty()) {
      std::cerr << "plagiat-classe : soumission écartée : " << nom << " (" << lue.ecartee << ")\n";
      ecartees.push_back({nom, std::move(lue.ecartee), identifiant});
      continue;
    }
    signalerMisDeCote(lue.misDeCote, std::cerr);
    misDeCote.insert(misDeCote.end(), lue.misDeCote.begin(), lue.misDeCote.end());
    lues.push_back({std::move(nom), std::move(identifiant), std::move(lue.fichiers)});
  }
  etape = "l'analyse des soumissions";
  const unsigned fils =
      options->fils > 0 ? options->fils : std::max(1u, std::thread::hardware_concurrency());
  std::vector<plagiat::Soumission> classe(lues.size());
  plagiat::enParallele(
      lues.size(), fils,
      [&](std::size_t k) {
        classe[k] = plagiat::preparer(std::move(lues[k].nom), std::move(lues[k].fichiers));
        classe[k].identifiant = std::move(lues[k].identifiant);
        plagiat::exclureModele(classe[k], modele);
      },
      [](std::size_t, std::size_t) {});
  lues = std::vector<Lue>();
  if (classe.size() < 2) {
    std::cerr << "plagiat-classe : il faut au moins deux soumissions lisibles, il y en a "
              << classe.size() << "\n";
    return 1;
  }

  // Les soumissions archivées qui ressemblent à l'une de la classe la rejoignent, après elle.
  const std::size_t dansLaClasse = classe.size();
  plagiat::AnneesPassees passees;
  if (!archives.empty()) {
    etape = "la recherche dans les archives";
    std::vector<plagiat::ArchivePassee*> ouvertes;
    for (const auto& a : archives) ouvertes.push_back(a.get());
    try {
      passees = plagiat::joindreArchives(classe, ouvertes, modele, options->rarete);
    } catch (const plagiat::ErreurDArchive& e) {
      std::cerr << "plagiat-classe : " << e.what() << "\n";
      return 1;
    }
  }
  if (options->rarete > 0) {
    plagiat::ponderer(classe, options->rarete, dansLaClasse, passees.frequences, fils);
  }
  etape = "la comparaison des paires";
  Avancement avancement;
  // Les scores de toutes les paires ; le détail des paires montrées vient à l'écriture,
  // morceau par morceau, pour que la mémoire ne croisse que de quelques octets par paire.
  std::vector<plagiat::Paire> paires = plagiat::comparerClasse(
      classe, fils, [&](std::size_t faites, std::size_t total) { avancement(faites, total); },
      dansLaClasse, passees.paires);
  plagiat::ranger(paires, classe, fils);
  const double seuilDeSignalement = plagiat::signaler(paires, dansLaClasse);
  signalerBornees(paires, classe, std::cerr);

  etape = "l'écriture des résultats";
  plagiat::Execution execution{dateDuJour(), std::string(plagiat::version),
                               std::vector<std::string>(argv + 1, argv + argc), options->modeles,
                               seuilDeSignalement};
  plagiat::Rapport rapport{classe,
                           paires,
                           options->seuil,
                           options->tout,
                           ecartees,
                           misDeCote,
                           !options->modeles.empty(),
                           &execution,
                           fils};
  rapport.dansLaClasse = dansLaClasse;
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
    etape = "l'écriture du rapport HTML";
    plagiat::Remplacement page(*options->html);
    if (page.erreur() == 0) plagiat::ecrireHtml(rapport, page.flux());
    if (const int e = page.valider(); e != 0) {
      std::cerr << "plagiat-classe : écriture impossible du rapport " << *options->html << " ("
                << plagiat::raison(e) << ")\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return plagiat::deroulerOutil("plagiat-classe", std::cout, std::cerr,
                                [&](std::string& etape) { return executer(argc, argv, etape); });
}
