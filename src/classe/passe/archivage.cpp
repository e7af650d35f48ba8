#include "classe/passe/archivage.hpp"

#include "classe/passe/vannage.hpp"

namespace plagiat {

SoumissionAArchiver aArchiver(std::string nom,
                              std::vector<std::pair<std::string, std::string>> fichiers,
                              const ParametresDArchive& parametres) {
  SoumissionAArchiver a;
  a.nom = nom;
  a.fichiers = fichiers;
  Soumission s = preparer(std::move(nom), std::move(fichiers));
  const IndexDesGraines index =
      parametres.k == s.graines.k ? std::move(s.graines) : indexer(s.flux, parametres.k);
  a.empreintes = vanner(index, parametres.fenetre, parametres.empreintesMin);
  a.kgrammes = index.distinctes;
  a.flux = std::move(s.flux);
  return a;
}

Soumission recharger(SoumissionArchivee archivee) {
  return preparer(std::move(archivee.nom), std::move(archivee.fichiers));
}

}  // namespace plagiat
