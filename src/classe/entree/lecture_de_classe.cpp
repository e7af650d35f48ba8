#include "classe/entree/lecture_de_classe.hpp"

#include <ostream>

#include "caracteres.hpp"

namespace plagiat {

void signalerMisDeCote(std::string_view outil, const std::vector<MisDeCote>& liste,
                       std::ostream& erreurs) {
  for (const MisDeCote& m : liste) {
    erreurs << outil << " : mis de côté";
    if (!m.soumission.empty()) erreurs << " dans " << texteLisible(m.soumission);
    erreurs << " : " << texteLisible(m.fichier) << " (" << texteLisible(m.raison) << ")\n";
  }
}

ClasseLue lireClasse(SoumissionsDesignees designees, std::size_t tailleMax, std::string_view outil,
                     std::ostream& erreurs, std::string& etape) {
  ClasseLue classe;
  classe.misDeCote = std::move(designees.misDeCote);
  signalerMisDeCote(outil, classe.misDeCote, erreurs);
  for (SoumissionALire& s : designees.soumissions) {
    etape = "la lecture de " + texteLisible(s.nom);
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
    signalerMisDeCote(outil, lue.misDeCote, erreurs);
    classe.misDeCote.insert(classe.misDeCote.end(), lue.misDeCote.begin(), lue.misDeCote.end());
    classe.soumissions.push_back({std::move(nom), std::move(identifiant), std::move(lue.fichiers)});
  }
  return classe;
}

}  // namespace plagiat
