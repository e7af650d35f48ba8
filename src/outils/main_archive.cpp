// plagiat-archive : tient l'archive des soumissions passées, que plagiat-classe consulte.
// Ici, les commandes, l'aide et le déroulement ; l'archive elle-même, c'est
// classe/passe/archive.hpp.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "caracteres.hpp"
#include "classe/entree/depot.hpp"
#include "classe/entree/lecture_de_classe.hpp"
#include "classe/passe/archivage.hpp"
#include "classe/passe/archive_postgresql.hpp"
#include "classe/passe/archive_sqlite.hpp"
#include "classe/passe/exportation.hpp"
#include "classe/passe/verification.hpp"
#include "classe/score/parallele.hpp"
#include "lecture.hpp"
#include "outils/ligne_de_commande.hpp"
#include "outils/options.hpp"
#include "outils/outil.hpp"
#include "outils/suggestion.hpp"
#include "version.hpp"

namespace {

// A command appears here, in the help, three times in lireOptions (argument count, known names,
// suggestions) and in the dispatch of executer. Adding one means changing them together.
constexpr std::string_view usage =
    "usage : plagiat-archive ajouter [--taille-max MO] [-j N] ARCHIVE ETIQUETTE CHEMIN...\n"
    "        plagiat-archive lister ARCHIVE\n"
    "        plagiat-archive retirer ARCHIVE ETIQUETTE\n"
    "        plagiat-archive exporter ARCHIVE ETIQUETTE DOSSIER\n"
    "        plagiat-archive verifier ARCHIVE\n"
    "        plagiat-archive copier SOURCE DESTINATION\n"
    "        plagiat-archive --help | --version\n";

// avantLeTravail prints this after the usage and a blank line. The default size and the exit
// statuses it quotes are plain text, to be kept in step with the code by hand.
constexpr std::string_view aide =
    "Tient l'archive des soumissions des années passées : un fichier où chaque classe est\n"
    "rangée sous une étiquette (cours, année, exercice : un texte libre), avec les sources de\n"
    "ses soumissions, compressées, et de quoi les retrouver par leurs empreintes.\n"
    "\n"
    "Commandes :\n"
    "  ajouter ARCHIVE ETIQUETTE CHEMIN...\n"
    "                      ajoute sous ETIQUETTE les soumissions que désignent les CHEMIN,\n"
    "                      comme les lit plagiat-classe ; crée l'archive si elle n'existe pas.\n"
    "                      Une soumission que l'étiquette a déjà, au même nom et au même\n"
    "                      contenu, n'est gardée qu'une fois ; au même nom et d'un autre\n"
    "                      contenu, elle fait échouer l'ajout. Un CHEMIN absolu ou qui\n"
    "                      remonte par .. nomme sa soumission sans sa racine ni ses ..\n"
    "  lister ARCHIVE      les étiquettes, leur nombre de soumissions et leurs dates d'ajout\n"
    "  retirer ARCHIVE ETIQUETTE\n"
    "                      retire l'étiquette et toutes ses soumissions\n"
    "  exporter ARCHIVE ETIQUETTE DOSSIER\n"
    "                      réécrit les fichiers de l'étiquette, octet pour octet, dans\n"
    "                      DOSSIER/SOUMISSION/FICHIER, sans rien écraser, tout ou rien\n"
    "  verifier ARCHIVE    vérifie l'intégrité du fichier et la cohérence de l'archive\n"
    "  copier SOURCE DESTINATION\n"
    "                      copie chaque étiquette de l'archive SOURCE dans DESTINATION (créée\n"
    "                      si elle n'existe pas), une étiquette par écriture ; ce que\n"
    "                      DESTINATION a déjà, au même nom et au même contenu, n'est gardé\n"
    "                      qu'une fois : une copie interrompue se relance\n"
    "\n"
    "ARCHIVE est un fichier, ou une base PostgreSQL nommée par sa chaîne de connexion\n"
    "(postgresql://UTILISATEUR@SERVEUR/BASE ou service=NOM) ; le mot de passe vient de\n"
    "PGPASSFILE ou de ~/.pgpass, jamais de la chaîne, qui est refusée s'il y est.\n"
    "\n"
    "Options :\n"
    "  --taille-max MO     une soumission de plus de MO millions d'octets de source est\n"
    "                      écartée (par défaut 8), décompressés s'ils viennent d'une archive\n"
    "  -j N                nombre de fils de calcul pour préparer un ajout (par défaut : tous\n"
    "                      les cœurs)\n"
    "  --help              affiche cette aide\n"
    "  --version           affiche la version\n"
    "\n"
    "Chaque écriture se fait tout entière ou pas du tout : un ajout interrompu, un disque\n"
    "plein laissent l'archive comme avant, et une écriture faite est dans le fichier même.\n"
    "Une écriture attend, une minute au plus, que celle d'un autre se termine ; une lecture\n"
    "n'attend pas, voit un seul état de l'archive et ne change rien au fichier, qu'elle lit\n"
    "aussi sur un support en lecture seule. Une archive endommagée est refusée par chaque\n"
    "commande ; verifier dit ses défauts.\n"
    "\n"
    "Statut : 0 si la commande a réussi (même si son bilan n'a pu s'écrire sur la sortie\n"
    "standard : il va alors sur l'erreur standard), 1 si elle a échoué (archive illisible,\n"
    "endommagée ou en lecture seule, disque plein, étiquette inconnue, aucune soumission\n"
    "lisible, défaut trouvé par verifier, fichier d'export déjà là), 2 pour une commande ou\n"
    "une option invalide.\n";

// The list of flags is empty, so lireLigne hands the callback of lireOptions just the two options
// with a value. The last list serves the suggestions made for a mistyped option.
const plagiat::LigneDeCommande ligne{"plagiat-archive",
                                     usage,
                                     aide,
                                     {},
                                     {"--taille-max", "-j"},
                                     {"--taille-max", "-j", "--help", "--version"}};

// A fils of 0 means that -j was not given; it goes as it is to filsDe, which settles the number of
// threads.
struct Options {
  std::vector<std::string> arguments;  // la commande et ses arguments
  std::size_t tailleMax = plagiat::tailleMaxParDefaut;
  unsigned fils = 0;
};

// Les options, ou rien et un message d'erreur ; l'aide et la version dans `lue`.
std::optional<Options> lireOptions(int argc, char** argv, std::optional<plagiat::LigneLue>& lue,
                                   std::string& erreur) {
  Options o;
  // The callback returns false when a value is refused, which makes lireLigne stop and return
  // nothing; the message is then the one left in erreur by lireTailleMax or lireFils.
  lue = plagiat::lireLigne(
      ligne, argc, argv, erreur, [&](std::string_view nom, const std::string& v) {
        if (nom == "--taille-max") {
          const std::optional<std::size_t> t = plagiat::lireTailleMax(v, erreur);
          if (t) o.tailleMax = *t;
          return t.has_value();
        }
        // No test of the name is needed here: "-j" is the one other option declared in ligne. A
        // third option with a value would need its own branch above.
        const std::optional<unsigned> n = plagiat::lireFils(v, erreur);
        if (n) o.fils = *n;
        return n.has_value();
      });
  if (!lue) return std::nullopt;
  o.arguments = lue->arguments;
  // Help and version skip the checks on the command, so "plagiat-archive --help" works without
  // one.
  if (lue->aide || lue->version) return o;
  if (o.arguments.empty()) {
    erreur = "aucune commande donnée";
    // Emptying lue is what marks the error for avantLeTravail, which prints the message and gives
    // status 2. The refusals below must do the same, otherwise executer would go on and use
    // options that hold nothing.
    lue.reset();
    return std::nullopt;
  }
  const std::string& commande = o.arguments[0];
  // Counts what follows the command: "ajouter A E c1 c2" has five arguments, so n is 4, and at
  // least 3 are required (archive, label and one path).
  const std::size_t n = o.arguments.size() - 1;
  const bool bon = commande == "ajouter"    ? n >= 3
                   : commande == "lister"   ? n == 1
                   : commande == "retirer"  ? n == 2
                   : commande == "exporter" ? n == 3
                   : commande == "verifier" ? n == 1
                   : commande == "copier"   ? n == 2
                                            : false;
  // Tested before the count, because an unknown name also leaves bon false and deserves a
  // suggestion more than a complaint about its arguments.
  if (commande != "ajouter" && commande != "lister" && commande != "retirer" &&
      commande != "exporter" && commande != "verifier" && commande != "copier") {
    erreur = plagiat::inconnue("commande", commande,
                               {"ajouter", "lister", "retirer", "exporter", "verifier", "copier"});
    lue.reset();
    return std::nullopt;
  }
  if (!bon) {
    erreur = "nombre d'arguments invalide pour " + commande;
    lue.reset();
    return std::nullopt;
  }
  // Reading these positions relies on the count check above: a command has at least one argument
  // here, and copier has two.
  if (o.arguments[1].empty() || (commande == "copier" && o.arguments[2].empty())) {
    erreur = "chemin d'archive vide";
    lue.reset();
    return std::nullopt;
  }
  if (commande == "ajouter" || commande == "retirer" || commande == "exporter") {
    const std::string& e = o.arguments[2];
    // The cast matters where char is signed: the bytes of an accented UTF-8 letter, such as 0xC3
    // 0xA9 for "é", would be negative and pass for control characters.
    const bool controle = std::any_of(e.begin(), e.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    if (e.empty() || controle) {
      erreur = "étiquette invalide : vide, ou avec un caractère de contrôle";
      lue.reset();
      return std::nullopt;
    }
  }
  return o;
}

// French keeps the singular for zero: 0 gives "0 soumission", 1 gives "1 soumission" and 2 gives
// "2 soumissions". The mark is a plain "s" added to the word.
std::string pluriel(std::size_t n, const std::string& mot) {
  return std::to_string(n) + " " + mot + (n > 1 ? "s" : "");
}

// Le bilan d'une écriture déjà faite (`fait` le dit) sur la sortie standard : s'il ne peut s'y
// écrire (pleine, fermée), il va sur l'erreur standard, et le statut reste 0, celui de ce qui
// est arrivé à l'archive ou au dossier.
int ecrireLeBilan(const std::string& bilan, std::string_view fait) {
  // Text still held by std::cout goes out first, since the direct writes below bypass its buffer
  // and would otherwise overtake it.
  std::cout.flush();
  // Without this, writing to a pipe whose reader has gone would kill the process by signal.
  // Ignored, it becomes the error EPIPE, which can be reported.
  std::signal(SIGPIPE, SIG_IGN);
  int erreur = 0;
  // write may take just a part: if 60 bytes out of 100 go out, the next turn starts at byte 60 and
  // asks for the remaining 40. It is called directly because it gives the errno that the warning
  // explains.
  for (std::size_t ecrits = 0; ecrits < bilan.size() && erreur == 0;) {
    const ssize_t n = write(STDOUT_FILENO, bilan.data() + ecrits, bilan.size() - ecrits);
    // A call interrupted by a signal before writing anything is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of zero sets no errno, so EIO stands in for it and ends a loop that might
      // otherwise spin forever.
      erreur = n < 0 ? errno : EIO;
    } else {
      ecrits += static_cast<std::size_t>(n);
    }
  }
  std::signal(SIGPIPE, SIG_DFL);
  if (erreur != 0) {
    std::cerr << "plagiat-archive : avertissement : sortie standard impossible à écrire ("
              << (erreur == EBADF ? std::string("fermée") : plagiat::raison(erreur)) << ") ; "
              << fait << " : " << bilan;
  }
  return 0;
}

// The label's submissions are read, renamed, checked and prepared before the archive's ajouter is
// called, so a refusal on the way adds nothing. etape is updated as the work moves on and belongs
// to the caller, which can still read it after an exception.
int ajouter(const Options& o, std::string& etape) {
  const std::string& chemin = o.arguments[1];
  const std::string& etiquette = o.arguments[2];
  const std::vector<std::string> chemins(o.arguments.begin() + 3, o.arguments.end());
  // Une archive déjà là s'ouvre d'abord : qu'elle ne puisse l'être se sait avant la lecture.
  std::unique_ptr<plagiat::ArchivePassee> archive;
  // With an error code, exists returns false instead of throwing when the path can't be examined;
  // the archive is then opened after the reading, as for a new one.
  std::error_code ec;
  if (plagiat::estUneConnexion(chemin) || std::filesystem::exists(chemin, ec)) {
    etape = "l'ouverture de l'archive";
    archive = plagiat::ouvrirArchive(chemin, plagiat::AccesALArchive::Ecriture);
  }
  // The preparation below depends on these parameters, so they must come from the archive itself
  // when it is already open; a new archive gets the initial ones.
  const plagiat::ParametresDArchive parametres =
      archive ? archive->parametres() : plagiat::parametresNouveaux();

  etape = "la recherche des soumissions";
  plagiat::ClasseLue lues = plagiat::lireClasse(
      plagiat::soumissionsDesignees(chemins, std::cerr, o.tailleMax, "plagiat-archive"),
      o.tailleMax, "plagiat-archive", std::cerr, etape);
  if (lues.soumissions.empty()) {
    std::cerr << "plagiat-archive : aucune soumission lisible à ajouter\n";
    return 1;
  }

  // Chaque soumission s'archive sous un nom qui s'exporte : un chemin absolu ou qui remonte
  // perd sa racine et ses "..".
  for (plagiat::SoumissionEntiere& s : lues.soumissions) {
    // The new name has to be set before the check below, which must judge the name that will
    // really be archived.
    s.nom = plagiat::nomArchivable(s.nom);
    for (const auto& [nom, texte] : s.fichiers) {
      // The same function builds the paths in exporter, so a file it refuses now could not be
      // written out later. One such file refuses the whole addition.
      if (!plagiat::cheminDExport(s.nom, nom)) {
        std::cerr << "plagiat-archive : rien n'est ajouté : le fichier " << nom
                  << " de la soumission " << s.nom
                  << " ne pourrait s'exporter (nom vide, absolu ou qui remonte par ..)\n";
        return 1;
      }
    }
  }

  etape = "l'analyse des soumissions";
  std::vector<plagiat::SoumissionAArchiver> aArchiver(lues.soumissions.size());
  // Task k reads and writes just the entries at index k, and the result vector already has its
  // final size, so the threads need no lock. The sources are moved, not copied: lues.soumissions
  // no longer holds their texts afterwards.
  plagiat::enParallele(
      lues.soumissions.size(), plagiat::filsDe(o.fils),
      [&](std::size_t k) {
        plagiat::SoumissionEntiere& s = lues.soumissions[k];
        aArchiver[k] = plagiat::aArchiver(s.nom, std::move(s.fichiers), parametres);
      },
      [](std::size_t, std::size_t) {});

  etape = "l'écriture dans l'archive";
  // A new archive is opened this late so that a run with no readable submission, or with a refused
  // file, ends without having asked for its creation.
  if (!archive) archive = plagiat::ouvrirArchive(chemin, plagiat::AccesALArchive::Ecriture);
  // The time is read once, so the submissions of one run share the same date.
  const plagiat::BilanDAjout bilan =
      archive->ajouter(etiquette, aArchiver, static_cast<std::int64_t>(std::time(nullptr)));
  std::string bilanEcrit = pluriel(bilan.ajoutees.size(), "soumission") + " ajoutée" +
                           (bilan.ajoutees.size() > 1 ? "s" : "") + " sous l'étiquette " +
                           etiquette;
  if (!bilan.dejaArchivees.empty()) {
    bilanEcrit += ", " + std::to_string(bilan.dejaArchivees.size()) + " déjà archivée" +
                  (bilan.dejaArchivees.size() > 1 ? "s" : "");
  }
  // From here on the addition has succeeded, which is why the summary goes through ecrireLeBilan:
  // trouble on standard output must not turn it into a failure.
  return ecrireLeBilan(bilanEcrit + ".\n", "l'ajout est fait");
}

int lister(const Options& o) {
  const auto archive = plagiat::ouvrirArchive(o.arguments[1], plagiat::AccesALArchive::Lecture);
  const std::vector<plagiat::EtiquetteArchivee> etiquettes = archive->etiquettes();
  if (etiquettes.empty()) {
    std::cout << "Archive vide : aucune étiquette.\n";
    return 0;
  }
  std::size_t total = 0;
  for (const plagiat::EtiquetteArchivee& e : etiquettes) {
    const std::string premier = plagiat::dateLocale(static_cast<std::time_t>(e.premierAjout));
    const std::string dernier = plagiat::dateLocale(static_cast<std::time_t>(e.dernierAjout));
    // The two dates are compared as text, to the minute: additions made within the same minute
    // show as "le ..." and not as a range.
    std::cout << e.nom << " : " << pluriel(e.soumissions, "soumission") << ", ajoutée"
              << (e.soumissions > 1 ? "s" : "")
              << (premier == dernier ? " le " + premier : " du " + premier + " au " + dernier)
              << "\n";
    total += e.soumissions;
  }
  std::cout << pluriel(etiquettes.size(), "étiquette") << ", " << pluriel(total, "soumission")
            << ".\n";
  return 0;
}

// "aucune étiquette X", et l'étiquette de l'archive la plus proche de X s'il y en a une à deux
// fautes de frappe au plus (un tiers de sa longueur pour une longue).
std::string aucuneEtiquette(plagiat::ArchivePassee& archive, const std::string& etiquette) {
  std::string message = "aucune étiquette " + plagiat::texteLisible(etiquette);
  // The tolerance grows with the label's length in bytes: 5 bytes allow max(2, 1) = 2 edits, 12
  // bytes allow max(2, 4) = 4.
  const std::size_t permis = std::max<std::size_t>(2, etiquette.size() / 3);
  std::string proche;
  // Starting one above the tolerance lets a single comparison both enforce the limit and keep the
  // nearest label. On a tie the first one met stays.
  std::size_t meilleure = permis + 1;
  for (const plagiat::EtiquetteArchivee& e : archive.etiquettes()) {
    const std::size_t d = plagiat::distanceDEdition(etiquette, e.nom);
    if (d < meilleure) {
      meilleure = d;
      proche = e.nom;
    }
  }
  if (!proche.empty()) message += " (vouliez-vous dire " + plagiat::texteLisible(proche) + " ?)";
  return message;
}

int retirer(const Options& o) {
  const std::string& etiquette = o.arguments[2];
  const auto archive = plagiat::ouvrirArchive(o.arguments[1], plagiat::AccesALArchive::Ecriture);
  const std::size_t n = archive->retirer(etiquette);
  // Zero submissions removed is how an unknown label shows itself; the archive, still open, then
  // supplies the labels to suggest.
  if (n == 0) {
    std::cerr << "plagiat-archive : archive " << plagiat::texteLisible(o.arguments[1]) << " : "
              << aucuneEtiquette(*archive, etiquette) << "\n";
    return 1;
  }
  return ecrireLeBilan(pluriel(n, "soumission") + " retirée" + (n > 1 ? "s" : "") +
                           " avec l'étiquette " + etiquette + ".\n",
                       "le retrait est fait");
}

int exporter(const Options& o) {
  const std::string& etiquette = o.arguments[2];
  const std::string& dossier = o.arguments[3];
  const auto archive = plagiat::ouvrirArchive(o.arguments[1], plagiat::AccesALArchive::Lecture);
  // Toute l'étiquette d'un seul état de l'archive, quoi qu'un retrait y change entre-temps.
  std::optional<plagiat::LectureFigee> figee(std::in_place, *archive);
  const std::vector<std::int64_t> ids = archive->soumissionsDe(etiquette);
  if (ids.empty()) {
    std::cerr << "plagiat-archive : archive " << plagiat::texteLisible(o.arguments[1]) << " : "
              << aucuneEtiquette(*archive, etiquette) << "\n";
    return 1;
  }
  // The texts are gathered in memory before the first write, so a path refused halfway through
  // leaves the folder untouched. The cost is holding the whole label at once.
  std::vector<std::pair<std::string, std::string>> fichiers;
  for (const std::int64_t id : ids) {
    plagiat::SoumissionArchivee s = archive->soumission(id);
    for (auto& [nom, texte] : s.fichiers) {
      // Names read from an archive are checked again here, whatever was checked when they were
      // added, because they decide where files get written.
      const std::optional<std::string> relatif = plagiat::cheminDExport(s.nom, nom);
      if (!relatif) {
        std::cerr << "plagiat-archive : rien n'est exporté : le fichier "
                  << plagiat::texteLisible(nom) << " de la soumission "
                  << plagiat::texteLisible(s.nom)
                  << " sortirait du dossier (nom vide, absolu ou qui remonte par ..)\n";
        return 1;
      }
      fichiers.emplace_back(*relatif, std::move(texte));
    }
  }
  // The archive has been read in full, so its frozen state is let go before the writing to disk,
  // which may take long.
  figee.reset();
  if (const std::string erreur = plagiat::ecrireSousDossier(dossier, fichiers); !erreur.empty()) {
    std::cerr << "plagiat-archive : export impossible : " << plagiat::texteLisible(erreur) << "\n";
    return 1;
  }
  return ecrireLeBilan(pluriel(ids.size(), "soumission") + ", " +
                           pluriel(fichiers.size(), "fichier") + " exportés dans " + dossier +
                           ".\n",
                       "l'export est fait");
}

// Chaque étiquette de la source ajoutée à la destination, à la date de son dernier ajout, ses
// empreintes recalculées aux paramètres de la destination.
int copier(const Options& o) {
  // The source is opened first: if that throws, the destination has not been opened and so not
  // created either.
  const auto source = plagiat::ouvrirArchive(o.arguments[1], plagiat::AccesALArchive::Lecture);
  const auto destination =
      plagiat::ouvrirArchive(o.arguments[2], plagiat::AccesALArchive::Ecriture);
  const plagiat::ParametresDArchive parametres = destination->parametres();
  std::size_t copiees = 0, deja = 0;
  std::vector<plagiat::EtiquetteArchivee> etiquettes;
  {
    const plagiat::LectureFigee figee(*source);
    etiquettes = source->etiquettes();
  }
  for (const plagiat::EtiquetteArchivee& e : etiquettes) {
    // Declared inside the loop so that the sources of one label are freed before the next is read;
    // memory is bounded by the largest label and not by the archive.
    std::vector<plagiat::SoumissionArchivee> lues;
    {
      const plagiat::LectureFigee figee(*source);
      for (const std::int64_t id : source->soumissionsDe(e.nom)) {
        lues.push_back(source->soumission(id));
      }
    }
    std::vector<plagiat::SoumissionAArchiver> aArchiver(lues.size());
    // Runs once the freeze on the source is released. As in ajouter, task k touches just index k,
    // and it moves the name and files out of lues.
    plagiat::enParallele(
        lues.size(), plagiat::filsDe(o.fils),
        [&](std::size_t k) {
          aArchiver[k] =
              plagiat::aArchiver(std::move(lues[k].nom), std::move(lues[k].fichiers), parametres);
        },
        [](std::size_t, std::size_t) {});
    // A label removed from the source since the list was read comes back with no submission, and
    // there is nothing to add for it.
    if (aArchiver.empty()) continue;
    // One call per label means that an interruption leaves the labels already copied in place.
    const plagiat::BilanDAjout bilan = destination->ajouter(e.nom, aArchiver, e.dernierAjout);
    copiees += bilan.ajoutees.size();
    deja += bilan.dejaArchivees.size();
  }
  std::string bilan = pluriel(copiees, "soumission") + " copiée" + (copiees > 1 ? "s" : "") +
                      " de " + pluriel(etiquettes.size(), "étiquette");
  if (deja > 0) bilan += ", " + std::to_string(deja) + " déjà dans la destination";
  return ecrireLeBilan(bilan + ".\n", "la copie est faite");
}

int verifier(const Options& o) {
  const auto archive =
      plagiat::ouvrirArchive(o.arguments[1], plagiat::AccesALArchive::Verification);
  // Les défauts et les nombres d'un seul état de l'archive.
  const plagiat::LectureFigee figee(*archive);
  const std::vector<std::string> defauts = plagiat::verifier(*archive);
  // The details go to standard output and the count to standard error, so the list can be
  // redirected by itself.
  for (const std::string& d : defauts) std::cout << "défaut : " << d << "\n";
  if (!defauts.empty()) {
    std::cerr << "plagiat-archive : archive " << plagiat::texteLisible(o.arguments[1]) << " : "
              << pluriel(defauts.size(), "défaut") << "\n";
    return 1;
  }
  std::cout << "Archive saine : " << pluriel(archive->etiquettes().size(), "étiquette") << ", "
            << pluriel(archive->nombreDeSoumissions(), "soumission") << ".\n";
  return 0;
}

int executer(int argc, char** argv, std::string& etape) {
  std::string erreur;
  std::optional<plagiat::LigneLue> lue;
  const std::optional<Options> options = lireOptions(argc, argv, lue, erreur);
  // lireOptions returns nothing only with lue empty, a case that ends here with status 2. Past
  // this point options therefore holds a value, with a known command and a valid number of
  // arguments.
  if (const std::optional<int> statut =
          plagiat::avantLeTravail(ligne, lue, erreur, plagiat::version, std::cout, std::cerr)) {
    return *statut;
  }
  const std::string& commande = options->arguments[0];
  try {
    if (commande == "ajouter") return ajouter(*options, etape);
    if (commande == "lister") return lister(*options);
    if (commande == "retirer") return retirer(*options);
    if (commande == "exporter") return exporter(*options);
    if (commande == "copier") return copier(*options);
    // Reached for "verifier" alone, since lireOptions has refused unknown names. A command added
    // there but forgotten here would run this check instead.
    return verifier(*options);
  } catch (const plagiat::ErreurDArchive& e) {
    std::cerr << "plagiat-archive : " << plagiat::texteLisible(e.what()) << "\n";
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  return plagiat::lancerOutil("plagiat-archive",
                              [&](std::string& etape) { return executer(argc, argv, etape); });
}
