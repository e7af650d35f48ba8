// Le rapport HTML autonome : la page, ses données en JSON, sa feuille de style et son script
// (page/page.css et page/page.js, embarqués à la construction).
#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>

#include "echappement.hpp"
#include "page_css.hpp"
#include "page_js.hpp"
#include "rapport.hpp"

namespace plagiat {

namespace {

// "fichier,première,dernière" : une étendue dans les données de la page.
void ajouterEtendue(std::string& j, const Lignes& e) {
  // No brackets are added, so that callers can put several extents and other numbers in one array:
  // a block becomes [file, first, last, 0 or 1].
  ajouter(j, std::to_string(e.fichier), ",", std::to_string(e.premiere), ",",
          std::to_string(e.derniere));
}

// Le détail d'un côté d'une paire pour la page : ses fichiers et ses blocs.
void ajouterCoteJson(std::string& j, const Soumission& s, bool avecTextes) {
  // Files and blocks keep the order they have in the submission, because extents and matched
  // blocks refer to them by index. Filtering or sorting here would shift those references.
  j += "{\"nom\":";
  ajouterChaineJson(j, s.nom);
  j += ",\"fichiers\":[";
  for (std::size_t f = 0; f < s.fichiers.size(); ++f) {
    if (f > 0) j += ',';
    j += "{\"nom\":";
    ajouterChaineJson(j, s.fichiers[f].nom);
    // Without texts, the files are still listed by name, so their indices stay valid while the
    // page is spared the sources of submissions that no detailed pair uses.
    if (avecTextes) {
      j += ",\"texte\":";
      ajouterChaineJson(j, s.fichiers[f].texte);
    }
    j += '}';
  }
  j += "],\"blocs\":[";
  for (std::size_t k = 0; k < s.blocs.size(); ++k) {
    const Bloc& b = s.blocs[k];
    if (k > 0) j += ',';
    j += '[';
    ajouterEtendue(j, {b.fichier, b.premiere, b.derniere});
    j += b.compte ? ",1]" : ",0]";
  }
  // Les lignes reprises du modèle, que la page grise.
  j += "],\"retirees\":[";
  for (std::size_t k = 0; k < s.lignesRetirees.size(); ++k) {
    const Lignes& l = s.lignesRetirees[k];
    if (k > 0) j += ',';
    j += '[';
    ajouterEtendue(j, {l.fichier, l.premiere, l.derniere});
    j += ']';
  }
  j += "]}";
}

// Au-delà, la page ne range ou ne détaille plus les paires : elle deviendrait trop lourde à
// ouvrir.
constexpr std::size_t lignesDuClassement = 2000;
// Bounds both the pairs detailed and, through `montree`, the submissions whose source text is
// embedded.
constexpr std::size_t pairesDetaillees = 200;
// Compared with the product of the two block counts: 200 blocks against 200 make exactly 40000 and
// keep their matrix, 201 against 200 make 40200 and get null.
constexpr std::size_t casesDeMatrice = 40000;

// La répartition des scores de toutes les paires, par tranches de 5 % : dans une classe qui a
// traité un même sujet, toutes les paires se ressemblent un peu ; ce qui compte, ce sont celles
// qui se détachent.
std::string histogramme(std::span<const Paire> paires) {
  constexpr int tranches = 20;
  std::array<std::size_t, tranches> effectifs{};
  for (const Paire& p : paires) {
    // A score of 0.934 gives 18.68, cut to 18, the slice from 90 to 95 %. A score of 1 would give
    // 20, one past the end, and the clamp brings it back to the last slice, 19.
    ++effectifs[static_cast<std::size_t>(
        std::clamp(static_cast<int>(p.flux.score * tranches), 0, tranches - 1))];
  }
  // The fullest slice sets the scale and is 120 px high. If it holds 600 pairs, 150 pairs give 30
  // px, while a single one would round to 0 and is raised to 2 px. The floor of 1 keeps the
  // divisor above zero.
  const std::size_t plus =
      std::max<std::size_t>(1, *std::max_element(effectifs.begin(), effectifs.end()));
  std::string h = "<h2>Répartition des scores</h2>\n<div class=\"histogramme\">";
  for (int k = 0; k < tranches; ++k) {
    const std::size_t e = effectifs[static_cast<std::size_t>(k)];
    // Une paire se voit toujours, même parmi des milliers.
    const long hauteur =
        e == 0
            ? 0
            : std::max(2L, std::lround(120.0 * static_cast<double>(e) / static_cast<double>(plus)));
    ajouter(h, "<div class=\"tranche\" style=\"height:", std::to_string(hauteur), "px\" title=\"",
            std::to_string(5 * k), " à ", std::to_string(5 * k + 5), " % : ", std::to_string(e),
            " paires\"></div>");
  }
  h += "</div>\n<div class=\"graduations\">";
  // Each graduation is the lower bound of its slice, from 0 to 95, so there are as many labels as
  // bars.
  for (int k = 0; k < tranches; ++k) ajouter(h, "<span>", std::to_string(5 * k), "</span>");
  return h + "</div>\n";
}

}  // namespace

void ecrireHtml(const Rapport& r, std::ostream& sortie) {
  const std::span<const Paire> retenues = pairesRetenues(r);
  if (r.detailler) r.detailler(0, std::min(retenues.size(), pairesDetaillees));
  const std::size_t n = r.classe.size();
  std::string h =
      "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>plagiat-classe : rapport</title>\n<style>\n";
  h += styleDeLaPage;
  h += "</style>\n</head>\n<body>\n<h1>Rapport de plagiat-classe</h1>\n<p>" +
       echapperHtml(resume(r));
  h += " Le score d'une paire est la part moyenne de leurs deux textes que couvrent de longues "
       "suites communes, une fois la mise en page, les noms et les tournures équivalentes "
       "effacés. Le score des blocs est la plus petite des deux couvertures de leurs blocs.</p>\n";
  if (r.avecModele) h += "<p>" + echapperHtml(partsDuModele(r)) + "</p>\n";
  h += "<h2>Classement</h2>\n<div class=\"defile\"><table "
       "id=\"classement\">\n<thead><tr><th>rang</th><th>score</th><th>blocs</th>"
       "<th>soumission A</th><th>soumission B</th></tr></thead>\n<tbody>\n";
  // Only the table is cut at this length; the histogram, the map and the ranks below still cover
  // the pairs beyond it. With 2350 retained pairs, 2000 are listed and the sentence after the
  // table announces 350 more.
  const std::size_t rangees = std::min(retenues.size(), lignesDuClassement);
  for (std::size_t k = 0; k < rangees; ++k) {
    const Paire& p = retenues[k];
    const std::string rang = std::to_string(k + 1);
    // The rank counts from 1, as in the "rangs" data below, so a table row and a cell of the map
    // designate the same pair by the same number.
    h += "<tr class=\"paire\" id=\"rang-" + rang + "\" data-rang=\"" + rang + "\"><td>" + rang +
         "</td><td class=\"score\">" + pourcent(p.flux.score) + " %</td><td class=\"score\">" +
         pourcent(p.blocs.score) + " %</td><td>" + echapperHtml(r.classe[p.a].nom) + "</td><td>" +
         echapperHtml(r.classe[p.b].nom) + "</td></tr>\n";
  }
  h += "</tbody>\n</table></div>\n";
  if (rangees < retenues.size()) {
    h += "<p>Les " + std::to_string(retenues.size() - rangees) +
         " paires suivantes sont dans les sorties CSV et JSON.</p>\n";
  }
  h += histogramme(r.paires);
  h += "<h2>Carte des scores</h2>\n<p>Chaque case est une paire, d'autant "
       "plus rouge que son score est haut parmi ceux de la classe ; un clic sur une paire "
       "classée la détaille.</p>\n"
       "<canvas id=\"carte\"></canvas>\n<div id=\"detail\"></div>\n";

  // Les données de la page : les scores de toutes les paires pour la carte, et le détail des
  // premières paires retenues.
  std::vector<double> carte(n * n, 0);
  // Both tables are flat, n cells per submission. 0 means that the pair is not retained, which is
  // why ranks start at 1.
  std::vector<std::size_t> rangs(n * n, 0);
  // The score goes into both cells of the pair: with n = 3, the pair (0, 2) fills cells 2 and 6.
  // The diagonal stays at 0.
  for (const Paire& p : r.paires) carte[p.a * n + p.b] = carte[p.b * n + p.a] = p.flux.score;
  const std::size_t detaillees = std::min(retenues.size(), pairesDetaillees);
  std::vector<bool> montree(n, false);
  for (std::size_t k = 0; k < retenues.size(); ++k) {
    // Unlike the score, the rank is stored only in the cell that follows the pair's own order, a
    // then b; the mirror cell keeps 0.
    rangs[retenues[k].a * n + retenues[k].b] = k + 1;
    // A submission found in several detailed pairs is marked once, and its text is embedded once;
    // the pairs refer to it by index.
    if (k < detaillees) montree[retenues[k].a] = montree[retenues[k].b] = true;
  }
  std::string j = "{\"noms\":[";
  for (std::size_t k = 0; k < n; ++k) {
    if (k > 0) j += ',';
    ajouterChaineJson(j, r.classe[k].nom);
  }
  j += "],\n\"carte\":[";
  for (std::size_t k = 0; k < carte.size(); ++k) {
    if (k > 0) j += ',';
    j += pourcentJson(carte[k]);
  }
  j += "],\n\"rangs\":[";
  for (std::size_t k = 0; k < rangs.size(); ++k) {
    if (k > 0) j += ',';
    j += std::to_string(rangs[k]);
  }
  j += "],\n\"soumissions\":[";
  for (std::size_t k = 0; k < n; ++k) {
    if (k > 0) j += ",\n";
    // All submissions are written, even those without text, because "a" and "b" in the pairs are
    // positions in this array.
    ajouterCoteJson(j, r.classe[k], montree[k]);
  }
  j += "],\n\"paires\":[";
  for (std::size_t k = 0; k < detaillees; ++k) {
    const Paire& p = retenues[k];
    const Soumission& a = r.classe[p.a];
    const Soumission& b = r.classe[p.b];
    j += k > 0 ? ",\n" : "\n";
    ajouter(j, "{\"a\":", std::to_string(p.a), ",\"b\":", std::to_string(p.b),
            ",\"score\":", pourcentJson(p.flux.score),
            ",\"score_blocs\":", pourcentJson(p.blocs.score), ",\"tuiles\":[");
    // All the tiles of the pair are written here, without the preuvesMontrees limit of the other
    // outputs. Each one becomes seven numbers: file, first and last line on side a, the same on
    // side b, then its length in symbols.
    for (std::size_t m = 0; m < p.flux.tuiles.size(); ++m) {
      const Tuile& t = p.flux.tuiles[m];
      const EtenduesDeTuile e = etendues(r, p, t);
      j += m > 0 ? ",[" : "[";
      ajouterEtendue(j, e.a);
      j += ',';
      ajouterEtendue(j, e.b);
      ajouter(j, ",", std::to_string(t.longueur), "]");
    }
    j += "],\"apparies\":[";
    for (std::size_t m = 0; m < p.blocs.appariements.size(); ++m) {
      const Appariement& x = p.blocs.appariements[m];
      if (m > 0) j += ',';
      // The two indices point into the "blocs" arrays written by ajouterCoteJson for a and b.
      ajouter(j, "[", std::to_string(x.blocA), ",", std::to_string(x.blocB), ",",
              nombreJson(x.similitude), "]");
    }
    j += "],\"matrice\":";
    // The product is tested before similitudes is called, so an oversized matrix is neither
    // computed nor written.
    if (a.blocs.size() * b.blocs.size() > casesDeMatrice) {
      j += "null";
    } else {
      const Matrice m = similitudes(a.blocs, b.blocs);
      j += '[';
      for (std::size_t x = 0; x < m.lignes; ++x) {
        j += x > 0 ? ",[" : "[";
        for (std::size_t y = 0; y < m.colonnes; ++y) {
          if (y > 0) j += ',';
          // Two decimals are kept to shorten the data: 0.8765 becomes 87.65, then 88, then 0.88.
          j += nombreJson(std::round(m(x, y) * 100) / 100);
        }
        j += ']';
      }
      j += ']';
    }
    j += "}";
  }
  j += "]}";
  // A browser does not run a block of type application/json. It is placed before the page's script
  // so that the data is already in the document when the script starts.
  h += "<script type=\"application/json\" id=\"donnees\">";
  sortie << h << j << "</script>\n<script>\n" << scriptDeLaPage << "</script>\n</body>\n</html>\n";
}

}  // namespace plagiat
