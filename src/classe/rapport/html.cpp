// Le rapport HTML autonome : la vue d'ensemble (ce qui a été lancé, le classement, la
// répartition des scores, les groupes, la carte des petites classes) écrite en HTML, et les
// données que le script de la page rend à la demande (rapport_html_donnees.cpp). La feuille
// de style et les scripts sont des fichiers de page/, embarqués à la construction.
#include "classe/rapport/html.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "classe/rapport/echappement.hpp"
#include "classe/rapport/rapport.hpp"
#include "classe/score/groupes.hpp"
#include "page_css.hpp"
#ifdef PLAGIAT_ESSAI_DE_PAGE
#include "page_essai_js.hpp"
#endif
#include "page_js.hpp"
#include "page_paire_js.hpp"

namespace plagiat {

namespace {

// Un nombre montré (à la française) ; les adresses et les attributs gardent std::to_string.
std::string nombre(std::size_t n) {
  return nombreLu(n);
}

// Ce qui a été lancé : date, version, commande, soumissions lues et écartées, modèle, seuil.
std::string execution(const Rapport& r) {
  std::string h = "<section id=\"execution\">\n<h2>Ce qui a été lancé</h2>\n<dl>\n";
  // The execution pointer may be null, in which case the date, version and command lines are left
  // out. The model names and the threshold sentence further down test it again for the same
  // reason.
  if (r.execution != nullptr) {
    const Execution& e = *r.execution;
    ajouter(h, "<dt>Date</dt><dd>", echapperHtml(e.date),
            "</dd>\n<dt>Outil</dt><dd>plagiat-classe ", echapperHtml(e.version),
            "</dd>\n<dt>Commande</dt><dd><code>plagiat-classe");
    for (const std::string& a : e.arguments) ajouter(h, " ", echapperHtml(a));
    h += "</code></dd>\n";
  }
  std::size_t fichiers = 0;
  // Stops at the class's own submissions, which come first in the vector; the archived ones after
  // them are counted separately just below.
  for (std::size_t k = 0; k < soumissionsDeLaClasse(r); ++k)
    fichiers += r.classe.soumissions[k].fichiers.size();
  ajouter(h, "<dt>Lu</dt><dd>", nombre(fichiers), " fichiers de ", nombre(soumissionsDeLaClasse(r)),
          " soumissions comparées");
  if (avecArchives(r)) {
    const std::size_t archivees = r.classe.soumissions.size() - soumissionsDeLaClasse(r);
    ajouter(h, ", et ", nombre(archivees),
            archivees > 1 ? " soumissions des années passées qui leur ressemblent"
                          : " soumission des années passées qui leur ressemble");
  }
  if (r.ecartees.empty()) {
    h += " ; aucune soumission écartée.</dd>\n";
  } else {
    ajouter(h, " ; ", nombre(r.ecartees.size()),
            r.ecartees.size() > 1 ? " soumissions écartées :" : " soumission écartée :",
            "<ul class=\"ecartees\">");
    for (const Ecartee& x : r.ecartees) {
      ajouter(h, "<li>", echapperHtml(x.nom), " (", echapperHtml(x.raison), ")</li>");
    }
    h += "</ul></dd>\n";
  }
  if (!r.misDeCote.empty()) {
    // Ce qui n'a pas été lu, nommé, par raison (les PDF et textes en ligne d'un export, les
    // liens, les chemins qui sortiraient d'une archive...), chaque raison repliée.
    std::vector<std::string> raisons;
    // Collects the distinct reasons in order of first appearance, so the folded lists follow the
    // order of misDeCote instead of the alphabet. The search is linear over the reasons already
    // found.
    for (const MisDeCote& m : r.misDeCote) {
      if (std::find(raisons.begin(), raisons.end(), m.raison) == raisons.end()) {
        raisons.push_back(m.raison);
      }
    }
    ajouter(h, "<dt>Mis de côté</dt><dd>", nombre(r.misDeCote.size()),
            r.misDeCote.size() > 1 ? " fichiers non lus :" : " fichier non lu :",
            "<ul class=\"mis-de-cote\">");
    for (const std::string& raison : raisons) {
      std::size_t n = 0;
      // A first pass counts the files of this reason, because the number goes into the summary,
      // before the list that the second pass writes.
      for (const MisDeCote& m : r.misDeCote) n += m.raison == raison ? 1 : 0;
      ajouter(h, "<li><details><summary>", echapperHtml(raison), " : ", nombre(n),
              n > 1 ? " fichiers" : " fichier", "</summary><ul>");
      for (const MisDeCote& m : r.misDeCote) {
        if (m.raison != raison) continue;
        ajouter(h, "<li>", m.soumission.empty() ? "" : echapperHtml(m.soumission) + " : ", "<code>",
                echapperHtml(m.fichier), "</code></li>");
      }
      h += "</ul></details></li>";
    }
    h += "</ul></dd>\n";
  }
  if (r.avecModele) {
    h += "<dt>Modèle</dt><dd>";
    if (r.execution != nullptr) {
      for (std::size_t k = 0; k < r.execution->modeles.size(); ++k) {
        ajouter(h, k > 0 ? ", <code>" : "<code>", echapperHtml(r.execution->modeles[k]), "</code>");
      }
      h += " : ";
    }
    std::uint64_t lignes = 0;
    double plus = 0;
    for (const Soumission& s : r.classe.soumissions) {
      for (const Lignes& l : s.lignesRetirees) lignes += l.derniere - l.premiere + 1;
      // The largest share is taken over the whole vector, archived submissions included, while the
      // list given by partsDuModele stops at the class's own.
      plus = std::max(plus, partDuModele(s));
    }
    ajouter(h, "retiré du flux de chaque soumission, ", nombreLu(lignes),
            " lignes en tout (grisées dans les paires), jusqu'à ", pourcentLu(plus),
            " % d'une soumission.<details><summary>Part retirée de chaque soumission</summary>",
            echapperHtml(partsDuModele(r)), "</details>");
    for (const std::string& phrase : phrasesDuModeleRendu(r)) {
      ajouter(h, "<p class=\"modele-rendu\">", echapperHtml(phrase), "</p>");
    }
    h += "</dd>\n";
  }
  // Runs whether or not a model was given: the advice comes from files found in many submissions,
  // so it can appear in a report that has no model line.
  for (const std::string& conseil : conseilsDuModele(r)) {
    ajouter(h, "<dt>Conseil</dt><dd class=\"conseil\">", echapperHtml(conseil), "</dd>\n");
  }
  if (r.execution != nullptr) {
    ajouter(h, "<dt>Signalement</dt><dd>une paire est signalée à partir de ",
            pourcentLu(r.execution->seuilDeSignalement),
            " % : six écarts robustes, en moyenne sur ses signaux, au-dessus de la paire typique de "
            "la classe, ou 95 % de code commun.</dd>\n");
  }
  return h + "</dl>\n</section>\n";
}

// "95,0 % (34 lignes)" : ce qu'un côté d'une paire a en commun avec l'autre.
std::string enCommun(double couverture, std::size_t lignes) {
  return pourcentLu(couverture) + " % (" + nombreLu(lignes) + (lignes > 1 ? " lignes)" : " ligne)");
}

// Une ligne du classement : le rang, le score, et de chaque côté la soumission (avec
// l'identifiant de sa plateforme) et ce qu'elle a en commun avec l'autre.
std::string rangee(const Rapport& r, const Paire& p, const Detail& d, std::size_t rang) {
  const std::string n = nombre(rang);
  // The line counts are recomputed here from the tiles of d, so d must be the detail of this very
  // pair; the covers shown beside them come from the same d.
  const LignesEnCommun l = lignesEnCommun(r, p, d);
  return "<tr class=\"paire\" id=\"rang-" + std::to_string(rang) + "\" data-rang=\"" +
         std::to_string(rang) + "\" tabindex=\"0\"" + (p.signalee ? " data-signalee=\"1\"" : "") +
         "><td>" + n + "</td><td class=\"score\">" + pourcentLu(p.score) + " %</td><td>" +
         echapperHtml(nomEtIdentifiant(r.classe.soumissions[p.a])) + "</td><td class=\"score\">" +
         enCommun(d.flux.couvertureA, l.a) + "</td><td>" +
         echapperHtml(nomEtIdentifiant(r.classe.soumissions[p.b])) + "</td><td class=\"score\">" +
         enCommun(d.flux.couvertureB, l.b) + "</td></tr>\n";
}

// La répartition des scores de toutes les paires, par tranches de 5 %, sur une échelle
// logarithmique graduée (des dizaines de milliers de paires ordinaires à côté de quelques
// copies), chaque tranche avec son effectif et la part de ses paires signalées.
std::string histogramme(std::span<const Paire> paires) {
  constexpr int tranches = 20;
  std::array<std::size_t, tranches> effectifs{}, signalees{};
  for (const Paire& p : paires) {
    // The score, a fraction of 1, is multiplied by 20 and truncated: 0.52 gives 10.4, so slice 10,
    // from 50 to 55 %. A score of 1 would give 20, one past the end of the array; the clamp puts
    // it in slice 19 with the other scores from 95 %.
    const auto k =
        static_cast<std::size_t>(std::clamp(static_cast<int>(p.score * tranches), 0, tranches - 1));
    ++effectifs[k];
    if (p.signalee) ++signalees[k];
  }
  // At least 1, even with no pair at all, so that the axis still has a value to graduate and the
  // loop over powers of 10 starts from a valid bound.
  const std::size_t plus =
      std::max<std::size_t>(1, *std::max_element(effectifs.begin(), effectifs.end()));
  const double echelle = std::log10(static_cast<double>(plus) + 1);
  // Heights are in pixels. An empty slice stays at 0, and a non-empty one gets at least 2 so that
  // it can be seen. With a maximum of 99, echelle is 2 and a slice of 9 pairs is 150 × 1 / 2 = 75
  // high. The divisor never goes below 1, so a small class does not fill the graph: with a maximum
  // of 3, the tallest bar is 150 × 0.602, about 90.
  const auto hauteur = [&](std::size_t e) {
    return e == 0 ? 0L
                  : std::max(2L, std::lround(150.0 * std::log10(static_cast<double>(e) + 1) /
                                             std::max(echelle, 1.0)));
  };
  std::string h =
      "<section id=\"repartition\">\n<h2>Répartition des scores</h2>\n<p>Nombre de paires par "
      "tranche de 5 % de score (échelle logarithmique) ; en rouge foncé, les paires "
      "signalées.</p>\n<div class=\"graphique\"><div class=\"axe-y\">";
  // Les graduations de l'axe des effectifs : les puissances de 10 jusqu'au plus grand, et le plus
  // grand lui-même, chacune à plus d'une hauteur de texte de la précédente (sinon elles se
  // chevauchent : 1 313 sur 1 000).
  constexpr long ecartMin = 14;
  // Starts one full gap below zero, so that the first graduation passes the distance test whatever
  // its height.
  long derniere = -ecartMin;
  const auto graduer = [&](std::size_t valeur) {
    const long y = hauteur(valeur);
    if (y - derniere < ecartMin) return;
    ajouter(h, "<span style=\"bottom:", std::to_string(y), "px\">", nombre(valeur), "</span>");
    derniere = y;
  };
  std::size_t g = 1;
  // Comparing with plus / 10 keeps g from being multiplied past the maximum. For 1313, the loop
  // draws 1, 10 and 100 and leaves g at 1000, drawn just after. The maximum itself is then tried
  // at height 150, but 1000 already stands at 144, less than 14 below, so graduer drops it.
  for (; g <= plus / 10; g *= 10) graduer(g);
  graduer(g);
  if (plus > g) graduer(plus);
  h += "</div><div class=\"histogramme\">";
  for (int k = 0; k < tranches; ++k) {
    const std::size_t e = effectifs[static_cast<std::size_t>(k)];
    const std::size_t s = signalees[static_cast<std::size_t>(k)];
    // Built from numbers and fixed words alone, so it goes into the title attribute without
    // escaping.
    const std::string titre =
        std::to_string(5 * k) + " à " + std::to_string(5 * k + 5) + " % : " + nombre(e) +
        (e > 1 ? " paires" : " paire") +
        (s > 0 ? ", dont " + nombre(s) + " signalée" + (s > 1 ? "s" : "") : "");
    ajouter(h, "<div class=\"colonne\" title=\"", titre, "\"><span class=\"effectif\">",
            e > 0 ? nombre(e) : "",
            "</span><div class=\"tranche\" style=\"height:", std::to_string(hauteur(e)), "px\">");
    if (s > 0) {
      // The flagged part is a linear share of a bar whose own height is logarithmic: half the
      // pairs flagged colours half the bar. The 2 pixel floor keeps one flagged pair visible among
      // many, where the integer division could give 0.
      ajouter(h, "<div class=\"signalees\" style=\"height:",
              std::to_string(std::max(2L, hauteur(e) * static_cast<long>(s) /
                                              static_cast<long>(std::max<std::size_t>(e, 1)))),
              "px\"></div>");
    }
    h += "</div></div>";
  }
  h += "</div></div>\n<div class=\"graduations\">";
  // One label for two slices, with the upper bound included: 0, 10, 20 and so on to 100, which
  // makes 11 labels for 20 slices.
  for (int k = 0; k <= tranches; k += 2) ajouter(h, "<span>", std::to_string(5 * k), "</span>");
  return h + "</div>\n<p class=\"axe-x\">score de la paire (%)</p>\n</section>\n";
}

// Les groupes de soumissions dont toutes les paires sont signalées, chacun avec ses membres, son
// lien le plus faible et ses paires (vers leur vue).
std::string listeDesGroupes(const Rapport& r) {
  const std::vector<Groupe> groupes = grouper(r.paires, r.classe.soumissions.size());
  std::string h = "<section id=\"groupes\">\n<h2>Groupes</h2>\n";
  if (groupes.empty()) return h + "<p>Aucune paire signalée, donc aucun groupe.</p>\n</section>\n";
  ajouter(h, "<p>", nombre(groupes.size()), groupes.size() > 1 ? " groupes" : " groupe",
          " de soumissions dont chaque paire est signalée : des étudiants qui partagent une même "
          "solution forment un seul groupe, une chaîne de ressemblances n'en fait pas. Sous "
          "chacun, ses paires, de la plus forte à la plus faible.</p>\n<ol class=\"groupes\">\n");
  for (const Groupe& g : groupes) {
    h += "<li class=\"groupe\"><span class=\"membres\">";
    for (std::size_t m = 0; m < g.membres.size(); ++m) {
      ajouter(h, m > 0 ? ", " : "", "<b>",
              echapperHtml(nomMontre(r.classe.soumissions[g.membres[m]])), "</b>");
    }
    // The last link is read as the weakest, so liens must be non-empty and ordered from strongest
    // to weakest, the order the introduction above promises to the reader.
    ajouter(h, "</span> (", nombre(g.membres.size()), " soumissions, ", nombre(g.signalees),
            g.signalees > 1 ? " paires signalées" : " paire signalée", ", la plus faible à ",
            pourcentLu(r.paires[g.liens.back()].score), " %)<ul>");
    for (const std::size_t k : g.liens) {
      const Paire& p = r.paires[k];
      // The link index k is a position in r.paires, and the address uses k + 1, the same number
      // that ecrireDonneesDeLaPage writes as "rang". Changing one numbering without the other
      // would send the links to the wrong pair.
      ajouter(h, "<li><a href=\"#paire-", std::to_string(k + 1), "\">",
              echapperHtml(nomMontre(r.classe.soumissions[p.a])), " ~ ",
              echapperHtml(nomMontre(r.classe.soumissions[p.b])), "</a> ", pourcentLu(p.score),
              " %</li>");
    }
    h += "</ul></li>\n";
  }
  return h + "</ol>\n</section>\n";
}

}  // namespace

// Decides from the type of the target, then from its first 4096 bytes. A path that does not exist
// is not a regular file, so it leaves by the first return, as pipes and devices do.
bool remplacable(const std::string& chemin) {
  std::error_code ec;
  const std::filesystem::file_status etat = std::filesystem::status(chemin, ec);
  if (ec || !std::filesystem::is_regular_file(etat)) return true;
  std::ifstream f(chemin, std::ios::binary);
  std::string debut(4096, '\0');
  f.read(debut.data(), static_cast<std::streamsize>(debut.size()));
  // Cut to what was really read, so that the padding zeros are not taken for content and an empty
  // file gives an empty string.
  debut.resize(static_cast<std::size_t>(f.gcount()));
  // A file shorter than 4096 bytes sets both the fail and the end-of-file bits, and goes on to the
  // tests. A file that could not be opened has the fail bit without end-of-file, and is refused.
  if (!f && !f.eof()) return false;  // illisible : rien n'en dit ce qu'il est
  // The HTML marks are searched anywhere in the bytes read, since the doctype and other tags
  // precede them; the CSV and JSON openings must be the very first characters. A change to how an
  // output begins has to be followed here, or its own reports would no longer be recognised.
  return debut.empty() || debut.find(marqueDuRapport) != std::string::npos ||
         debut.find("<title>plagiat-classe : rapport</title>") != std::string::npos ||
         debut.starts_with("rang,score,") || debut.starts_with("{\"soumissions\":[") ||
         debut.starts_with("{\"erreur\":");
}

// Must give the same count as detaillees in ecrireHtml, because detaillerPourLesSorties prepares
// that many details ahead. With 300 retained pairs out of 1000, it gives 300 + 700 = 1000; with
// 7000 out of 10000, it gives 5000 + 2000 = 7000.
std::size_t pairesDetailleesParLaPage(const Rapport& r) {
  const std::size_t listees = std::min(pairesRetenues(r).size(), rangsDuClassement);
  return listees + std::min(r.paires.size() - listees, pairesEnPlus);
}

// Writes the page from top to bottom: header, execution, ranking, histogram, groups, map, then the
// JSON data and the scripts. Text gathers in h and goes to the stream in pieces, so h must be
// flushed before anything else writes to sortie directly.
void ecrireHtml(const Rapport& r, std::ostream& sortie) {
  const std::span<const Paire> retenues = pairesRetenues(r);
  const std::span<const Paire> listees =
      retenues.first(std::min(retenues.size(), rangsDuClassement));
  const std::size_t autres = std::min(r.paires.size() - listees.size(), pairesEnPlus);
  // Les paires que la page détaille : leurs tuiles et leurs appariements, calculés une fois
  // pour toutes les sorties s'ils l'ont été (Rapport::details).
  const std::size_t detaillees = listees.size() + autres;
  std::vector<Detail> calcules;
  // Details already computed are reused when there are enough of them; otherwise all are computed
  // again here. The vector is declared outside the test because the span below may point into it
  // until the end of the function. In both cases details[k] belongs to r.paires[k].
  if (r.details.size() < detaillees)
    calcules = detailler(r.classe, r.paires.first(detaillees), r.fils);
  const std::span<const Detail> details = r.details.size() >= detaillees
                                              ? r.details.first(detaillees)
                                              : std::span<const Detail>(calcules);
  // Le titre dit quelle classe et quand : deux rapports ouverts côte à côte se distinguent.
  std::string titre = "rapport";
  if (r.execution != nullptr && !r.execution->classe.empty()) {
    titre.clear();
    for (const std::string& c : r.execution->classe) {
      // Normalising keeps a final slash, which leaves the path without a file name: for
      // "classe/tp1/", the parent "classe/tp1" is taken and gives "tp1". A path with no name at
      // all, such as "/", falls back on the argument as it was typed.
      std::filesystem::path chemin = std::filesystem::path(c).lexically_normal();
      if (!chemin.has_filename()) chemin = chemin.parent_path();
      const std::string nom = chemin.filename().string();
      ajouter(titre, titre.empty() ? "" : ", ", nom.empty() ? c : nom);
    }
    ajouter(titre, " (", r.execution->date, ")");
  }
  // The generator mark comes before the title and the style sheet, which keeps it within the first
  // 4096 bytes that remplacable reads. Placed after the styles, it could fall outside them.
  std::string h =
      "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n" +
      std::string(marqueDuRapport) + "\n<title>plagiat-classe : " + echapperHtml(titre) +
      "</title>\n<style>\n";
  h += styleDeLaPage;
  h += "</style>\n</head>\n<body>\n<h1>Rapport de plagiat-classe</h1>\n<p>" +
       echapperHtml(resume(r));
  h += " Le score d'une paire dit de combien elle se détache de la paire typique de la classe "
       "(5 %) sur quatre signaux : le code commun, les chaînes, constantes, appels et champs rares "
       "partagés, la forme des calculs et les dépendances entre instructions ; à partir de 50 %, "
       "elle est signalée. À côté, la part de chaque texte dans les suites communes (sa "
       "couverture) et ses lignes en commun.</p>\n";
  h += execution(r);
  h += "<section id=\"vue\">\n<h2>Classement</h2>\n<p class=\"outils\"><label>Étudiant : <input "
       "id=\"filtre\" type=\"search\" placeholder=\"filtrer par nom\"></label>";
  if (autres > 0) {
    ajouter(h, " <button id=\"autres\" type=\"button\">Montrer aussi les ", nombre(autres),
            " paires suivantes</button>");
  }
  h += " <span id=\"compte\"></span> <button id=\"tout-imprimer\" type=\"button\">Imprimer tout "
       "le rapport</button></p>\n<p class=\"aide\">j / k ou ↓ / ↑ : paire suivante ou "
       "précédente ; Entrée : l'ouvrir ; un clic sur un en-tête range selon sa colonne.</p>\n"
       "<div class=\"large\"><table id=\"classement\">\n<thead><tr>"
       "<th><button data-tri=\"rang\">rang</button></th>"
       "<th><button data-tri=\"score\">score</button></th>"
       "<th><button data-tri=\"a\">soumission A</button></th>"
       "<th title=\"la part du texte de A dans ses suites communes avec B, et ses lignes\">A en "
       "commun</th><th><button data-tri=\"b\">soumission B</button></th>"
       "<th title=\"la part du texte de B dans ses suites communes avec A, et ses lignes\">B en "
       "commun</th></tr></thead>\n<tbody>\n";
  for (std::size_t k = 0; k < listees.size(); ++k) {
    h += rangee(r, listees[k], details[k], k + 1);
    // Sends the rows out once 64 KiB are waiting, so the memory used does not grow with the 5000
    // rows the ranking may hold.
    if (h.size() > (1 << 16)) {
      sortie << h;
      h.clear();
    }
  }
  h += "</tbody>\n</table></div>\n";
  if (listees.empty()) h += "<p>Aucune paire n'est listée.</p>\n";
  if (listees.size() + autres < r.paires.size()) {
    ajouter(h, "<p>Les ", nombre(r.paires.size() - listees.size() - autres),
            " paires suivantes sont dans les sorties CSV et JSON.</p>\n");
  }
  h += "</section>\n";
  // Receives all the pairs and not just the listed ones, so its counts can exceed the number of
  // rows above.
  h += histogramme(r.paires);
  h += listeDesGroupes(r);
  // The same test as in ecrireDonneesDeLaPage, which writes the scores and the order of the map.
  // The two must stay alike, so that the container and its data are both present or both absent.
  // Archived submissions do not count towards the limit.
  if (soumissionsDeLaClasse(r) <= soumissionsDeLaCarte) {
    h += "<section id=\"carte-des-scores\">\n<h2>Carte des scores</h2>\n<p>Chaque case est une "
         "paire de la classe, de blanc (0 %) à rouge (100 %), les scores bas à peine teintés ; "
         "une case cerclée est une paire signalée. Les soumissions d'un même groupe se suivent. "
         "Un clic sur une paire du rapport la détaille.</p>\n<div class=\"large\" "
         "id=\"carte\"></div>\n</section>\n";
  }
  h += "<section id=\"detail\"></section>\n<section id=\"impression\"></section>\n";
  h += "<script type=\"application/json\" id=\"donnees\">";
  // What is waiting in h, up to the opening tag of the data, must leave first: the next call
  // writes straight to the stream. The size of details tells it how many pairs to write.
  sortie << h;
  ecrireDonneesDeLaPage(r, details, sortie);
  // The scripts come after the sections and the data, so these are already in the document when
  // the browser runs them.
  sortie << "</script>\n<script>\n"
         << scriptDeLaPage << "</script>\n<script>\n"
         << scriptDeLaPaire << "</script>\n";
#ifdef PLAGIAT_ESSAI_DE_PAGE
  sortie << "<script>\n" << scriptDEssai << "</script>\n";
#endif
  sortie << "</body>\n</html>\n";
}

}  // namespace plagiat
