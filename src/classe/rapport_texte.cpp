// Les sorties texte, CSV et JSON.
#include <algorithm>
#include <ostream>
#include <string_view>

#include "detection.hpp"
#include "echappement.hpp"
#include "rapport.hpp"

namespace plagiat {

namespace {

// Une preuve en JSON : fichier et lignes de chaque côté, puis le dernier champ (sa mesure).
void ajouterPreuveJson(std::string& j, const Rapport& r, const Paire& p, const Lignes& a,
                       const Lignes& b, std::string_view champ, const std::string& valeur) {
  // Paire fields p.a and p.b index r.classe, and a.fichier indexes the files of that one
  // submission, so extent a must go with side p.a and extent b with side p.b.
  j += "{\"fichier_a\":";
  ajouterChaineJson(j, r.classe[p.a].fichiers[a.fichier].nom);
  ajouter(j, ",\"lignes_a\":[", std::to_string(a.premiere), ",", std::to_string(a.derniere),
          "],\"fichier_b\":");
  ajouterChaineJson(j, r.classe[p.b].fichiers[b.fichier].nom);
  // The valeur argument goes in without quotes or escaping, so it must already be a valid JSON
  // number; champ is not escaped either and must be a plain key.
  ajouter(j, ",\"lignes_b\":[", std::to_string(b.premiere), ",", std::to_string(b.derniere), "],\"",
          champ, "\":", valeur, "}");
}

// Les fichiers d'archive qui n'ont pas été lus, s'il y en a : "mis_de_cote", après les paires.
void ajouterMisDeCoteJson(std::string& j, const Rapport& r) {
  // The text starts with a comma, so a member must already be written in the object. With nothing
  // set aside the key is absent rather than an empty array.
  if (r.misDeCote.empty()) return;
  j += ",\"mis_de_cote\":[";
  for (std::size_t k = 0; k < r.misDeCote.size(); ++k) {
    const MisDeCote& m = r.misDeCote[k];
    j += k > 0 ? ",\n{\"soumission\":" : "\n{\"soumission\":";
    // An empty submission name becomes null, which a reader can tell apart from a name.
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

// Au début de chaque morceau de paires, leur détail (Rapport::detailler).
void detaillerAuBesoin(const Rapport& r, std::size_t k, std::size_t total) {
  // With chunks of 100 and total 250, the calls would be (0, 100), (100, 200) and (200, 250): the
  // end is exclusive and capped by total. The callers run this before they read pair k, since the
  // details of its chunk are asked for here. An empty detailler leaves the pairs as they are.
  if (k % pairesParMorceau == 0 && r.detailler) {
    r.detailler(k, std::min(total, k + pairesParMorceau));
  }
}

}  // namespace

void ecrireTexte(const Rapport& r, std::ostream& sortie) {
  // Ranks and the chunks passed to detaillerAuBesoin count inside this span, not over r.paires as
  // in the CSV and JSON outputs.
  const std::span<const Paire> retenues = pairesRetenues(r);
  std::string t = texteLisible(resume(r)) + "\n";
  if (r.avecModele) t += texteLisible(partsDuModele(r)) + "\n";
  for (std::size_t k = 0; k < retenues.size(); ++k) {
    detaillerAuBesoin(r, k, retenues.size());
    const Paire& p = retenues[k];
    ajouter(t, "\n", std::to_string(k + 1), ". ", pourcent(p.flux.score), " %  (blocs ",
            pourcent(p.blocs.score), " %)  ", texteLisible(r.classe[p.a].nom), " ~ ",
            texteLisible(r.classe[p.b].nom), "\n");
    for (std::size_t m = 0; m < p.flux.tuiles.size() && m < preuvesMontrees; ++m) {
      t += "    " + texteLisible(preuve(r, p, p.flux.tuiles[m])) + "\n";
    }
    // Past 65536 characters the buffer is written and emptied, which bounds memory on a long
    // report. The test comes after a complete pair, so what is still pending is the start of the
    // next one.
    if (t.size() > (1 << 16)) {
      sortie << t;
      t.clear();
    }
  }
  ajouterGroupesTexte(r, t);
  sortie << t;
}

void ecrireCsv(const Rapport& r, std::ostream& sortie) {
  std::string t =
      "rang,score,score_blocs,verdict,a,b,couverture_a,couverture_b,couverture_blocs_a_b,"
      "couverture_blocs_b_a,detection,tuiles";
  // Les identifiants d'un export de plateforme, en deux colonnes de plus.
  const bool identifiants = avecIdentifiants(r);
  // The same flag decides the header here and the two extra cells of each row below; changing one
  // without the other would shift the columns.
  t += identifiants ? ",signalee,identifiant_a,identifiant_b\n" : ",signalee\n";
  for (std::size_t k = 0; k < r.paires.size(); ++k) {
    detaillerAuBesoin(r, k, r.paires.size());
    const Paire& p = r.paires[k];
    std::string preuves;
    for (std::size_t m = 0; m < p.flux.tuiles.size() && m < preuvesMontrees; ++m) {
      // The excerpts are joined into one string first, and champCsv then treats the whole as a
      // single cell, so separators inside an excerpt do not create columns.
      if (m > 0) preuves += "; ";
      preuves += preuve(r, p, p.flux.tuiles[m]);
    }
    ajouter(t, std::to_string(k + 1), ",", pourcent(p.flux.score), ",", pourcent(p.blocs.score),
            ",", std::string(verdict(p.detection)), ",", champCsv(r.classe[p.a].nom), ",",
            champCsv(r.classe[p.b].nom), ",", pourcent(p.flux.couvertureA), ",",
            pourcent(p.flux.couvertureB), ",", pourcent(p.blocs.couvertureAB), ",",
            pourcent(p.blocs.couvertureBA), ",", nombreCsv(p.detection), ",", champCsv(preuves),
            ",", p.signalee ? "oui" : "non");
    if (identifiants) {
      ajouter(t, ",", champCsv(r.classe[p.a].identifiant), ",",
              champCsv(r.classe[p.b].identifiant));
    }
    t += "\n";
    if (t.size() > (1 << 16)) {
      sortie << t;
      t.clear();
    }
  }
  sortie << t;
}

void ecrireJson(const Rapport& r, std::ostream& sortie) {
  std::string j = "{\"soumissions\":[";
  for (std::size_t k = 0; k < r.classe.size(); ++k) {
    if (k > 0) j += ',';
    ajouterChaineJson(j, r.classe[k].nom);
  }
  j += "],";
  if (r.avecModele) {
    // Runs parallel to "soumissions": entry k is the share for the name at index k, so both loops
    // must keep the order of r.classe.
    j += "\"retire_du_modele\":[";
    for (std::size_t k = 0; k < r.classe.size(); ++k) {
      if (k > 0) j += ',';
      j += pourcentJson(partDuModele(r.classe[k]));
    }
    j += "],";
  }
  // This optional block, like the one before it, ends with its own comma. That is valid because
  // "paires" is written in all cases, even when it is empty.
  if (!r.ecartees.empty()) {
    j += "\"ecartees\":[";
    for (std::size_t k = 0; k < r.ecartees.size(); ++k) {
      j += k > 0 ? ",{\"nom\":" : "{\"nom\":";
      ajouterChaineJson(j, r.ecartees[k].nom);
      j += ",\"raison\":";
      ajouterChaineJson(j, r.ecartees[k].raison);
      // The identifier key is left out when there is none, instead of being written as an empty
      // string.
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
  for (std::size_t k = 0; k < r.paires.size(); ++k) {
    detaillerAuBesoin(r, k, r.paires.size());
    const Paire& p = r.paires[k];
    j += k > 0 ? ",\n" : "\n";
    ajouter(j, "{\"rang\":", std::to_string(k + 1), ",\"a\":");
    ajouterChaineJson(j, r.classe[p.a].nom);
    j += ",\"b\":";
    ajouterChaineJson(j, r.classe[p.b].nom);
    ajouter(j, ",\"score\":", pourcentJson(p.flux.score),
            ",\"score_blocs\":", pourcentJson(p.blocs.score),
            ",\"couverture_a\":", pourcentJson(p.flux.couvertureA),
            ",\"couverture_b\":", pourcentJson(p.flux.couvertureB),
            ",\"couverture_blocs_a_b\":", pourcentJson(p.blocs.couvertureAB),
            ",\"couverture_blocs_b_a\":", pourcentJson(p.blocs.couvertureBA), ",\"verdict\":");
    ajouterChaineJson(j, verdict(p.detection));
    ajouter(j, ",\"detection\":", nombreJson(p.detection),
            ",\"signalee\":", p.signalee ? "true" : "false", ",\"tuiles\":[");
    for (std::size_t m = 0; m < p.flux.tuiles.size() && m < preuvesMontrees; ++m) {
      const Tuile& t = p.flux.tuiles[m];
      if (m > 0) j += ',';
      // A tile is turned into a file and line range on each side by etendues, while its own length
      // stays the measure, counted in tokens.
      const EtenduesDeTuile e = etendues(r, p, t);
      ajouterPreuveJson(j, r, p, e.a, e.b, "jetons", std::to_string(t.longueur));
    }
    j += "],\"blocs\":[";
    for (std::size_t m = 0; m < p.blocs.appariements.size() && m < preuvesMontrees; ++m) {
      const Appariement& a = p.blocs.appariements[m];
      // Here blocA and blocB index the block lists of their own submissions; swapping them would
      // read the wrong block or go past the end.
      const Bloc& x = r.classe[p.a].blocs[a.blocA];
      const Bloc& y = r.classe[p.b].blocs[a.blocB];
      if (m > 0) j += ',';
      ajouterPreuveJson(j, r, p, {x.fichier, x.premiere, x.derniere},
                        {y.fichier, y.premiere, y.derniere}, "similitude",
                        nombreJson(a.similitude));
    }
    j += ']';
    if (identifiants) {
      j += ",\"identifiant_a\":";
      ajouterChaineJson(j, r.classe[p.a].identifiant);
      j += ",\"identifiant_b\":";
      ajouterChaineJson(j, r.classe[p.b].identifiant);
    }
    j += '}';
    // What has been sent so far is an unfinished JSON document: it becomes valid once the last
    // write closes the array and the object.
    if (j.size() > (1 << 16)) {
      sortie << j;
      j.clear();
    }
  }
  // The comma left here needs a member after it, which ajouterGroupesJson must supply;
  // ajouterMisDeCoteJson brings its own comma and so has to come last.
  j += "\n],";
  ajouterGroupesJson(r, j);
  ajouterMisDeCoteJson(j, r);
  j += "}\n";
  sortie << j;
}

}  // namespace plagiat
