/*
 * Writes one comparison report as plain text, CSV, JSON or a self-contained HTML page. The text
 * and the page's ranking keep the pairs chosen by pairesRetenues, while CSV and JSON write them
 * all; ranks agree everywhere because the chosen pairs are a prefix of the list, which must come
 * sorted by decreasing flux score. Tiles are turned into files and lines by etendue, and strings
 * bound for JSON go through ajouterChaineJson. The first three outputs are flushed in pieces,
 * whereas the page is assembled in memory and its script reads the data embedded beside it.
 */
#include "rapport.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "detection.hpp"

namespace plagiat {

namespace {

// Ajoute les morceaux à la suite de `s`.
template <class... Morceaux>
void ajouter(std::string& s, const Morceaux&... morceaux) {
  (s += ... += morceaux);
}

// "93.4" : un score de 0 à 1 en pourcentage, une décimale.
std::string pourcent(double score) {
  char tampon[32];
  std::snprintf(tampon, sizeof tampon, "%.1f", score * 100);
  return tampon;
}

// Où se trouve une tuile dans une soumission : le fichier qui en tient le plus de symboles
// (une tuile peut passer d'un fichier au suivant), et la première et la dernière ligne de ses
// symboles dans ce fichier.
struct Etendue {
  // An index into the submission's fichiers. The two lines below are both included, and the page's
  // script numbers lines from 1.
  std::size_t fichier = 0;
  std::uint64_t premiere = 0;
  std::uint64_t derniere = 0;
};

Etendue etendue(const Soumission& s, std::size_t debut, std::size_t longueur) {
  // The origins run parallel to the symbols of the flux, so debut and longueur index them
  // directly. The range must lie inside origines and must not be empty, since its front is read
  // next.
  const std::span<const Origine> o(s.origines.data() + debut, longueur);
  std::size_t fichier = o.front().fichier;
  std::size_t meilleur = 0;
  for (std::size_t k = 0; k < o.size();) {
    std::size_t fin = k;
    while (fin < o.size() && o[fin].fichier == o[k].fichier) ++fin;
    // Each pass measures one run of symbols from the same file. A tile with 5 symbols in file 0
    // and then 7 in file 1 is placed in file 1; at 6 and 6 the strict comparison keeps the first.
    if (fin - k > meilleur) {
      meilleur = fin - k;
      fichier = o[k].fichier;
    }
    k = fin;
  }
  // The extreme starting values are both replaced below, as the chosen file has at least one
  // symbol in the tile.
  Etendue e{fichier, UINT64_MAX, 0};
  for (const Origine& x : o) {
    if (x.fichier != fichier) continue;
    e.premiere = std::min(e.premiere, x.ligne);
    e.derniere = std::max(e.derniere, x.ligne);
  }
  return e;
}

// "main.c:12-40 ~ tp.c:7-35, 57 jetons"
std::string preuve(const Rapport& r, const Paire& p, const Tuile& t) {
  // Both sides use the same length, because a tile is one common run: only the submission and the
  // start differ, and debutA must go with p.a, debutB with p.b.
  const auto cote = [&](std::size_t soumission, std::size_t debut) {
    const Soumission& s = r.classe[soumission];
    const Etendue e = etendue(s, debut, t.longueur);
    return s.fichiers[e.fichier].nom + ":" + std::to_string(e.premiere) + "-" +
           std::to_string(e.derniere);
  };
  return cote(p.a, t.debutA) + " ~ " + cote(p.b, t.debutB) + ", " + std::to_string(t.longueur) +
         " jetons";
}

// Une preuve en JSON : fichier et lignes de chaque côté, puis le dernier champ (sa mesure).
void ajouterPreuveJson(std::string& j, const Rapport& r, const Paire& p, const Etendue& a,
                       const Etendue& b, std::string_view champ, const std::string& valeur) {
  // The file names are escaped here, but champ and valeur are copied as they are: the caller must
  // pass a plain key and a value that is already valid JSON.
  j += "{\"fichier_a\":";
  ajouterChaineJson(j, r.classe[p.a].fichiers[a.fichier].nom);
  ajouter(j, ",\"lignes_a\":[", std::to_string(a.premiere), ",", std::to_string(a.derniere),
          "],\"fichier_b\":");
  ajouterChaineJson(j, r.classe[p.b].fichiers[b.fichier].nom);
  ajouter(j, ",\"lignes_b\":[", std::to_string(b.premiere), ",", std::to_string(b.derniere), "],\"",
          champ, "\":", valeur, "}");
}

// Limit for the text, CSV and JSON outputs; the page receives every tile of the pairs it details.
// Tiles are stored longest first, so the ones shown are the longest.
constexpr std::size_t preuvesMontrees = 3;

// "12 soumissions, 66 paires ; 3 atteignent 50.0 %."
std::string resume(const Rapport& r) {
  std::string t = std::to_string(r.classe.size()) + " soumissions, " +
                  std::to_string(r.paires.size()) +
                  (r.paires.size() > 1 ? " paires ; " : " paire ; ");
  // When everything is listed the threshold plays no part, so it is not mentioned.
  if (r.tout) return t + "toutes sont listées.";
  const std::size_t n = pairesRetenues(r).size();
  // French uses the singular for zero as well as for one, hence the test n > 1.
  return t + std::to_string(n) + (n > 1 ? " atteignent " : " atteint ") + pourcent(r.seuil) + " %.";
}

std::string champCsv(std::string_view v) {
  // Only a comma, a quote or a line break forces quoting; inner quotes are then doubled, so a,"b"
  // becomes "a,""b""". A tile's evidence contains a comma and is therefore always quoted.
  if (v.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(v);
  std::string c = "\"";
  for (const char o : v) {
    if (o == '"') c += '"';
    c += o;
  }
  return c + "\"";
}

// Longueur de la suite UTF-8 valide qui commence en `i`, ou 0.
std::size_t longueurUtf8(std::string_view s, std::size_t i) {
  // The position i must be inside s, since its byte is read before any size check. The cast
  // matters: with a signed char, bytes from 0x80 up would be negative and miss every range below.
  const auto o = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = o(i);
  std::size_t n;
  unsigned char min2 = 0x80;
  unsigned char max2 = 0xBF;
  if (c < 0x80) return 1;
  // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so two-byte sequences start at 0xC2.
  // "é", the bytes C3 A9, returns 2.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    // Some lead bytes narrow the range of the second byte: after E0 and F0 the low values would be
    // overlong forms, after ED the high ones would be surrogates, and after F4 they would pass
    // U+10FFFF. So ED A0 80 returns 0.
    if (c == 0xE0) min2 = 0xA0;
    if (c == 0xED) max2 = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) min2 = 0x90;
    if (c == 0xF4) max2 = 0x8F;
  } else {
    return 0;
  }
  // The size is tested first, so that a sequence cut off by the end of the string returns 0 before
  // its second byte is read.
  if (i + n > s.size() || o(i + 1) < min2 || o(i + 1) > max2) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if (o(i + k) < 0x80 || o(i + k) > 0xBF) return 0;
  }
  return n;
}

// Du texte pour une page : les caractères spéciaux du HTML échappés, l'UTF-8 invalide
// remplacé par U+FFFD.
std::string html(std::string_view s) {
  std::string h;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = longueurUtf8(s, i);
    if (n == 0) {
      h += "\xEF\xBF\xBD";
      // Only one byte is skipped, so decoding resumes at the very next one and a valid character
      // after a stray byte is kept.
      ++i;
      continue;
    }
    // Looking at the first byte is enough: a multi-byte sequence starts at 0xC2 or above, matches
    // no case and is copied whole by the default branch. The apostrophe is left alone, so the
    // result belongs in text or in an attribute delimited by double quotes.
    switch (s[i]) {
      case '<':
        h += "&lt;";
        break;
      case '>':
        h += "&gt;";
        break;
      case '&':
        h += "&amp;";
        break;
      case '"':
        h += "&quot;";
        break;
      default:
        h.append(s.substr(i, n));
    }
    i += n;
  }
  return h;
}

std::string nombreJson(double v) {
  // JSON has no notation for infinity or NaN.
  if (!std::isfinite(v)) return "null";
  char tampon[32];
  // Six significant digits: 0.123456789 gives 0.123457. The decimal separator follows the C
  // numeric locale, and both JSON and CSV need it to be a point.
  std::snprintf(tampon, sizeof tampon, "%.6g", v);
  return tampon;
}

std::string pourcentJson(double score) {
  // Rounded to a tenth of a percent before formatting: 0.9344 becomes 934.4, then 934, then 93.4.
  // Unlike pourcent, it drops a useless zero, so 0.5 gives 50.
  return nombreJson(std::round(score * 1000) / 10);
}

// Le détail d'un côté d'une paire pour la page : ses fichiers et ses blocs.
void ajouterCoteJson(std::string& j, const Soumission& s, bool avecTextes) {
  j += "{\"nom\":";
  ajouterChaineJson(j, s.nom);
  j += ",\"fichiers\":[";
  for (std::size_t f = 0; f < s.fichiers.size(); ++f) {
    if (f > 0) j += ',';
    j += "{\"nom\":";
    ajouterChaineJson(j, s.fichiers[f].nom);
    // Sources make up the bulk of a submission's entry, so they are written only when a detailed
    // pair will display them; the names and blocks are always there.
    if (avecTextes) {
      j += ",\"texte\":";
      ajouterChaineJson(j, s.fichiers[f].texte);
    }
    j += '}';
  }
  j += "],\"blocs\":[";
  // Blocks keep their order, because the pairings refer to them by index. The first three numbers
  // are file, first line and last line, the order in which the script's cote() reads an extent.
  for (std::size_t k = 0; k < s.blocs.size(); ++k) {
    const Bloc& b = s.blocs[k];
    if (k > 0) j += ',';
    ajouter(j, "[", std::to_string(b.fichier), ",", std::to_string(b.premiere), ",",
            std::to_string(b.derniere), ",", (b.compte ? "1" : "0"), "]");
  }
  j += "]}";
}

// Au-delà, la page ne classe ou ne détaille plus les paires : elle deviendrait trop lourde à
// ouvrir.
constexpr std::size_t lignesDuClassement = 2000;
// This caps the pairs sent with tiles, pairings and matrix. A ranked pair beyond it can still be
// clicked, and the script then says that it is not detailed.
constexpr std::size_t pairesDetaillees = 200;
// Compared with the product of the two block counts, so 200 blocks against 200 is the largest
// square matrix shown.
constexpr std::size_t casesDeMatrice = 40000;

}  // namespace

// Appends s as a quoted JSON string. Besides what JSON requires, it escapes the characters that
// mean something in HTML, because the page places this JSON inside a script element: a source
// containing </script> would otherwise close it.
void ajouterChaineJson(std::string& sortie, std::string_view s) {
  sortie += '"';
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = longueurUtf8(s, i);
    if (n == 0) {
      sortie += "\\ufffd";
      ++i;
      continue;
    }
    const auto c = static_cast<unsigned char>(s[i]);
    // The n == 1 test limits these escapes to ASCII; longer sequences are copied below, apart from
    // two line separators.
    if (n == 1 && (c < 0x20 || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&')) {
      switch (c) {
        case '"':
          sortie += "\\\"";
          break;
        case '\\':
          sortie += "\\\\";
          break;
        case '\n':
          sortie += "\\n";
          break;
        case '\t':
          sortie += "\\t";
          break;
        default:
          char tampon[8];
          std::snprintf(tampon, sizeof tampon, "\\u%04x", c);
          sortie += tampon;
      }
    } else if (n == 3 && c == 0xE2 && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xA8) {
      // U+2028 et U+2029 finissent une ligne de script.
      sortie += static_cast<unsigned char>(s[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
    } else {
      sortie.append(s.substr(i, n));
    }
    i += n;
  }
  sortie += '"';
}

std::span<const Paire> pairesRetenues(const Rapport& r) {
  // The result is a view on the report's own pairs, not a copy, so it must not outlive them.
  if (r.tout) return r.paires;
  // Stopping at the first score under the threshold is right only because the pairs are sorted by
  // decreasing score. With 0.9, 0.6 and 0.4 against 0.5, two are kept; a score equal to the
  // threshold is kept too.
  std::size_t n = 0;
  while (n < r.paires.size() && r.paires[n].flux.score >= r.seuil) ++n;
  return r.paires.first(n);
}

void ecrireTexte(const Rapport& r, std::ostream& sortie) {
  const std::span<const Paire> retenues = pairesRetenues(r);
  std::string t = resume(r) + "\n";
  for (std::size_t k = 0; k < retenues.size(); ++k) {
    const Paire& p = retenues[k];
    // The rank is the position in the sorted list plus one, so equal scores still get different
    // ranks.
    ajouter(t, "\n", std::to_string(k + 1), ". ", pourcent(p.flux.score), " %  (blocs ",
            pourcent(p.blocs.score), " %)  ", std::string(verdict(p.detection)), "  ",
            r.classe[p.a].nom, " ~ ", r.classe[p.b].nom, "\n");
    for (std::size_t m = 0; m < p.flux.tuiles.size() && m < preuvesMontrees; ++m) {
      t += "    " + preuve(r, p, p.flux.tuiles[m]) + "\n";
    }
    // Past 64 KiB the text is handed to the stream, which keeps memory bounded however many pairs
    // there are; the remainder goes out after the loop.
    if (t.size() > (1 << 16)) {
      sortie << t;
      t.clear();
    }
  }
  sortie << t;
}

void ecrireCsv(const Rapport& r, std::ostream& sortie) {
  std::string t =
      "rang,score,score_blocs,verdict,a,b,couverture_a,couverture_b,couverture_blocs_a_b,"
      "couverture_blocs_b_a,detection,tuiles\n";
  // Every pair is written, whatever the threshold. The fields below must stay in the order of the
  // header above.
  for (std::size_t k = 0; k < r.paires.size(); ++k) {
    const Paire& p = r.paires[k];
    std::string preuves;
    for (std::size_t m = 0; m < p.flux.tuiles.size() && m < preuvesMontrees; ++m) {
      if (m > 0) preuves += "; ";
      preuves += preuve(r, p, p.flux.tuiles[m]);
    }
    // Scores and coverages are percentages with one decimal, whereas detection is written on its
    // own scale, unrounded except to six digits. Only the submission names and the evidence can
    // need quoting.
    ajouter(t, std::to_string(k + 1), ",", pourcent(p.flux.score), ",", pourcent(p.blocs.score),
            ",", std::string(verdict(p.detection)), ",", champCsv(r.classe[p.a].nom), ",",
            champCsv(r.classe[p.b].nom), ",", pourcent(p.flux.couvertureA), ",",
            pourcent(p.flux.couvertureB), ",", pourcent(p.blocs.couvertureAB), ",",
            pourcent(p.blocs.couvertureBA), ",", nombreJson(p.detection), ",", champCsv(preuves),
            "\n");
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
  j += "],\"paires\":[";
  for (std::size_t k = 0; k < r.paires.size(); ++k) {
    const Paire& p = r.paires[k];
    // One pair per line; the comma goes before each pair but the first, so no trailing comma is
    // left at the end.
    j += k > 0 ? ",\n" : "\n";
    ajouter(j, "{\"rang\":", std::to_string(k + 1), ",\"a\":");
    ajouterChaineJson(j, r.classe[p.a].nom);
    j += ",\"b\":";
    ajouterChaineJson(j, r.classe[p.b].nom);
    // These are JSON numbers in percent, not strings. The names are repeated in each pair, so a
    // reader does not have to look them up in soumissions.
    ajouter(j, ",\"score\":", pourcentJson(p.flux.score),
            ",\"score_blocs\":", pourcentJson(p.blocs.score),
            ",\"couverture_a\":", pourcentJson(p.flux.couvertureA),
            ",\"couverture_b\":", pourcentJson(p.flux.couvertureB),
            ",\"couverture_blocs_a_b\":", pourcentJson(p.blocs.couvertureAB),
            ",\"couverture_blocs_b_a\":", pourcentJson(p.blocs.couvertureBA), ",\"verdict\":");
    ajouterChaineJson(j, verdict(p.detection));
    ajouter(j, ",\"detection\":", nombreJson(p.detection), ",\"tuiles\":[");
    for (std::size_t m = 0; m < p.flux.tuiles.size() && m < preuvesMontrees; ++m) {
      const Tuile& t = p.flux.tuiles[m];
      if (m > 0) j += ',';
      ajouterPreuveJson(j, r, p, etendue(r.classe[p.a], t.debutA, t.longueur),
                        etendue(r.classe[p.b], t.debutB, t.longueur), "jetons",
                        std::to_string(t.longueur));
    }
    j += "],\"blocs\":[";
    for (std::size_t m = 0; m < p.blocs.appariements.size() && m < preuvesMontrees; ++m) {
      const Appariement& a = p.blocs.appariements[m];
      // blocA indexes the blocks of submission p.a and blocB those of p.b; swapping them could
      // read past the end of the shorter list.
      const Bloc& x = r.classe[p.a].blocs[a.blocA];
      const Bloc& y = r.classe[p.b].blocs[a.blocB];
      if (m > 0) j += ',';
      // A block already carries its file and lines, so its extent is built directly, without going
      // through etendue.
      ajouterPreuveJson(j, r, p, {x.fichier, x.premiere, x.derniere},
                        {y.fichier, y.premiere, y.derniere}, "similitude",
                        nombreJson(a.similitude));
    }
    j += "]}";
    if (j.size() > (1 << 16)) {
      sortie << j;
      j.clear();
    }
  }
  j += "\n]}\n";
  sortie << j;
}

namespace {

// The class names and ids are shared with the HTML written by ecrireHtml and with the script, so a
// rename has to be made in all of them. The 120px height of the histogram matches the scale used
// in histogramme, and its bars and graduations share width and gap so that the labels line up.
constexpr std::string_view styleDeLaPage = R"(
body { font-family: sans-serif; margin: 1.5em; color: #222; }
table { border-collapse: collapse; }
#classement td, #classement th { border: 1px solid #ccc; padding: 0.2em 0.6em; }
.defile { max-height: 24em; overflow-y: auto; display: inline-block; }
#classement thead th { position: sticky; top: 0; background: #fff; }
#classement tr.paire { cursor: pointer; }
#classement tr.paire:hover, #classement tr.choisie { background: #eef; }
.score { text-align: right; font-variant-numeric: tabular-nums; }
#carte { border: 1px solid #ccc; image-rendering: pixelated; cursor: crosshair; }
.cote-a-cote { display: flex; gap: 1em; align-items: flex-start; }
.cote-a-cote > div { flex: 1; min-width: 0; }
pre { margin: 0 0 1em 0; font-size: 0.8em; border: 1px solid #ddd; overflow-x: auto; }
pre .ligne { display: block; white-space: pre; }
pre .ligne::before { content: attr(data-n); display: inline-block; width: 4em; color: #999; }
.matrice td { width: 1.6em; height: 1.6em; font-size: 0.65em; text-align: center; }
.matrice td.apparie { outline: 2px solid #000; }
.vues a { margin-right: 1em; }
.vues a.choisie { font-weight: bold; }
.histogramme { display: flex; align-items: flex-end; gap: 2px; height: 120px; border-bottom: 1px solid #999; }
.histogramme div { width: 24px; background: #c66; }
.graduations { display: flex; gap: 2px; font-size: 0.7em; color: #666; }
.graduations span { width: 24px; text-align: center; }
)";

// The address fragment holds the page's state: a click only changes it, and onhashchange then
// calls selonAdresse, which calls montrer. Names and sources are inserted through textContent or
// attributes, never as markup. When extents overlap, a line keeps the colour of the first, hence
// of the longest tile. The text must not contain a closing parenthesis followed by a double quote,
// which would end this C++ literal.
constexpr std::string_view scriptDeLaPage = R"(
const donnees = JSON.parse(document.getElementById('donnees').textContent);
const couleurs = ['#ffd27f', '#9fd3ff', '#b6f2a0', '#f7a8c8', '#d5b8ff', '#ffe98a', '#9ff0e4', '#ffb3a1'];
function element(nom, attributs, texte) {
  const e = document.createElement(nom);
  for (const [k, v] of Object.entries(attributs || {})) e.setAttribute(k, v);
  if (texte !== undefined) e.textContent = texte;
  return e;
}
function chaleur(v) { return 'hsl(0, 80%, ' + (100 - 50 * v) + '%)'; }
// Les sources d'une soumission, les lignes de chaque étendue [fichier, première, dernière]
// sur la couleur de son rang.
function cote(s, etendues) {
  const div = element('div');
  div.appendChild(element('h3', {}, s.nom));
  const couleurDeLigne = s.fichiers.map(() => new Map());
  etendues.forEach((e, k) => {
    for (let n = e[1]; n <= e[2]; ++n) if (!couleurDeLigne[e[0]].has(n)) couleurDeLigne[e[0]].set(n, k);
  });
  s.fichiers.forEach((f, i) => {
    div.appendChild(element('h4', {}, f.nom));
    const pre = element('pre');
    f.texte.split('\n').forEach((ligne, n) => {
      const span = element('span', {class: 'ligne', 'data-n': n + 1}, ligne);
      const k = couleurDeLigne[i].get(n + 1);
      if (k !== undefined) {
        span.classList.add('apparie');
        span.setAttribute('data-appariement', k);
        span.style.background = couleurs[k % couleurs.length];
      }
      pre.appendChild(span);
    });
    div.appendChild(pre);
  });
  return div;
}
function coteACote(a, b, etenduesA, etenduesB) {
  const cotes = element('div', {class: 'cote-a-cote'});
  cotes.appendChild(cote(a, etenduesA));
  cotes.appendChild(cote(b, etenduesB));
  return cotes;
}
function matrice(p, a, b) {
  const div = element('div');
  div.appendChild(element('h3', {}, 'Similitudes des blocs (lignes : ' + a.nom + ', colonnes : ' + b.nom + ')'));
  if (!p.matrice) {
    div.appendChild(element('p', {}, 'Trop de blocs pour montrer leur matrice.'));
    return div;
  }
  const table = element('table', {class: 'matrice'});
  p.matrice.forEach((rangee, i) => {
    const tr = element('tr');
    rangee.forEach((v, j) => {
      const td = element('td', {title: 'bloc ' + (i + 1) + ' ~ bloc ' + (j + 1) + ' : ' + v}, v.toFixed(1));
      td.style.background = chaleur(v);
      const k = p.apparies.findIndex(m => m[0] === i && m[1] === j);
      if (k >= 0) { td.classList.add('apparie'); td.style.background = couleurs[k % couleurs.length]; }
      tr.appendChild(td);
    });
    table.appendChild(tr);
  });
  div.appendChild(table);
  return div;
}
function montrer(rang, vue) {
  const p = donnees.paires[rang - 1];
  const detail = document.getElementById('detail');
  detail.replaceChildren();
  document.querySelectorAll('tr.choisie').forEach(t => t.classList.remove('choisie'));
  if (!p) {
    if (rang > 0) detail.appendChild(element('p', {}, 'Cette paire n\'est pas détaillée dans ce rapport.'));
    return;
  }
  const ligne = document.getElementById('rang-' + rang);
  if (ligne) {
    ligne.classList.add('choisie');
    ligne.scrollIntoView({block: 'nearest'});
  }
  const a = donnees.soumissions[p.a], b = donnees.soumissions[p.b];
  detail.appendChild(element('h2', {}, 'Paire ' + rang + ' : ' + a.nom + ' ~ ' + b.nom + ' (' + p.score + ' %, blocs ' + p.score_blocs + ' %)'));
  const choix = element('p', {class: 'vues'});
  [['tuiles', 'Suites communes'], ['blocs', 'Blocs appariés']].forEach(([nom, titre]) => {
    const bouton = element('a', {href: '#paire-' + rang + (nom === 'blocs' ? '-blocs' : ''), class: nom === vue ? 'vue choisie' : 'vue'}, titre);
    choix.appendChild(bouton);
  });
  detail.appendChild(choix);
  if (vue === 'blocs') {
    const bloc = (s, k) => s.blocs[k];
    detail.appendChild(coteACote(a, b, p.apparies.map(m => bloc(a, m[0])), p.apparies.map(m => bloc(b, m[1]))));
    detail.appendChild(matrice(p, a, b));
  } else {
    detail.appendChild(element('p', {}, p.tuiles.length ? 'Les plus longues suites communes, chacune de sa couleur des deux côtés.' : 'Aucune suite commune assez longue.'));
    detail.appendChild(coteACote(a, b, p.tuiles.map(t => t.slice(0, 3)), p.tuiles.map(t => t.slice(3, 6))));
  }
}
function dessinerCarte() {
  const n = donnees.noms.length, carte = document.getElementById('carte');
  const cote = Math.max(2, Math.min(16, Math.floor(640 / Math.max(n, 1))));
  carte.width = carte.height = n * cote;
  const g = carte.getContext('2d');
  // Les couleurs vont du plus bas au plus haut score de la classe : ce qui compte, ce sont
  // les paires qui se détachent des autres.
  let bas = Infinity, haut = -Infinity;
  for (let i = 0; i < n; ++i) for (let j = 0; j < n; ++j) if (i !== j) {
    bas = Math.min(bas, donnees.carte[i * n + j]);
    haut = Math.max(haut, donnees.carte[i * n + j]);
  }
  const relatif = v => haut > bas ? (v - bas) / (haut - bas) : v / 100;
  for (let i = 0; i < n; ++i) for (let j = 0; j < n; ++j) {
    g.fillStyle = i === j ? '#ccc' : chaleur(relatif(donnees.carte[i * n + j]));
    g.fillRect(j * cote, i * cote, cote, cote);
  }
  carte.onmousemove = e => {
    const i = Math.floor(e.offsetY / cote), j = Math.floor(e.offsetX / cote);
    if (i < n && j < n && i !== j) carte.title = donnees.noms[i] + ' ~ ' + donnees.noms[j] + ' : ' + donnees.carte[i * n + j] + ' %';
  };
  carte.onclick = e => {
    const i = Math.floor(e.offsetY / cote), j = Math.floor(e.offsetX / cote);
    const rang = donnees.rangs[Math.min(i, j) * n + Math.max(i, j)];
    if (rang) location.hash = 'paire-' + rang;
  };
}
document.querySelectorAll('tr.paire').forEach(t => t.onclick = () => { location.hash = 'paire-' + t.dataset.rang; });
function selonAdresse() {
  const m = /^#paire-(\d+)(-blocs)?$/.exec(location.hash);
  montrer(m ? Number(m[1]) : (donnees.paires.length ? 1 : 0), m && m[2] ? 'blocs' : 'tuiles');
}
window.onhashchange = () => {
  selonAdresse();
  document.getElementById('detail').scrollIntoView();
};
dessinerCarte();
selonAdresse();
)";

}  // namespace

namespace {

// La répartition des scores de toutes les paires, par tranches de 5 % : dans une classe qui a
// traité un même sujet, toutes les paires se ressemblent un peu ; ce qui compte, ce sont celles
// qui se détachent.
std::string histogramme(std::span<const Paire> paires) {
  constexpr int tranches = 20;
  std::array<std::size_t, tranches> effectifs{};
  for (const Paire& p : paires) {
    // A score of 0.934 gives 18.68, hence slice 18, from 90 to 95 %. A score of 1 would give 20,
    // one past the end, and is brought back into the last slice.
    ++effectifs[static_cast<std::size_t>(
        std::clamp(static_cast<int>(p.flux.score * tranches), 0, tranches - 1))];
  }
  // The fullest slice takes the whole 120 px and the others are scaled to it: 10 pairs against 40
  // give 30 px. One pair against 1000 would round to 0 and is raised to 2.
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
  for (int k = 0; k < tranches; ++k) ajouter(h, "<span>", std::to_string(5 * k), "</span>");
  return h + "</div>\n";
}

}  // namespace

void ecrireHtml(const Rapport& r, std::ostream& sortie) {
  // The retained pairs feed the ranking and the details; the histogram and the map use all of
  // r.paires, so that the retained ones are seen against the whole class.
  const std::span<const Paire> retenues = pairesRetenues(r);
  const std::size_t n = r.classe.size();
  std::string h =
      "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>plagiat-classe : rapport</title>\n<style>";
  h += styleDeLaPage;
  h += "</style>\n</head>\n<body>\n<h1>Rapport de plagiat-classe</h1>\n<p>" + html(resume(r));
  h += " Le score d'une paire est la part moyenne de leurs deux textes que couvrent de longues "
       "suites communes, une fois la mise en page, les noms et les tournures équivalentes "
       "effacés. Le score des blocs est la plus petite des deux couvertures de leurs blocs.</p>\n";
  h += "<h2>Classement</h2>\n<div class=\"defile\"><table "
       "id=\"classement\">\n<thead><tr><th>rang</th><th>score</th><th>blocs</th>"
       "<th>verdict</th><th>soumission A</th><th>soumission B</th></tr></thead>\n<tbody>\n";
  const std::size_t rangees = std::min(retenues.size(), lignesDuClassement);
  for (std::size_t k = 0; k < rangees; ++k) {
    const Paire& p = retenues[k];
    const std::string rang = std::to_string(k + 1);
    // The script finds the row by its id to highlight it, and reads data-rang on a click to build
    // the address; both must hold the same rank, counted from 1.
    h += "<tr class=\"paire\" id=\"rang-" + rang + "\" data-rang=\"" + rang + "\"><td>" + rang +
         "</td><td class=\"score\">" + pourcent(p.flux.score) + " %</td><td class=\"score\">" +
         pourcent(p.blocs.score) + " %</td><td>" + html(verdict(p.detection)) + "</td><td>" +
         html(r.classe[p.a].nom) + "</td><td>" + html(r.classe[p.b].nom) + "</td></tr>\n";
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
  // Zero means that the pair is not ranked, and the script ignores a click on such a square.
  std::vector<std::size_t> rangs(n * n, 0);
  // The tables are flattened row by row, and each score is written in both halves: with n = 5, the
  // pair (1, 3) fills squares 8 and 16. The diagonal stays at 0 and is drawn grey.
  for (const Paire& p : r.paires) carte[p.a * n + p.b] = carte[p.b * n + p.a] = p.flux.score;
  const std::size_t detaillees = std::min(retenues.size(), pairesDetaillees);
  std::vector<bool> montree(n, false);
  for (std::size_t k = 0; k < retenues.size(); ++k) {
    // Only one half is filled. The script looks up the smaller index times n plus the larger, so a
    // click finds the rank only if p.a is less than p.b.
    rangs[retenues[k].a * n + retenues[k].b] = k + 1;
    // The mark is on the submission, not on the pair: its sources are written once, even if it
    // appears in many detailed pairs.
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
    // All submissions are written, even those without sources, because the pairs point to them by
    // their index in the class.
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
    // No limit of three here: the page colours every tile. Each one becomes seven numbers, file
    // and lines in a, the same in b, then the length; the script cuts out the first two groups by
    // position.
    for (std::size_t m = 0; m < p.flux.tuiles.size(); ++m) {
      const Tuile& t = p.flux.tuiles[m];
      const Etendue x = etendue(a, t.debutA, t.longueur);
      const Etendue y = etendue(b, t.debutB, t.longueur);
      if (m > 0) j += ',';
      ajouter(j, "[", std::to_string(x.fichier), ",", std::to_string(x.premiere), ",",
              std::to_string(x.derniere), ",", std::to_string(y.fichier), ",",
              std::to_string(y.premiere), ",", std::to_string(y.derniere), ",",
              std::to_string(t.longueur), "]");
    }
    j += "],\"apparies\":[";
    for (std::size_t m = 0; m < p.blocs.appariements.size(); ++m) {
      const Appariement& x = p.blocs.appariements[m];
      if (m > 0) j += ',';
      // The position of a pairing in this list also chooses its colour, both in the sources and in
      // the matrix.
      ajouter(j, "[", std::to_string(x.blocA), ",", std::to_string(x.blocB), ",",
              nombreJson(x.similitude), "]");
    }
    j += "],\"matrice\":";
    if (a.blocs.size() * b.blocs.size() > casesDeMatrice) {
      // On null the script shows a sentence in place of the matrix; the pairings above are still
      // sent.
      j += "null";
    } else {
      // The matrix is computed here, only for detailed pairs that fit the limit. Its rows are the
      // blocks of a and its columns those of b, as the page's heading says.
      const Matrice m = similitudes(a.blocs, b.blocs);
      j += '[';
      for (std::size_t x = 0; x < m.lignes; ++x) {
        j += x > 0 ? ",[" : "[";
        for (std::size_t y = 0; y < m.colonnes; ++y) {
          if (y > 0) j += ',';
          // Two decimals are enough for a coloured square and keep the page lighter: 0.8765
          // becomes 0.88.
          j += nombreJson(std::round(m(x, y) * 100) / 100);
        }
        j += ']';
      }
      j += ']';
    }
    j += "}";
  }
  j += "]}";
  h += "<script type=\"application/json\" id=\"donnees\">";
  // The data element has to come before the script, which parses it as soon as it runs; the map
  // and detail elements are already in h for the same reason.
  sortie << h << j << "</script>\n<script>" << scriptDeLaPage << "</script>\n</body>\n</html>\n";
}

}  // namespace plagiat
