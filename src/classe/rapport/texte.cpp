// Les sorties texte, CSV et JSON.
#include <algorithm>
#include <ostream>
#include <string_view>

#include "classe/rapport/echappement.hpp"
#include "classe/rapport/rapport.hpp"
#include "detection.hpp"

namespace plagiat {

namespace {

// Une preuve en JSON : fichier et lignes de chaque côté, puis le dernier champ (sa mesure).
void ajouterPreuveJson(std::string& j, const Rapport& r, const Paire& p, const Lignes& a,
                       const Lignes& b, std::string_view champ, const std::string& valeur) {
  // `a.fichier` and `b.fichier` are indices into the file lists of p.a and p.b respectively, so
  // the extents must be passed in that order. Swapped, they would name a file of the wrong
  // submission or run past its list.
  j += "{\"fichier_a\":";
  ajouterChaineJson(j, r.classe.soumissions[p.a].fichiers[a.fichier].nom);
  ajouter(j, ",\"lignes_a\":[", std::to_string(a.premiere), ",", std::to_string(a.derniere),
          "],\"fichier_b\":");
  ajouterChaineJson(j, r.classe.soumissions[p.b].fichiers[b.fichier].nom);
  // `champ` and `valeur` go in as they are, without escaping: the caller passes a plain key and a
  // value that is already valid JSON, here a number.
  ajouter(j, ",\"lignes_b\":[", std::to_string(b.premiere), ",", std::to_string(b.derniere), "],\"",
          champ, "\":", valeur, "}");
}

// Les fichiers d'archive qui n'ont pas été lus, s'il y en a : "mis_de_cote", après les paires.
void ajouterMisDeCoteJson(std::string& j, const Rapport& r) {
  // With nothing set aside, even the key is absent. The leading comma belongs to this optional
  // section, so the object stays well formed either way.
  if (r.misDeCote.empty()) return;
  j += ",\"mis_de_cote\":[";
  for (std::size_t k = 0; k < r.misDeCote.size(); ++k) {
    const MisDeCote& m = r.misDeCote[k];
    j += k > 0 ? ",\n{\"soumission\":" : "\n{\"soumission\":";
    // An entry without a submission name gets null rather than an empty string, so a reader can
    // tell that no submission is attached to it.
    if (m.soumission.empty()) {
      j += "null";
    } else {
      ajouterChaineJson(j, m.soumission);
    }
    j += ",\"fichier\":";
    ajouterChaineJson(j, m.fichier);
    j += ",\"raison\":";
    ajouterChaineJson(j, m.raison);
    j += '}';
  }
  j += "\n]";
}

}  // namespace

void ecrireTexte(const Rapport& r, std::ostream& sortie) {
  std::string t = texteLisible(resume(r)) + "\n";
  if (r.avecModele) t += texteLisible(partsDuModele(r)) + "\n";
  // Chacun de ceux qui ont rendu le modèle tel quel sur sa ligne, hors de la liste des parts.
  for (const std::string& phrase : phrasesDuModeleRendu(r)) t += texteLisible(phrase) + "\n";
  for (const std::string& conseil : conseilsDuModele(r)) t += texteLisible(conseil) + "\n";
  // The heading must reach the stream before the pairs, because ecrireParMorceaux writes to
  // `sortie` directly; text still held in `t` would come out after them.
  sortie << t;
  // The lambda may run on several threads at once, so it only reads what it captures and appends
  // to its own `l`. The retained pairs are the first of the ranking, so k + 1 is also the rank in
  // the CSV and JSON.
  ecrireParMorceaux(r, pairesRetenues(r), sortie,
                    [&](std::size_t k, const Paire& p, const Detail& d, std::string& l) {
                      const LignesEnCommun c = lignesEnCommun(r, p, d);
                      ajouter(l, "\n", std::to_string(k + 1), ". ", pourcentLu(p.score), " %  ",
                              texteLisible(nomEtIdentifiant(r.classe.soumissions[p.a])), " ~ ",
                              texteLisible(nomEtIdentifiant(r.classe.soumissions[p.b])),
                              "\n    en commun : ", pourcentLu(d.flux.couvertureA), " % ~ ",
                              pourcentLu(d.flux.couvertureB), " % des textes, ", nombreLu(c.a),
                              " ~ ", nombreLu(c.b), c.a > 1 || c.b > 1 ? " lignes\n" : " ligne\n");
                      // Stops at whichever comes first, the end of the tiles or preuvesMontrees:
                      // five tiles give three lines, one gives one, and none leaves the pair with
                      // its two lines of figures.
                      for (std::size_t m = 0; m < d.flux.tuiles.size() && m < preuvesMontrees;
                           ++m) {
                        l += "    " + texteLisible(preuve(r, p, d.flux.tuiles[m])) + "\n";
                      }
                    });
  // The heading in `t` has already been written; without this it would appear a second time,
  // before the groups.
  t.clear();
  ajouterGroupesTexte(r, t);
  sortie << t;
}

void ecrireCsv(const Rapport& r, std::ostream& sortie) {
  std::string t =
      "rang,score,score_blocs,a,b,couverture_a,couverture_b,couverture_blocs_a_b,"
      "couverture_blocs_b_a,detection,tuiles,";
  // The literal above ends with a comma so that this list continues it. Its order has to match
  // what ajouterSignauxCsv adds to each row.
  t += colonnesDesSignaux;
  // Les identifiants d'un export de plateforme, en deux colonnes de plus.
  const bool identifiants = avecIdentifiants(r);
  // From here on, the optional columns depend on flags computed once and read by both the heading
  // and the rows. Testing them pair by pair could give rows of different widths.
  t += ",signalee";
  t += identifiants ? ",identifiant_a,identifiant_b" : "";
  // L'étiquette de l'archive d'où vient b, avec des années passées.
  const bool archives = avecArchives(r);
  t += archives ? ",etiquette_b\n" : "\n";
  sortie << t;
  // Every pair is written here, flagged or not, whereas the text output keeps to pairesRetenues.
  ecrireParMorceaux(
      r, r.paires, sortie, [&](std::size_t k, const Paire& p, const Detail& d, std::string& l) {
        // The tiles shown are joined with "; " into a single field, quoted as a whole by champCsv,
        // so the number of tiles never changes the number of columns. A pair without tiles still
        // has the field, built from an empty string.
        std::string preuves;
        for (std::size_t m = 0; m < d.flux.tuiles.size() && m < preuvesMontrees; ++m) {
          if (m > 0) preuves += "; ";
          preuves += preuve(r, p, d.flux.tuiles[m]);
        }
        ajouter(l, std::to_string(k + 1), ",", pourcent(p.score), ",", pourcent(d.blocs.score), ",",
                champCsv(r.classe.soumissions[p.a].nom), ",",
                champCsv(r.classe.soumissions[p.b].nom), ",", pourcent(d.flux.couvertureA), ",",
                pourcent(d.flux.couvertureB), ",", pourcent(d.blocs.couvertureAB), ",",
                pourcent(d.blocs.couvertureBA), ",", nombreCsv(d.detection), ",",
                champCsv(preuves));
        // The call above ends without a comma and the next one starts with its own, so
        // ajouterSignauxCsv has to supply the comma that precedes its first value.
        ajouterSignauxCsv(l, p);
        ajouter(l, ",", p.signalee ? "oui" : "non");
        if (identifiants) {
          ajouter(l, ",", champCsv(r.classe.soumissions[p.a].identifiant), ",",
                  champCsv(r.classe.soumissions[p.b].identifiant));
        }
        // As soon as one pair comes from an archive, every row has this column, including those
        // whose b belongs to the class.
        if (archives) ajouter(l, ",", champCsv(r.classe.soumissions[p.b].etiquette));
        l += "\n";
      });
}

void ecrireJson(const Rapport& r, std::ostream& sortie) {
  std::string j = "{";
  // After a stop the message comes first, but the rest of the object is still written, so a reader
  // finds the usual keys.
  if (r.arret != nullptr) {
    j += "\"erreur\":";
    ajouterChaineJson(j, *r.arret);
    j += ',';
  }
  j += "\"soumissions\":[";
  // Past years follow the class in the same list, so stopping at soumissionsDeLaClasse leaves them
  // out. The loop for "retire_du_modele" has the same bound: its k-th share belongs to the k-th
  // name here.
  for (std::size_t k = 0; k < soumissionsDeLaClasse(r); ++k) {
    if (k > 0) j += ',';
    ajouterChaineJson(j, r.classe.soumissions[k].nom);
  }
  j += "],";
  if (r.avecModele) {
    j += "\"retire_du_modele\":[";
    for (std::size_t k = 0; k < soumissionsDeLaClasse(r); ++k) {
      if (k > 0) j += ',';
      j += pourcentJson(partDuModele(r.classe.soumissions[k]));
    }
    j += "],";
  }
  // Each optional section before "paires" ends with its own comma, which is always correct because
  // "paires" is written in every case.
  if (!r.ecartees.empty()) {
    j += "\"ecartees\":[";
    for (std::size_t k = 0; k < r.ecartees.size(); ++k) {
      j += k > 0 ? ",{\"nom\":" : "{\"nom\":";
      ajouterChaineJson(j, r.ecartees[k].nom);
      j += ",\"raison\":";
      ajouterChaineJson(j, r.ecartees[k].raison);
      if (!r.ecartees[k].identifiant.empty()) {
        j += ",\"identifiant\":";
        ajouterChaineJson(j, r.ecartees[k].identifiant);
      }
      j += '}';
    }
    j += "],";
  }
  const bool identifiants = avecIdentifiants(r);
  j += "\"paires\":[";
  sortie << j;
  ecrireParMorceaux(
      r, r.paires, sortie, [&](std::size_t k, const Paire& p, const Detail& d, std::string& l) {
        // The separator comes before the element and depends on k, the index in the whole list and
        // not in a chunk. The first pair of a later chunk therefore gets its comma too.
        l += k > 0 ? ",\n" : "\n";
        ajouter(l, "{\"rang\":", std::to_string(k + 1), ",\"a\":");
        ajouterChaineJson(l, r.classe.soumissions[p.a].nom);
        l += ",\"b\":";
        ajouterChaineJson(l, r.classe.soumissions[p.b].nom);
        ajouter(l, ",\"score\":", pourcentJson(p.score),
                ",\"score_blocs\":", pourcentJson(d.blocs.score),
                ",\"couverture_a\":", pourcentJson(d.flux.couvertureA),
                ",\"couverture_b\":", pourcentJson(d.flux.couvertureB),
                ",\"couverture_blocs_a_b\":", pourcentJson(d.blocs.couvertureAB),
                ",\"couverture_blocs_b_a\":", pourcentJson(d.blocs.couvertureBA),
                ",\"verdict_de_plagiat\":");
        // The verdict and the "detection" number that follows come from the same value, so they
        // cannot disagree.
        ajouterChaineJson(l, verdict(d.detection));
        ajouter(l, ",\"detection\":", nombreJson(d.detection),
                ",\"signalee\":", p.signalee ? "true" : "false", ",\"signaux\":");
        ajouterSignauxJson(l, p);
        l += ",\"tuiles\":[";
        for (std::size_t m = 0; m < d.flux.tuiles.size() && m < preuvesMontrees; ++m) {
          const Tuile& t = d.flux.tuiles[m];
          if (m > 0) l += ',';
          const EtenduesDeTuile e = etendues(r, p, t);
          ajouterPreuveJson(l, r, p, e.a, e.b, "jetons", std::to_string(t.longueur));
        }
        l += "],\"blocs\":[";
        for (std::size_t m = 0; m < d.blocs.appariements.size() && m < preuvesMontrees; ++m) {
          const Appariement& a = d.blocs.appariements[m];
          // blocA counts in the blocks of p.a and blocB in those of p.b; each block already holds
          // its file and lines, so no extent has to be computed as it is for tiles.
          const Bloc& x = r.classe.soumissions[p.a].blocs[a.blocA];
          const Bloc& y = r.classe.soumissions[p.b].blocs[a.blocB];
          if (m > 0) l += ',';
          ajouterPreuveJson(l, r, p, {x.fichier, x.premiere, x.derniere},
                            {y.fichier, y.premiere, y.derniere}, "similitude",
                            nombreJson(a.similitude));
        }
        l += ']';
        if (identifiants) {
          l += ",\"identifiant_a\":";
          ajouterChaineJson(l, r.classe.soumissions[p.a].identifiant);
          l += ",\"identifiant_b\":";
          ajouterChaineJson(l, r.classe.soumissions[p.b].identifiant);
        }
        // Unlike the CSV column, this key is decided pair by pair: it appears only when b comes
        // from a past year.
        if (r.classe.passee(p.b)) {
          l += ",\"etiquette\":";
          ajouterChaineJson(l, r.classe.soumissions[p.b].etiquette);
        }
        l += '}';
      });
  j.clear();
  // Closes "paires", even when no pair was written. The comma is unconditional, so
  // ajouterGroupesJson must always add its key, even without groups; ajouterMisDeCoteJson brings
  // its own comma.
  j += "\n],";
  ajouterGroupesJson(r, j);
  ajouterMisDeCoteJson(j, r);
  j += "}\n";
  sortie << j;
}

}  // namespace plagiat
