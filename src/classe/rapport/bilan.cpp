// Le bilan de la sortie standard, quand les rapports sont écrits dans des fichiers.
#include <algorithm>
#include <ostream>

#include "classe/rapport/echappement.hpp"
#include "classe/rapport/rapport.hpp"
#include "classe/score/groupes.hpp"

namespace plagiat {

namespace {

// "les 10 premières des 47 paires signalées", "les 3 paires à partir de 80,0 %"...
std::string titreDesPaires(const Rapport& r, std::size_t listees) {
  // The title has to announce what the list below it prints, so both apply the same cap: with 47
  // pairs and a cap of 10 it reads "Les 10 premières des 47 paires". At or under the cap only the
  // total appears, in the singular for one pair.
  const std::size_t montrees = std::min(listees, pairesDuBilan);
  std::string t = montrees < listees ? "Les " + nombreLu(montrees) + " premières des " +
                                           nombreLu(listees) + " paires"
                  : listees > 1 ? "Les " + nombreLu(listees) + " paires"
                                : "La paire";
  if (r.tout) return t + " :";
  // This tests whether a threshold is present, not its value, so a threshold of 0 is still
  // printed. With tout set, this line is not reached and no threshold is named.
  if (r.seuil) return t + " à partir de " + pourcentLu(*r.seuil) + " % :";
  return t + (listees > 1 ? " signalées :" : " signalée :");
}

}  // namespace

void ecrireBilan(const Rapport& r, std::span<const RapportEcrit> ecrits, std::ostream& sortie) {
  std::string t = texteLisible(resume(r)) + "\n";
  for (const std::string& phrase : phrasesDuModeleRendu(r)) t += texteLisible(phrase) + "\n";
  for (const std::string& conseil : conseilsDuModele(r)) t += texteLisible(conseil) + "\n";
  const std::span<const Paire> listees = pairesRetenues(r);
  if (!listees.empty()) {
    ajouter(t, "\n", titreDesPaires(r, listees.size()), "\n");
    for (std::size_t k = 0; k < listees.size() && k < pairesDuBilan; ++k) {
      const Paire& p = listees[k];
      ajouter(t, std::to_string(k + 1), ". ", pourcentLu(p.score), " %  ",
              texteLisible(nomEtIdentifiant(r.classe.soumissions[p.a])), " ~ ",
              texteLisible(nomEtIdentifiant(r.classe.soumissions[p.b])), "\n");
    }
  }
  // Groups are built from r.paires, not from listees, because the indices in liens are read back
  // in r.paires below; another span here would make them point at the wrong pairs.
  const std::vector<Groupe> groupes = grouper(r.paires, r.classe.soumissions.size());
  if (!groupes.empty()) {
    ajouter(t, "\n", nombreLu(groupes.size()), groupes.size() > 1 ? " groupes" : " groupe",
            " de soumissions dont chaque paire est signalée :\n");
    for (std::size_t g = 0; g < groupes.size() && g < groupesDuBilan; ++g) {
      const Groupe& x = groupes[g];
      ajouter(t, std::to_string(g + 1), ". ");
      for (std::size_t m = 0; m < x.membres.size(); ++m) {
        if (m > 0) t += ", ";
        t += texteLisible(nomMontre(r.classe.soumissions[x.membres[m]]));
      }
      // Taking the last link as the weakest holds only while liens runs from the highest score to
      // the lowest, and back() needs at least one link.
      ajouter(t, " (la plus faible de ses paires à ", pourcentLu(r.paires[x.liens.back()].score),
              " %)\n");
    }
    if (groupes.size() > groupesDuBilan) {
      ajouter(t, "et ", nombreLu(groupes.size() - groupesDuBilan), " autres\n");
    }
  }
  // Ce qui a été laissé de côté et doit être regardé : chaque soumission écartée, chaque fichier
  // qui n'est pas de ceux que donne toute plateforme.
  std::string aRegarder;
  // These lines are gathered in their own string so that the blank line before them is added only
  // when there is something to show.
  for (const Ecartee& e : r.ecartees) {
    ajouter(aRegarder, "Soumission écartée : ", texteLisible(e.nom), " (", texteLisible(e.raison),
            ")\n");
  }
  for (const MisDeCote& m : r.misDeCote) {
    // Files of a common kind are skipped here, so they leave no trace in this part of the summary.
    if (genreCourant(m).courant()) continue;
    ajouter(aRegarder, "Mis de côté", m.soumission.empty() ? "" : " dans ",
            texteLisible(m.soumission), " : ", texteLisible(m.fichier), " (",
            texteLisible(m.raison), ")\n");
  }
  if (!aRegarder.empty()) ajouter(t, "\n", aRegarder);
  if (!ecrits.empty()) t += "\n";
  for (const RapportEcrit& e : ecrits) {
    ajouter(t, "Rapport ", e.genre, " écrit : ", texteLisible(e.chemin), "\n");
  }
  sortie << t;
}

}  // namespace plagiat
