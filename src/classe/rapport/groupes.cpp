// Les groupes dans les sorties texte et JSON.
#include "classe/score/groupes.hpp"

#include "classe/rapport/echappement.hpp"
#include "classe/rapport/rapport.hpp"

namespace plagiat {

namespace {

// Liens d'un groupe que montre la sortie texte, au plus.
constexpr std::size_t liensMontres = 10;

}  // namespace

// Groups are recomputed from all of r.paires, whatever the display threshold, and without any
// group nothing is written, not even the heading. Unlike the summary, this prints every group and
// caps only the links inside each one.
void ajouterGroupesTexte(const Rapport& r, std::string& t) {
  const std::vector<Groupe> groupes = grouper(r.paires, r.classe.soumissions.size());
  if (groupes.empty()) return;
  ajouter(t, "\nGroupes : ", nombreLu(groupes.size()), groupes.size() > 1 ? " groupes" : " groupe",
          " de soumissions dont chaque paire est signalée.\n");
  for (std::size_t g = 0; g < groupes.size(); ++g) {
    const Groupe& x = groupes[g];
    ajouter(t, "\n", std::to_string(g + 1), ". ");
    for (std::size_t m = 0; m < x.membres.size(); ++m) {
      if (m > 0) t += ", ";
      t += texteLisible(nomMontre(r.classe.soumissions[x.membres[m]]));
    }
    ajouter(t, " : ", nombreLu(x.membres.size()), " soumissions, ", nombreLu(x.signalees),
            x.signalees > 1 ? " paires signalées" : " paire signalée", ", la plus faible à ",
            pourcentLu(r.paires[x.liens.back()].score), " %\n");
    // Links are printed in their stored order, so the cap keeps the first ones: of 15 links, 10
    // are listed and the line after the loop says "et 5 autres paires".
    for (std::size_t m = 0; m < x.liens.size() && m < liensMontres; ++m) {
      const Paire& p = r.paires[x.liens[m]];
      // The rank is the pair's position in r.paires counted from 1, not its position in the group:
      // index 6 gives "rang 7".
      ajouter(t, "    ", pourcentLu(p.score), " %  ",
              texteLisible(nomMontre(r.classe.soumissions[p.a])), " ~ ",
              texteLisible(nomMontre(r.classe.soumissions[p.b])), " (rang ",
              std::to_string(x.liens[m] + 1), ")\n");
    }
    if (x.liens.size() > liensMontres) {
      ajouter(t, "    et ", nombreLu(x.liens.size() - liensMontres), " autres paires\n");
    }
  }
}

// Appends one member of a JSON object, with no braces around it and no comma after it, so the
// caller supplies both. Without groups it still writes an empty array, and links are not capped
// here.
void ajouterGroupesJson(const Rapport& r, std::string& j) {
  const std::vector<Groupe> groupes = grouper(r.paires, r.classe.soumissions.size());
  j += "\"groupes\":[";
  for (std::size_t g = 0; g < groupes.size(); ++g) {
    const Groupe& x = groupes[g];
    j += g > 0 ? ",\n{\"membres\":[" : "\n{\"membres\":[";
    for (std::size_t m = 0; m < x.membres.size(); ++m) {
      if (m > 0) j += ',';
      // ajouterChaineJson adds the quotes and the escapes itself, so the name is passed as it is,
      // without texteLisible.
      ajouterChaineJson(j, nomMontre(r.classe.soumissions[x.membres[m]]));
    }
    ajouter(j, "],\"paires_signalees\":", std::to_string(x.signalees),
            ",\"lien_le_plus_faible\":", pourcentJson(r.paires[x.liens.back()].score),
            ",\"liens\":[");
    for (std::size_t m = 0; m < x.liens.size(); ++m) {
      const Paire& p = r.paires[x.liens[m]];
      ajouter(j, m > 0 ? ",{\"rang\":" : "{\"rang\":", std::to_string(x.liens[m] + 1), ",\"a\":");
      ajouterChaineJson(j, nomMontre(r.classe.soumissions[p.a]));
      j += ",\"b\":";
      ajouterChaineJson(j, nomMontre(r.classe.soumissions[p.b]));
      ajouter(j, ",\"score\":", pourcentJson(p.score), "}");
    }
    j += "]}";
  }
  j += "]";
}

}  // namespace plagiat
