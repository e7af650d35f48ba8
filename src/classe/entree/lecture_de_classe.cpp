#include "classe/entree/lecture_de_classe.hpp"

#include <algorithm>
#include <ostream>
#include <set>

#include "caracteres.hpp"

namespace plagiat {

namespace {

// Les fichiers qui ne sont pas courants, une ligne chacun.
void signalerUnAUn(std::string_view outil, const std::vector<MisDeCote>& liste,
                   std::ostream& erreurs) {
  for (const MisDeCote& m : liste) {
    if (genreCourant(m).courant()) continue;
    erreurs << outil << " : mis de côté";
    if (!m.soumission.empty()) erreurs << " dans " << texteLisible(m.soumission);
    erreurs << " : " << texteLisible(m.fichier) << " (" << texteLisible(m.raison) << ")\n";
  }
}

// Les fichiers courants, une ligne par genre, dans l'ordre où chaque genre paraît.
void signalerCourants(std::string_view outil, const std::vector<MisDeCote>& liste,
                      std::ostream& erreurs) {
  std::vector<std::string_view> genres;
  for (const MisDeCote& m : liste) {
    const GenreCourant g = genreCourant(m);
    if (g.courant() && std::find(genres.begin(), genres.end(), g.un) == genres.end()) {
      genres.push_back(g.un);
    }
  }
  for (const std::string_view genre : genres) {
    std::size_t n = 0;
    GenreCourant g;
    std::set<std::string_view> soumissions;
    for (const MisDeCote& m : liste) {
      if (genreCourant(m).un != genre) continue;
      g = genreCourant(m);
      ++n;
      soumissions.insert(m.soumission);
    }
    erreurs << outil << " : mis de côté : " << entierLu(n) << ' ' << (n > 1 ? g.plusieurs : g.un);
    if (soumissions.size() == 1) {
      const std::string_view s = *soumissions.begin();
      erreurs << (s.empty() ? " (hors des soumissions)\n" : " (dans " + texteLisible(s) + ")\n");
    } else {
      // plagiat-classe les nomme dans ses rapports.
      erreurs << ", dans " << entierLu(soumissions.size()) << " soumissions"
              << (outil == "plagiat-classe" ? " (la liste est dans le rapport HTML et le JSON)\n"
                                            : "\n");
    }
  }
}

}  // namespace

void signalerMisDeCote(std::string_view outil, const std::vector<MisDeCote>& liste,
                       std::ostream& erreurs) {
  signalerUnAUn(outil, liste, erreurs);
  signalerCourants(outil, liste, erreurs);
}

ClasseLue lireClasse(SoumissionsDesignees designees, std::size_t tailleMax, std::string_view outil,
                     std::ostream& erreurs, std::string& etape) {
  ClasseLue classe;
  classe.misDeCote = std::move(designees.misDeCote);
  signalerUnAUn(outil, classe.misDeCote, erreurs);
  for (SoumissionALire& s : designees.soumissions) {
    etape = "la lecture " + deNom(texteLisible(s.nom));
    std::string nom = s.nom;
    std::string identifiant = s.identifiant;
    const std::vector<std::pair<std::string, std::string>> liens = std::move(s.liens);
    SoumissionLue lue = lireFichiers(std::move(s), tailleMax);
    if (!lue.ecartee.empty()) {
      erreurs << outil << " : soumission écartée : " << texteLisible(nom) << " ("
              << texteLisible(lue.ecartee) << ")\n";
      classe.ecartees.push_back({nom, std::move(lue.ecartee), identifiant});
      continue;
    }
    for (const auto& [fichier, cible] : liens) {
      erreurs << outil << " : lien symbolique lu dans " << texteLisible(nom) << " : "
              << texteLisible(fichier) << " (vers " << texteLisible(cible)
              << ", dans la soumission)\n";
    }
    signalerUnAUn(outil, lue.misDeCote, erreurs);
    classe.misDeCote.insert(classe.misDeCote.end(), lue.misDeCote.begin(), lue.misDeCote.end());
    classe.soumissions.push_back({std::move(nom), std::move(identifiant), std::move(lue.fichiers)});
  }
  signalerCourants(outil, classe.misDeCote, erreurs);
  return classe;
}

}  // namespace plagiat
