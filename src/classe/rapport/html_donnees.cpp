// Les données du rapport HTML, que son script rend à la demande.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "classe/rapport/echappement.hpp"
#include "classe/rapport/html.hpp"
#include "classe/score/groupes.hpp"
#include "classe/score/parallele.hpp"
#include "classe/score/preuves.hpp"

namespace plagiat {

namespace {

// "fichier,première,dernière".
void ajouterEtendue(std::string& j, const Lignes& e) {
  ajouter(j, std::to_string(e.fichier), ",", std::to_string(e.premiere), ",",
          std::to_string(e.derniere));
}

// Des lignes d'une soumission en plages [fichier, première, dernière] : lignes[f][n] dit si
// la ligne n du fichier f en est.
void ajouterPlages(std::string& j, const std::vector<std::vector<bool>>& lignes) {
  bool premier = true;
  for (std::size_t f = 0; f < lignes.size(); ++f) {
    for (std::size_t n = 1; n < lignes[f].size(); ++n) {
      if (!lignes[f][n] || lignes[f][n - 1]) continue;
      std::size_t fin = n;
      while (fin + 1 < lignes[f].size() && lignes[f][fin + 1]) ++fin;
      j += premier ? "[" : ",[";
      premier = false;
      ajouterEtendue(j, {f, n, fin});
      j += ']';
    }
  }
}

// Les lignes communes à la classe : celles dont tous les symboles pèsent moins que poidsCommun
// (rarete.hpp), sans compter celles retirées comme reprises du modèle.
std::vector<std::vector<bool>> lignesCommunes(const Soumission& s) {
  std::vector<std::vector<float>> plus(s.fichiers.size());
  if (s.poids.size() != s.flux.size()) return {};
  for (std::size_t k = 0; k < s.flux.size(); ++k) {
    if (s.flux[k] == barriere) continue;
    const Origine& o = s.origines[k];
    std::vector<float>& f = plus[o.fichier];
    if (f.size() <= o.ligne) f.resize(o.ligne + 1, -1);
    f[o.ligne] = std::max(f[o.ligne], s.poids[k]);
  }
  std::vector<std::vector<bool>> communes(s.fichiers.size());
  for (std::size_t f = 0; f < plus.size(); ++f) {
    communes[f].resize(plus[f].size() + 1, false);
    for (std::size_t n = 1; n < plus[f].size(); ++n) {
      communes[f][n] = plus[f][n] >= 0 && plus[f][n] < poidsCommun;
    }
  }
  return communes;
}

// La source d'une soumission : ses fichiers (en UTF-8 valide, lus comme du Windows-1252 s'ils
// n'en sont pas), ses lignes reprises du modèle et ses lignes communes à la classe.
void ajouterSource(std::string& j, const Soumission& s) {
  j += "{\"fichiers\":[";
  for (std::size_t f = 0; f < s.fichiers.size(); ++f) {
    j += f > 0 ? ",{\"nom\":" : "{\"nom\":";
    ajouterChaineJson(j, s.fichiers[f].nom);
    const TexteMontre t = texteMontre(s.fichiers[f].texte);
    j += ",\"texte\":";
    ajouterChaineJson(j, t.texte);
    if (t.windows1252) j += ",\"windows1252\":true";
    j += '}';
  }
  j += "],\"retirees\":[";
  for (std::size_t k = 0; k < s.lignesRetirees.size(); ++k) {
    j += k > 0 ? ",[" : "[";
    ajouterEtendue(j, s.lignesRetirees[k]);
    j += ']';
  }
  j += "],\"communes\":[";
  ajouterPlages(j, lignesCommunes(s));
  j += "]}";
}

// Ce qui rapproche les deux soumissions d'une paire (preuves.hpp) : l'écart de chaque signal à
// la classe, ses valeurs, les fonctions face à face et les marques rares partagées.
void ajouterPreuves(std::string& j, const Paire& p, const Preuves& x) {
  j += "{\"ecarts\":[";
  for (std::size_t k = 0; k < x.ecarts.size(); ++k) {
    if (k > 0) j += ',';
    j += nombreJson(std::round(x.ecarts[k] * 10) / 10 + 0.0);  // 0, jamais -0
  }
  ajouter(j, "],\"signaux\":[", pourcentJson(p.pavage));
  for (std::size_t k = 0; k < nombreDeSacs; ++k) {
    j += ',';
    j += p.signaux.pesent & (1u << k) ? pourcentJson(p.signaux.valeurs[k]) : "null";
  }
  j += "],\"fonctions\":[";
  for (std::size_t k = 0; k < x.fonctions.size(); ++k) {
    const FonctionsEnFace& f = x.fonctions[k];
    j += k > 0 ? ",[" : "[";
    ajouterChaineJson(j, texteMontre(f.a.nom).texte);
    j += ",[";
    ajouterEtendue(j, f.a.lignes);
    j += "],";
    ajouterChaineJson(j, texteMontre(f.b.nom).texte);
    j += ",[";
    ajouterEtendue(j, f.b.lignes);
    ajouter(j, "],", pourcentJson(f.similitude), "]");
  }
  j += "],\"marques\":[";
  static constexpr const char* genres[] = {"chaîne", "caractère", "nombre", "appel", "champ"};
  for (std::size_t k = 0; k < x.marques.size(); ++k) {
    const MarquePartagee& m = x.marques[k];
    j += k > 0 ? ",[\"" : "[\"";
    j += genres[static_cast<std::size_t>(m.genre)];
    j += "\",";
    ajouterChaineJson(j, texteMontre(m.texte).texte);
    j += ',';
    ajouterChaineJson(j, texteMontre(m.texteB).texte);
    ajouter(j, ",", pourcentJson(m.rarete));
    for (const std::vector<Place>* cote : {&m.dansA, &m.dansB}) {
      j += ",[";
      for (std::size_t q = 0; q < cote->size(); ++q) {
        const Place& l = (*cote)[q];
        ajouter(j, q > 0 ? ",[" : "[", std::to_string(l.fichier), ",", std::to_string(l.ligne),
                "]");
      }
      j += ']';
    }
    j += ']';
  }
  j += "]}";
}

}  // namespace

void ecrireDonneesDeLaPage(const Rapport& r, std::span<const Detail> details,
                           std::ostream& sortie) {
  const std::size_t n = r.classe.soumissions.size();
  const std::span<const Paire> paires = r.paires.first(details.size());
  std::vector<bool> montree(n, false);
  for (const Paire& p : paires) montree[p.a] = montree[p.b] = true;
  std::string j = "{\"noms\":[";
  for (std::size_t k = 0; k < n; ++k) {
    if (k > 0) j += ',';
    ajouterChaineJson(j, nomMontre(r.classe.soumissions[k]));
  }
  j += "],\n\"identifiants\":[";
  for (std::size_t k = 0; k < n; ++k) {
    if (k > 0) j += ',';
    ajouterChaineJson(j, r.classe.soumissions[k].identifiant);
  }
  ajouter(j, "],\n\"retenues\":", std::to_string(std::min(pairesRetenues(r).size(), paires.size())),
          ",\n\"sources\":[");
  for (std::size_t k = 0; k < n; ++k) {
    if (k > 0) j += ",\n";
    if (montree[k]) {
      ajouterSource(j, r.classe.soumissions[k]);
    } else {
      j += "null";
    }
    if (j.size() > (1 << 20)) {
      sortie << j;
      j.clear();
    }
  }
  j += "],\n\"paires\":[";
  // Les preuves des paires montrées, sur tous les fils : chaque soumission montrée relue une fois.
  std::vector<std::size_t> montrees;
  std::vector<std::size_t> preparee(n, SIZE_MAX);
  for (std::size_t k = 0; k < n; ++k) {
    if (!montree[k]) continue;
    preparee[k] = montrees.size();
    montrees.push_back(k);
  }
  std::vector<PreuvesPreparees> preparees(montrees.size());
  enParallele(
      montrees.size(), r.fils,
      [&](std::size_t k) { preparees[k] = preparerPreuves(r.classe, montrees[k]); },
      [](std::size_t, std::size_t) {});
  std::vector<Preuves> preuves(paires.size());
  enParallele(
      paires.size(), r.fils,
      [&](std::size_t k) {
        const Paire& p = paires[k];
        preuves[k] = preuvesDe(r.classe, p, preparees[preparee[p.a]], preparees[preparee[p.b]]);
      },
      [](std::size_t, std::size_t) {});
  for (std::size_t k = 0; k < paires.size(); ++k) {
    const Paire& p = paires[k];
    const Detail& d = details[k];
    j += k > 0 ? ",\n" : "\n";
    ajouter(j, "{\"rang\":", std::to_string(k + 1), ",\"a\":", std::to_string(p.a),
            ",\"b\":", std::to_string(p.b), ",\"score\":", pourcentJson(p.score),
            ",\"score_blocs\":", pourcentJson(d.blocs.score),
            ",\"couverture_a\":", pourcentJson(d.flux.couvertureA),
            ",\"couverture_b\":", pourcentJson(d.flux.couvertureB));
    const LignesEnCommun l = lignesEnCommun(r, p, d);
    ajouter(j, ",\"lignes_a\":", std::to_string(l.a), ",\"lignes_b\":", std::to_string(l.b),
            ",\"signalee\":", p.signalee ? "1" : "0", ",\"tuiles\":[");
    for (std::size_t m = 0; m < d.flux.tuiles.size(); ++m) {
      const Tuile& t = d.flux.tuiles[m];
      const EtenduesDeTuile e = etendues(r, p, t);
      j += m > 0 ? ",[" : "[";
      ajouterEtendue(j, e.a);
      j += ',';
      ajouterEtendue(j, e.b);
      ajouter(j, ",", std::to_string(t.longueur), "]");
    }
    j += "],\"preuves\":";
    ajouterPreuves(j, p, preuves[k]);
    j += '}';
    if (j.size() > (1 << 20)) {
      sortie << j;
      j.clear();
    }
  }
  j += "]";
  // La carte des petites classes : le score de chaque paire de la classe elle-même (sans les
  // années passées), signalée ou non, et l'ordre de ses soumissions : celles de chaque groupe
  // ensemble, le groupe le plus fort d'abord, puis les autres par nom.
  const std::size_t classe = soumissionsDeLaClasse(r);
  if (classe <= soumissionsDeLaCarte) {
    j += ",\n\"scores\":[";
    bool premiere = true;
    for (const Paire& p : r.paires) {
      if (p.b >= classe) continue;
      ajouter(j, premiere ? "[" : ",[", std::to_string(p.a), ",", std::to_string(p.b), ",",
              pourcentJson(p.score), p.signalee ? ",1]" : ",0]");
      premiere = false;
    }
    j += "],\n\"ordreDeLaCarte\":[";
    std::vector<bool> place(classe, false);
    std::vector<std::size_t> ordre;
    for (const Groupe& g : grouper(r.paires, n)) {
      for (const std::size_t m : g.membres) {
        if (m < classe && !place[m]) ordre.push_back(m), place[m] = true;
      }
    }
    for (std::size_t k = 0; k < classe; ++k) {
      if (!place[k]) ordre.push_back(k);
    }
    for (std::size_t k = 0; k < ordre.size(); ++k) {
      ajouter(j, k > 0 ? "," : "", std::to_string(ordre[k]));
    }
    j += "]";
  }
  sortie << j << "}";
}

}  // namespace plagiat
