#include "classe/analyse.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>

#include "caracteres.hpp"
#include "classe/entree/depot.hpp"
#include "classe/entree/lecture_de_classe.hpp"
#include "classe/passe/annees_passees.hpp"
#include "classe/passe/archive_postgresql.hpp"
#include "classe/passe/archive_sqlite.hpp"
#include "classe/score/combinaison.hpp"
#include "classe/score/parallele.hpp"
#include "classe/score/signalement.hpp"
#include "classe/score/signaux.hpp"

namespace plagiat {

namespace {

constexpr std::string_view outil = "plagiat-classe";

// Le code distribué, prêt à être retiré des soumissions ; ce qu'il a mis de côté est dit comme
// pour une soumission, et s'ajoute à `misDeCote`.
Modele lireModele(const DemandeDAnalyse& d, std::ostream& erreurs,
                  std::vector<MisDeCote>& misDeCote) {
  std::vector<Soumission> fichiers;
  for (const std::string& m : d.modeles) {
    SoumissionLue lue = lireFichiers(
        depuisChemin(nomEnUtf8(m, CodageDesNoms::Windows1252), m, erreurs, d.tailleMax, outil),
        d.tailleMax);
    if (!lue.ecartee.empty()) {
      throw ArretDAnalyse(2, true, "modèle illisible : " + m + " (" + lue.ecartee + ")");
    }
    signalerMisDeCote(outil, lue.misDeCote, erreurs);
    misDeCote.insert(misDeCote.end(), lue.misDeCote.begin(), lue.misDeCote.end());
    fichiers.push_back(preparer(m, std::move(lue.fichiers)));
  }
  Modele modele = preparerModele(fichiers);
  std::vector<std::string_view> textes;
  for (const Soumission& f : fichiers) {
    for (const Fichier& x : f.fichiers) textes.push_back(x.texte);
  }
  if (!textes.empty()) modele.sacs = sacsDe(textes);
  return modele;
}

// Les archives des années passées, chacune une fois : la même donnée deux fois (par le même
// chemin ou un autre, même périphérique et même inode) ferait deux fois chaque paire avec elle.
std::vector<std::string> archivesUniques(const std::vector<std::string>& archives,
                                         std::ostream& erreurs) {
  struct Vue {
    std::optional<std::pair<dev_t, ino_t>> identite;
    std::string chemin;
  };
  std::vector<Vue> vues;
  std::vector<std::string> uniques;
  for (const std::string& chemin : archives) {
    struct stat etat {};
    Vue v{std::nullopt, chemin};
    if (stat(chemin.c_str(), &etat) == 0) v.identite = std::pair(etat.st_dev, etat.st_ino);
    const auto deja = std::find_if(vues.begin(), vues.end(), [&](const Vue& x) {
      return x.chemin == chemin || (x.identite && x.identite == v.identite);
    });
    if (deja != vues.end()) {
      erreurs << outil << " : archive " << texteLisible(chemin) << " : la même que "
              << texteLisible(deja->chemin) << ", lue une seule fois\n";
      continue;
    }
    vues.push_back(std::move(v));
    uniques.push_back(chemin);
  }
  return uniques;
}

// Les paires dont la comparaison s'est arrêtée à la borne de travail, sur `erreurs`.
void signalerBornees(const std::vector<Paire>& paires, const Classe& classe,
                     std::ostream& erreurs) {
  for (const Paire& p : paires) {
    if (!p.bornee) continue;
    erreurs << outil << " : paire " << texteLisible(classe.soumissions[p.a].nom) << " ~ "
            << texteLisible(classe.soumissions[p.b].nom)
            << " arrêtée à la borne de travail : ses scores ne tiennent compte que d'une partie "
               "de leurs blocs ou de leurs suites communes\n";
  }
}

}  // namespace

Analyse analyserClasse(const DemandeDAnalyse& demande, std::ostream& erreurs, std::string& etape,
                       const std::function<void(std::size_t, std::size_t)>& avancement) {
  etape = "la lecture du modèle";
  std::vector<MisDeCote> misDuModele;
  const Modele modele = lireModele(demande, erreurs, misDuModele);

  // Les archives des années passées, ouvertes en lecture avant tout travail.
  etape = "l'ouverture des archives";
  std::vector<std::unique_ptr<ArchivePassee>> archives;
  for (const std::string& chemin : archivesUniques(demande.archives, erreurs)) {
    try {
      archives.push_back(ouvrirArchive(chemin, AccesALArchive::Lecture));
    } catch (const ErreurDArchive& e) {
      throw ArretDAnalyse(2, true, e.what());
    }
  }

  etape = "la recherche des soumissions";
  Analyse analyse;
  ClasseLue lue =
      lireClasse(soumissionsDesignees(demande.chemins, erreurs, demande.tailleMax, outil),
                 demande.tailleMax, outil, erreurs, etape);
  analyse.ecartees = std::move(lue.ecartees);
  analyse.misDeCote = std::move(misDuModele);
  analyse.misDeCote.insert(analyse.misDeCote.end(), lue.misDeCote.begin(), lue.misDeCote.end());

  // Lues une à une, dans l'ordre de leurs messages ; analysées ensuite sur tous les fils.
  etape = "l'analyse des soumissions";
  analyse.fils = filsDe(demande.fils);
  std::vector<Soumission> soumissions(lue.soumissions.size());
  enParallele(
      lue.soumissions.size(), analyse.fils,
      [&](std::size_t k) {
        SoumissionEntiere& s = lue.soumissions[k];
        soumissions[k] =
            preparer({std::move(s.nom), std::move(s.identifiant)}, std::move(s.fichiers), modele);
        remplirSacs(soumissions[k], modele.sacs);
      },
      [](std::size_t, std::size_t) {});
  lue.soumissions = std::vector<SoumissionEntiere>();
  if (soumissions.size() < 2) {
    const std::string message = "il faut au moins deux soumissions lisibles, il y en a " +
                                std::to_string(soumissions.size());
    throw ArretDAnalyse(1, false, message,
                        std::make_shared<const LuAvantLArret>(LuAvantLArret{
                            Classe(std::move(soumissions)), std::move(analyse.ecartees),
                            std::move(analyse.misDeCote)}));
  }

  // Les soumissions archivées qui ressemblent à l'une de la classe la rejoignent, après elle.
  Classe& classe = analyse.classe;
  classe = Classe(std::move(soumissions));
  AnneesPassees passees;
  if (!archives.empty()) {
    etape = "la recherche dans les archives";
    std::vector<ArchivePassee*> ouvertes;
    for (const auto& a : archives) ouvertes.push_back(a.get());
    try {
      passees = joindreArchives(classe.soumissions, ouvertes, modele, demande.rarete,
                                demande.etiquettesExclues, analyse.fils);
    } catch (const ErreurDArchive& e) {
      throw ArretDAnalyse(
          1, false, e.what(),
          std::make_shared<const LuAvantLArret>(LuAvantLArret{
              std::move(classe), std::move(analyse.ecartees), std::move(analyse.misDeCote)}));
    }
  }
  // La classe déjà archivée (en cours d'année) : dit une fois par étiquette.
  for (const auto& [etiquette, n] : passees.dejaArchivees) {
    erreurs << outil << " : " << n
            << (n > 1 ? " soumissions de la classe sont déjà" : " soumission de la classe est déjà")
            << " dans l'archive sous l'étiquette " << texteLisible(etiquette)
            << (n > 1 ? " : elles ne sont pas comparées à elles-mêmes\n"
                      : " : elle n'est pas comparée à elle-même\n");
  }
  if (demande.rarete > 0) {
    ponderer(classe.soumissions, demande.rarete, classe.deLaClasse, passees.frequences,
             analyse.fils);
  }
  // Les sacs des soumissions des années passées, puis tous pesés par la classe.
  etape = "l'analyse des soumissions";
  enParallele(
      classe.soumissions.size() - classe.deLaClasse, analyse.fils,
      [&](std::size_t k) { remplirSacs(classe.soumissions[classe.deLaClasse + k], modele.sacs); },
      [](std::size_t, std::size_t) {});
  classe.frequences = std::make_shared<const FrequencesDesSacs>(
      peserSacs(classe.soumissions, demande.rarete, classe.deLaClasse, analyse.fils));
  etape = "la comparaison des paires";
  // Les scores de toutes les paires ; le détail des paires montrées vient à l'écriture,
  // morceau par morceau, pour que la mémoire ne croisse que de quelques octets par paire.
  analyse.paires = comparerClasse(classe.soumissions, analyse.fils, avancement, classe.deLaClasse,
                                  passees.paires);
  classe.echelles = combiner(analyse.paires, classe.deLaClasse);
  ranger(analyse.paires, classe.soumissions, analyse.fils);
  analyse.seuilDeSignalement = signaler(analyse.paires);
  signalerBornees(analyse.paires, classe, erreurs);
  return analyse;
}

}  // namespace plagiat
