// plagiat-classe : compare chaque paire de soumissions d'une classe et les range de la plus
// suspecte à la moins suspecte. Ici, les options, l'aide et le déroulement ; trouver et lire
// les soumissions, les comparer, c'est classe/analyse.hpp ; écrire les sorties, classe/rapport.
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "caracteres.hpp"
#include "classe/analyse.hpp"
#include "classe/entree/depot.hpp"
#include "classe/rapport/html.hpp"
#include "classe/rapport/rapport.hpp"
#include "lecture.hpp"
#include "outils/ligne_de_commande.hpp"
#include "outils/options.hpp"
#include "outils/outil.hpp"
#include "outils/remplacement.hpp"
#include "version.hpp"

namespace {

// executer prints this on the error output when a report path is refused, and when the analysis
// stops with an ArretDAnalyse whose usage() is true.
constexpr std::string_view usage =
    "usage : plagiat-classe [--modele FICHIER]... [--archive ARCHIVE]... [--sauf-etiquette E]...\n"
    "                       [--format texte|csv|json] [--html FICHIER] [--csv FICHIER]\n"
    "                       [--json FICHIER] [--force] [--seuil S]\n"
    "                       [--tout] [--rarete P] [--taille-max MO] [-j N] CHEMIN...\n"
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
    "classe partagent y pèse peu, mais deux soumissions identiques sous cette forme ont\n"
    "toujours 100 %. Une paire est signalée quand son score se détache de ceux de la classe ou\n"
    "atteint 95 %. À côté, de chaque côté, la part de son texte dans ces suites (sa couverture)\n"
    "et ses lignes en commun ; le CSV et le JSON gardent aussi le score des blocs, selon les\n"
    "règles de plagiat.\n"
    "\n"
    "Options :\n"
    "  --modele FICHIER    code distribué aux étudiants (fichier ou dossier, option répétable) :\n"
    "                      les suites qu'une soumission partage avec lui sont retirées\n"
    "  --archive ARCHIVE   compare aussi chaque soumission aux soumissions des années passées\n"
    "                      de cette archive de plagiat-archive qui lui ressemblent (option\n"
    "                      répétable) ; une soumission de la classe que l'archive a déjà (même\n"
    "                      nom, mêmes fichiers) n'est pas comparée à elle-même\n"
    "  --sauf-etiquette E  les soumissions de l'étiquette E des archives ne sont pas comparées\n"
    "                      (option répétable)\n"
    "  --format F          sortie standard en texte (par défaut), csv ou json\n"
    "  --html FICHIER      écrit aussi un rapport HTML autonome dans FICHIER ; un fichier déjà\n"
    "                      là n'est remplacé que s'il est un rapport de plagiat-classe\n"
    "  --csv FICHIER       écrit aussi les paires en CSV dans FICHIER\n"
    "  --json FICHIER      écrit aussi les paires en JSON dans FICHIER\n"
    "                      (avec --html, --csv ou --json, la sortie standard n'a que le bilan :\n"
    "                      le résumé, les dix premières paires, les groupes, ce qui a été\n"
    "                      écarté, où sont les rapports ; --format y remet le classement)\n"
    "  --force             remplace aussi un fichier qui n'est pas un rapport\n"
    "  --seuil S           les sorties texte et HTML listent les paires de score au moins S\n"
    "                      au lieu des paires signalées ; CSV et JSON les listent toutes. S est\n"
    "                      un pourcentage (80, 80 %, 80%, 72,5) ; un nombre de 0 à 1 se lit\n"
    "                      comme avant (0.8 : 80 %), et 1 est 100 % (1 % s'écrit 1 %)\n"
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
    "standard. Le rapport HTML ne remplace l'ancien qu'une fois écrit en entier ; un lien est\n"
    "suivi jusqu'au fichier qu'il désigne, un tube, un périphérique ou /dev/stdout reçoit la\n"
    "page directement.\n"
    "\n"
    "Statut : 0 si la comparaison a eu lieu, 1 s'il reste moins de deux soumissions lisibles,\n"
    "si une sortie n'a pu être écrite ou si la mémoire manque, 2 pour une option invalide.\n"
    "Une analyse arrêtée faute de soumissions lisibles écrit quand même en JSON un document,\n"
    "dont le champ \"erreur\" dit pourquoi.\n";

// The values cover what ecrireAuFormat can write, to the standard output or to a file. HTML is not
// among them: it goes only to a file, through its own branch in executer.
enum class Format { Texte, Csv, Json };

// The first list holds the options that lireOption accepts without reading a value, the second
// those whose text it parses. A new option needs its own branch in lireOption as well, because the
// last else there takes whatever name remains as -j. --help and --version have no branch: executer
// finds them in the aide and version members of the line it gets back.
const plagiat::LigneDeCommande ligne{
    "plagiat-classe",
    usage,
    aide,
    {"--tout", "--force"},
    {"--modele", "--archive", "--sauf-etiquette", "--format", "--html", "--csv", "--json",
     "--seuil", "--taille-max", "--rarete", "-j"},
    {"--modele", "--archive", "--sauf-etiquette", "--format", "--html", "--csv", "--json",
     "--force", "--seuil", "--tout", "--taille-max", "--rarete", "-j", "--help", "--version"}};

// lireOption fills this while the command line is being read, and executer uses it afterwards. An
// empty optional means the option was not given. Models, archives and excluded labels accumulate
// when repeated, while any other option given twice would keep its last value.
struct Options {
  plagiat::DemandeDAnalyse demande;
  Format format = Format::Texte;
  bool formatDonne = false;  // --format : la sortie standard a ce format, même avec des fichiers
  std::optional<std::string> html;
  std::optional<std::string> csv;
  std::optional<std::string> json;
  // A share from 0 to 1, as lireSeuil returns it, not the percentage typed: 80 is kept as 0.8.
  std::optional<double> seuil;
  bool tout = false;
  bool force = false;  // --html remplace aussi un fichier qui n'est pas un rapport
};

// La valeur de l'option `nom` dans `o` ; faux, et `erreur`, si elle est refusée.
bool lireOption(Options& o, std::string_view nom, const std::string& v, std::string& erreur) {
  // The two options without a value are settled first, so v plays no part for them and the
  // empty-value test below cannot refuse them.
  if (nom == "--tout") {
    o.tout = true;
    return true;
  }
  if (nom == "--force") {
    o.force = true;
    return true;
  }
  // This test covers the options whose value is a path. Numbers and formats are checked in their
  // own branches, where an empty value fails to parse.
  if ((nom == "--modele" || nom == "--archive" || nom == "--html" || nom == "--csv" ||
       nom == "--json") &&
      v.empty()) {
    erreur = "chemin vide après " + std::string(nom);
    return false;
  }
  if (nom == "--modele") {
    o.demande.modeles.push_back(v);
  } else if (nom == "--sauf-etiquette") {
    o.demande.etiquettesExclues.push_back(v);
  } else if (nom == "--archive") {
    o.demande.archives.push_back(v);
  } else if (nom == "--html") {
    o.html = v;
  } else if (nom == "--csv") {
    o.csv = v;
  } else if (nom == "--json") {
    o.json = v;
  } else if (nom == "--format") {
    // The default format is also Texte, so o.format alone cannot tell "--format texte" from no
    // option at all. executer needs the difference when reports go to files: the first prints the
    // full ranking, the second only the summary.
    o.formatDonne = true;
    if (v == "texte") {
      o.format = Format::Texte;
    } else if (v == "csv") {
      o.format = Format::Csv;
    } else if (v == "json") {
      o.format = Format::Json;
    } else {
      erreur = "format inconnu : " + v + " (texte, csv ou json)";
      return false;
    }
  } else if (nom == "--seuil") {
    const std::optional<double> s = plagiat::lireSeuil(v);
    if (!s) {
      erreur = "seuil invalide : " + v + " (un pourcentage de 0 à 100, 80 ou 80 %, ou de 0 à 1)";
      return false;
    }
    o.seuil = *s;
  } else if (nom == "--rarete") {
    // from_chars ignores the locale and stops at the first character it cannot use, so the end
    // pointer must reach the end of v: "2.5" passes, "2,5" stops at the comma and is refused. The
    // range is written as a negated test so that "nan", which from_chars accepts, is refused too.
    double r = 0;
    const auto [fin, ec] = std::from_chars(v.data(), v.data() + v.size(), r);
    if (ec != std::errc() || fin != v.data() + v.size() || !(r >= 0 && r <= 10)) {
      erreur = "rareté invalide : " + v + " (un nombre de 0 à 10)";
      return false;
    }
    o.demande.rarete = r;
  } else if (nom == "--taille-max") {
    // lireTailleMax writes the message into erreur itself, so a plain false is enough here. The
    // value kept is in bytes.
    const std::optional<std::size_t> t = plagiat::lireTailleMax(v, erreur);
    if (!t) return false;
    o.demande.tailleMax = *t;
  } else {
    // No name is tested here: this branch is -j only because every other option with a value has
    // been handled above.
    const std::optional<unsigned> n = plagiat::lireFils(v, erreur);
    if (!n) return false;
    o.demande.fils = *n;
  }
  return true;
}

// L'avancement sur une ligne de l'erreur standard, si c'est un terminal et que c'est long.
struct Avancement {
  // When the error output is redirected to a file or a pipe, nothing is shown, which keeps the
  // cursor sequences out of it.
  bool actif = isatty(STDERR_FILENO) == 1;
  // The clock starts when the object is built, so it must be created just before the work it
  // measures; time spent earlier would inflate the estimate.
  std::chrono::steady_clock::time_point debut = std::chrono::steady_clock::now();
  bool montre = false;

  // Called with the number of pairs done and the total. It keeps rewriting one line without ending
  // it, and the call where faites reaches total erases it, so that later messages start on a clean
  // line.
  void operator()(std::size_t faites, std::size_t total) {
    if (!actif) return;
    const double ecoule =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    if (faites >= total) {
      // Erased only if something was drawn: a run that finishes within a second leaves the
      // terminal untouched.
      if (montre) std::cerr << "\r\033[K" << std::flush;
      return;
    }
    // Short runs stay silent for their first second, and zero pairs done would make the division
    // below impossible.
    if (ecoule < 1 || faites == 0) return;
    // Assumes the remaining pairs take as long on average as those done: 25 pairs out of 100 after
    // 2 s give 2 * 75 / 25 = 6 s. The unsigned subtraction cannot wrap, since faites >= total has
    // already returned.
    const double reste = ecoule * static_cast<double>(total - faites) / static_cast<double>(faites);
    std::cerr << "\r\033[K" << faites << " / " << total << " paires, encore environ "
              << static_cast<long long>(std::ceil(reste)) << " s" << std::flush;
    montre = true;
  }
};

// Serves both the standard output and the CSV and JSON files, so a format has the same writer
// wherever it goes. The switch has no default: a value added to Format without a case here would
// write nothing.
void ecrireAuFormat(const plagiat::Rapport& r, Format format, std::ostream& sortie) {
  switch (format) {
    case Format::Texte:
      plagiat::ecrireTexte(r, sortie);
      break;
    case Format::Csv:
      plagiat::ecrireCsv(r, sortie);
      break;
    case Format::Json:
      plagiat::ecrireJson(r, sortie);
      break;
  }
}

// Runs the whole command and returns its exit status: read the options, check the report paths,
// analyse, then write the outputs. etape belongs to the caller and is updated before each stage,
// so it still names the stage under way if an exception leaves this function.
int executer(int argc, char** argv, std::string& etape) {
  std::string erreur;
  Options o;
  // The callback fills o and reports through the same erreur that lireLigne receives, so a refused
  // value and a malformed line end up in one message.
  std::optional<plagiat::LigneLue> lue = plagiat::lireLigne(
      ligne, argc, argv, erreur,
      [&](std::string_view nom, const std::string& v) { return lireOption(o, nom, v, erreur); });
  // A line without any path is turned into a refused one by emptying lue, so it takes the same
  // exit as a bad option. --help and --version are exempt, as they need no submission.
  if (lue && !lue->aide && !lue->version && lue->arguments.empty()) {
    erreur = "aucune soumission donnée";
    lue.reset();
  }
  // A status means the run ends here, for help, version or a refused line. The code below
  // dereferences lue without testing it, so it relies on a status being returned whenever lue is
  // empty.
  if (const std::optional<int> statut =
          plagiat::avantLeTravail(ligne, lue, erreur, plagiat::version, std::cout, std::cerr)) {
    return *statut;
  }
  o.demande.chemins = std::move(lue->arguments);
  // Les rapports demandés dans des fichiers, chacun avec son genre.
  std::vector<plagiat::RapportEcrit> fichiers;
  // The order is fixed here, whatever the order on the command line, and it is the order of
  // writing. The writing loop compares these genre strings to choose a writer, so they must change
  // together.
  if (o.html) fichiers.push_back({"HTML", *o.html});
  if (o.csv) fichiers.push_back({"CSV", *o.csv});
  if (o.json) fichiers.push_back({"JSON", *o.json});
  // Gathers everything the analysis will read (submissions, models, archives), since a report must
  // not land on any of it.
  std::vector<std::string> entrees = o.demande.chemins;
  entrees.insert(entrees.end(), o.demande.modeles.begin(), o.demande.modeles.end());
  entrees.insert(entrees.end(), o.demande.archives.begin(), o.demande.archives.end());
  // All targets are checked before the analysis starts, so a bad path costs no computing time and
  // no report is written when one of them is refused.
  for (std::size_t k = 0; k < fichiers.size(); ++k) {
    const std::string& cible = fichiers[k].chemin;
    // Un rapport ne doit écraser aucune entrée, ni tomber dans un dossier d'entrée où il
    // deviendrait une soumission, ni un autre rapport de la même commande.
    const std::string touchee = plagiat::entreeTouchee(cible, entrees);
    std::vector<std::string> autres;
    // Each report is compared only with those before it, which tests every pair once: CSV against
    // HTML, then JSON against HTML and CSV.
    for (std::size_t m = 0; m < k; ++m) autres.push_back(fichiers[m].chemin);
    const std::string autre = plagiat::entreeTouchee(cible, autres);
    // An empty string means no collision. If both are found, the message names the input rather
    // than the other report.
    if (!touchee.empty() || !autre.empty()) {
      std::cerr << "plagiat-classe : le rapport " << plagiat::texteLisible(cible)
                << (touchee.empty() ? " serait écrit sur un autre rapport : "
                                    : " serait écrit sur une entrée ou dans un dossier d'entrée : ")
                << plagiat::texteLisible(touchee.empty() ? autre : touchee) << "\n"
                << usage;
      return 2;
    }
    // Un fichier déjà là qui n'est pas un rapport (une entrée donnée à la place du rapport,
    // un document) n'est pas remplacé sans --force.
    if (!o.force && !plagiat::remplacable(cible)) {
      std::cerr << "plagiat-classe : le rapport " << plagiat::texteLisible(cible)
                << " remplacerait un fichier qui n'est pas un rapport de plagiat-classe (--force "
                   "le remplace)\n"
                << usage;
      return 2;
    }
  }

  // Built here and not earlier because its clock starts at construction.
  Avancement avancement;
  // Declared outside the try block because the report is built from it after the block ends.
  plagiat::Analyse analyse;
  try {
    analyse = plagiat::analyserClasse(
        o.demande, std::cerr, etape,
        [&](std::size_t faites, std::size_t total) { avancement(faites, total); });
  } catch (const plagiat::ArretDAnalyse& e) {
    std::cerr << "plagiat-classe : " << plagiat::texteLisible(e.what()) << "\n";
    if (e.usage()) std::cerr << usage;
    // Une sortie JSON, sur la sortie standard ou dans son fichier, reste un document, qui dit
    // pourquoi il n'a pas de paires.
    if (e.lu() != nullptr && (o.format == Format::Json || o.json)) {
      // A named string, because arret keeps its address: it must live until both writes below are
      // done.
      const std::string message = e.what();
      plagiat::Rapport rapport{e.lu()->classe,
                               {},
                               std::nullopt,
                               false,
                               e.lu()->ecartees,
                               e.lu()->misDeCote,
                               !o.demande.modeles.empty()};
      rapport.arret = &message;
      if (o.format == Format::Json) plagiat::ecrireJson(rapport, std::cout);
      if (o.json) {
        plagiat::Remplacement sortie(*o.json);
        // Nothing is written if the target could not be opened, but valider() is called either way
        // and its code decides the message. A failure here is only reported: the status returned
        // stays that of the stopped analysis.
        if (sortie.erreur() == 0) plagiat::ecrireJson(rapport, sortie.flux());
        if (const int x = sortie.valider(); x != 0) {
          std::cerr << "plagiat-classe : écriture impossible du rapport "
                    << plagiat::texteLisible(*o.json) << " (" << plagiat::raison(x) << ")\n";
        }
      }
    }
    return e.statut();
  }

  etape = "l'écriture des résultats";
  // Describes the run for the report, with the command line taken from argv + 1 to leave out the
  // program name. rapport receives its address, so it has to outlive every write below.
  plagiat::Execution execution{plagiat::dateLocale(std::time(nullptr)),
                               std::string(plagiat::version),
                               std::vector<std::string>(argv + 1, argv + argc),
                               o.demande.modeles,
                               analyse.seuilDeSignalement,
                               o.demande.chemins};
  plagiat::Rapport rapport{analyse.classe,
                           analyse.paires,
                           o.seuil,
                           o.tout,
                           analyse.ecartees,
                           analyse.misDeCote,
                           !o.demande.modeles.empty(),
                           &execution,
                           analyse.fils};
  // Le détail des paires que montrent à la fois la sortie standard et le rapport HTML ne se
  // calcule qu'une fois.
  const std::vector<plagiat::Detail> details =
      plagiat::detaillerPourLesSorties(rapport, o.html.has_value());
  rapport.details = details;
  // Avec des rapports dans des fichiers, la sortie standard n'a que le bilan, sauf --format.
  // Il s'écrit avant eux : vers /dev/stdout, une page suit ce que la sortie standard a reçu.
  if (!fichiers.empty() && !o.formatDonne) {
    plagiat::ecrireBilan(rapport, fichiers, std::cout);
  } else {
    ecrireAuFormat(rapport, o.format, std::cout);
  }
  for (const plagiat::RapportEcrit& f : fichiers) {
    etape = "l'écriture du rapport " + f.genre;
    // Text still held in the buffer of std::cout would otherwise come out after the page when the
    // target is /dev/stdout.
    std::cout.flush();
    plagiat::Remplacement sortie(f.chemin);
    if (sortie.erreur() == 0) {
      if (f.genre == "HTML") {
        plagiat::ecrireHtml(rapport, sortie.flux());
      } else {
        ecrireAuFormat(rapport, f.genre == "CSV" ? Format::Csv : Format::Json, sortie.flux());
      }
    }
    // The first failure ends the run with 1. If the CSV fails, the HTML written before it stays
    // and the JSON is not attempted.
    if (const int e = sortie.valider(); e != 0) {
      std::cerr << "plagiat-classe : écriture impossible du rapport "
                << plagiat::texteLisible(f.chemin) << " (" << plagiat::raison(e) << ")\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace

// The lambda hands executer the etape string supplied by lancerOutil, and the status executer
// returns goes back through it.
int main(int argc, char** argv) {
  return plagiat::lancerOutil("plagiat-classe",
                              [&](std::string& etape) { return executer(argc, argv, etape); });
}
