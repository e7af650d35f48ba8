/*
 * Holds what the report's outputs share: which pairs are retained, how numbers are written, where
 * common code lies, and the sentences about the class, the model and widely shared files. Much of
 * it rests on two orders in the Rapport: pairs from highest score to lowest, and the class's
 * submissions before the archived ones. Retained pairs are therefore a prefix of r.paires, and a
 * pair's position there also finds its detail in r.details. The functions read the Rapport without
 * changing it, and the long outputs are formed on several threads, then written in order.
 */
#include "classe/rapport/rapport.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "classe/rapport/echappement.hpp"
#include "classe/score/parallele.hpp"

namespace plagiat {

// Returns a view into r.paires, not a copy, so it is valid as long as that storage is. Asking for
// everything wins over the threshold, and a threshold replaces the flag as the criterion.
std::span<const Paire> pairesRetenues(const Rapport& r) {
  if (r.tout) return r.paires;
  const auto retenue = [&](const Paire& p) { return r.seuil ? p.score >= *r.seuil : p.signalee; };
  // Stops at the first pair that fails, which is right only if the pairs are sorted: with a
  // threshold of 0.6 and scores 0.9, 0.7, 0.55, it keeps 2.
  std::size_t n = 0;
  while (n < r.paires.size() && retenue(r.paires[n])) ++n;
  return r.paires.first(n);
}

// Prepares in one go the details that ecrireHtml will need. Without a page it returns nothing, and
// ecrireParMorceaux computes each detail as it goes, without keeping them all in memory.
std::vector<Detail> detaillerPourLesSorties(const Rapport& r, bool html) {
  if (!html) return {};
  return detailler(r.classe, r.paires.first(pairesDetailleesParLaPage(r)), r.fils);
}

// The pairs must be a part of r.paires itself and not a copy, because their address gives their
// position. Threads call former at the same time and in no fixed order, so it should write to the
// string it receives and share nothing unprotected.
void ecrireParMorceaux(
    const Rapport& r, std::span<const Paire> paires, std::ostream& sortie,
    const std::function<void(std::size_t, const Paire&, const Detail&, std::string&)>& former) {
  // Chaque fil forme le texte d'une part du morceau ; les parts s'écrivent dans l'ordre.
  constexpr std::size_t pairesParPart = 64;
  // A size of 0 would never advance the loop, so it becomes 1.
  const std::size_t morceau = std::max<std::size_t>(r.morceau, 1);
  std::vector<std::string> parts;
  for (std::size_t debut = 0; debut < paires.size(); debut += morceau) {
    const std::size_t fin = std::min(paires.size(), debut + morceau);
    // Rounds up: 200 pairs give (200 + 63) / 64 = 4 parts, the last with 8 pairs. The assignment
    // also empties the text of the previous piece. Each task then fills its own string, which
    // needs no lock.
    parts.assign((fin - debut + pairesParPart - 1) / pairesParPart, std::string());
    enParallele(
        parts.size(), r.fils,
        [&](std::size_t m) {
          const std::size_t premiere = debut + m * pairesParPart;
          for (std::size_t k = premiere; k < std::min(fin, premiere + pairesParPart); ++k) {
            const Paire& p = paires[k];
            // The distance from the start of r.paires is the pair's index in r.details, which may
            // cover just the first pairs. k would not do, since it counts from the start of the
            // span received.
            if (&p - r.paires.data() < static_cast<std::ptrdiff_t>(r.details.size())) {
              former(k, p, r.details[static_cast<std::size_t>(&p - r.paires.data())], parts[m]);
            } else {
              // This detail is a temporary that disappears after the call, so former must not keep
              // a reference to it.
              former(k, p, detailler(r.classe, p), parts[m]);
            }
          }
        },
        [](std::size_t, std::size_t) {});
    // Written after all the threads are done, in the order of the parts, so the output does not
    // depend on the number of threads.
    for (const std::string& t : parts) sortie << t;
  }
}

std::string pourcent(double score) {
  char tampon[32];
  std::snprintf(tampon, sizeof tampon, "%.1f", score * 100);
  return tampon;
}

std::string pourcentLu(double score) {
  std::string t = pourcent(score);
  const std::size_t point = t.find('.');
  if (point != std::string::npos) t[point] = ',';
  return t;
}

std::string nombreLu(std::uint64_t n) {
  return entierLu(n);
}

// Rounds to a tenth of a percent before formatting: 0.9567 becomes 957, then 95.7.
std::string pourcentJson(double score) {
  return nombreJson(std::round(score * 1000) / 10);
}

namespace {

// Au centième ; un écart arrondi à zéro s'écrit 0, jamais -0.
std::string ecartArrondi(double ecart) {
  // Adding 0.0 is what removes the sign: -0.003 rounds to -0, and -0 + 0.0 is 0.
  return nombreJson(std::round(ecart * 100) / 100 + 0.0);
}

}  // namespace

void ajouterSignauxCsv(std::string& l, const Paire& p) {
  l += ',';
  l += pourcent(p.pavage);
  for (std::size_t x = 0; x < nombreDeSacs; ++x) {
    l += ',';
    // Bit x of pesent says whether signal x counts for this pair. If not, the cell stays empty,
    // but its comma is already written and the columns remain aligned.
    if (p.signaux.pesent & (1u << x)) l += pourcent(p.signaux.valeurs[x]);
  }
  l += ',';
  l += ecartArrondi(p.ecart);
}

void ajouterSignauxJson(std::string& l, const Paire& p) {
  // The names follow the index of signaux.valeurs. If nombreDeSacs grew without a new name here,
  // the extra entry would be a null pointer.
  static constexpr const char* noms[nombreDeSacs] = {"marques", "sous_arbres", "dependances"};
  l += "{\"pavage\":";
  l += pourcentJson(p.pavage);
  for (std::size_t x = 0; x < nombreDeSacs; ++x) {
    l += ",\"";
    l += noms[x];
    l += "\":";
    l += p.signaux.pesent & (1u << x) ? pourcentJson(p.signaux.valeurs[x]) : "null";
  }
  l += ",\"ecart\":";
  l += ecartArrondi(p.ecart);
  l += '}';
}

// Gives one file and one range of lines for a run of symbols that may cross several files. The run
// must hold at least one symbol and fit inside origines, since front() is read at once.
Lignes etendue(const Soumission& s, std::size_t debut, std::size_t longueur) {
  const std::span<const Origine> o(s.origines.data() + debut, longueur);
  std::size_t fichier = o.front().fichier;
  std::size_t meilleur = 0;
  for (std::size_t k = 0; k < o.size();) {
    std::size_t fin = k;
    while (fin < o.size() && o[fin].fichier == o[k].fichier) ++fin;
    // The file with the longest unbroken run wins, and the strict comparison gives ties to the
    // first. For files 0, 0, 1, 1, 1, 0, file 1 wins with 3 symbols.
    if (fin - k > meilleur) {
      meilleur = fin - k;
      fichier = o[k].fichier;
    }
    k = fin;
  }
  // Opposite extremes, so that the first symbol of the chosen file sets both bounds.
  Lignes e{fichier, UINT64_MAX, 0};
  for (const Origine& x : o) {
    if (x.fichier != fichier) continue;
    e.premiere = std::min(e.premiere, x.ligne);
    e.derniere = std::max(e.derniere, x.ligne);
  }
  return e;
}

EtenduesDeTuile etendues(const Rapport& r, const Paire& p, const Tuile& t) {
  return {etendue(r.classe.soumissions[p.a], t.debutA, t.longueur),
          etendue(r.classe.soumissions[p.b], t.debutB, t.longueur)};
}

std::string preuve(const Rapport& r, const Paire& p, const Tuile& t) {
  const EtenduesDeTuile e = etendues(r, p, t);
  const auto cote = [&](std::size_t soumission, const Lignes& x) {
    return r.classe.soumissions[soumission].fichiers[x.fichier].nom + ":" +
           std::to_string(x.premiere) + "-" + std::to_string(x.derniere);
  };
  return cote(p.a, e.a) + " ~ " + cote(p.b, e.b) + ", " + std::to_string(t.longueur) + " symboles";
}

// Counts, on each side, the distinct lines touched by the pair's tiles. The lambda passed as debut
// picks the start of the tile on that side; the length is common to both.
LignesEnCommun lignesEnCommun(const Rapport& r, const Paire& p, const Detail& d) {
  const auto compter = [&](const Soumission& s, auto debut) {
    std::vector<std::vector<bool>> vues(s.fichiers.size());
    std::size_t n = 0;
    for (const Tuile& t : d.flux.tuiles) {
      for (std::size_t k = debut(t); k < debut(t) + t.longueur && k < s.origines.size(); ++k) {
        const Origine& o = s.origines[k];
        if (o.fichier >= vues.size()) continue;
        std::vector<bool>& f = vues[o.fichier];
        if (f.size() <= o.ligne) f.resize(o.ligne + 1, false);
        // A line is marked when first met, so several symbols, or two tiles, on the same line
        // count it once.
        if (!f[o.ligne]) f[o.ligne] = true, ++n;
      }
    }
    return n;
  };
  return {compter(r.classe.soumissions[p.a], [](const Tuile& t) { return t.debutA; }),
          compter(r.classe.soumissions[p.b], [](const Tuile& t) { return t.debutB; })};
}

std::string nomEtIdentifiant(const Soumission& s) {
  return s.identifiant.empty() ? nomMontre(s) : nomMontre(s) + " (" + s.identifiant + ")";
}

std::size_t soumissionsDeLaClasse(const Rapport& r) {
  // Bounded by the real size, so that loops up to this count stay inside the vector and the
  // subtractions that give the number of archived submissions cannot wrap around.
  return std::min(r.classe.deLaClasse, r.classe.soumissions.size());
}

bool avecArchives(const Rapport& r) {
  return soumissionsDeLaClasse(r) < r.classe.soumissions.size();
}

std::string nomMontre(const Soumission& s) {
  return s.etiquette.empty() ? s.nom : s.nom + " [" + s.etiquette + "]";
}

bool avecIdentifiants(const Rapport& r) {
  return std::any_of(r.classe.soumissions.begin(), r.classe.soumissions.end(),
                     [](const Soumission& s) { return !s.identifiant.empty(); });
}

namespace {

// Le résumé sans les fichiers mis de côté.
std::string resumeDesSoumissions(const Rapport& r) {
  std::string t = nombreLu(soumissionsDeLaClasse(r)) + " soumissions, " +
                  nombreLu(r.paires.size()) + (r.paires.size() > 1 ? " paires" : " paire");
  if (avecArchives(r)) {
    const std::size_t passees = static_cast<std::size_t>(
        std::count_if(r.paires.begin(), r.paires.end(),
                      [&](const Paire& p) { return p.b >= soumissionsDeLaClasse(r); }));
    const std::size_t archivees = r.classe.soumissions.size() - soumissionsDeLaClasse(r);
    t += " (dont " + nombreLu(passees) + " avec " + nombreLu(archivees) +
         (archivees > 1 ? " soumissions des années passées)" : " soumission des années passées)");
  }
  t += " ; ";
  if (r.tout) {
    t += "toutes sont listées.";
  } else {
    const std::size_t n = pairesRetenues(r).size();
    if (r.seuil) {
      t += nombreLu(n) + (n > 1 ? " atteignent " : " atteint ") + pourcentLu(*r.seuil) + " %.";
    } else {
      t += n == 0 ? "aucune n'est signalée." : nombreLu(n) + (n > 1 ? " signalées." : " signalée.");
    }
  }
  if (r.ecartees.empty()) return t;
  // Les premières soumissions écartées, par leur nom ; leurs raisons sont sur l'erreur standard
  // et dans le JSON.
  constexpr std::size_t nomsMontres = 10;
  t += ' ';
  t += nombreLu(r.ecartees.size());
  t += r.ecartees.size() > 1 ? " soumissions écartées : " : " soumission écartée : ";
  for (std::size_t k = 0; k < r.ecartees.size() && k < nomsMontres; ++k) {
    if (k > 0) t += ", ";
    t += r.ecartees[k].nom;
  }
  return t + (r.ecartees.size() > nomsMontres ? ", …" : ".");
}

}  // namespace

std::string resume(const Rapport& r) {
  std::string t = resumeDesSoumissions(r);
  if (r.misDeCote.empty()) return t;
  // Leur liste est sur l'erreur standard et dans le JSON.
  return t + ' ' + nombreLu(r.misDeCote.size()) +
         (r.misDeCote.size() > 1 ? " fichiers mis de côté." : " fichier mis de côté.");
}

double partDuModele(const Soumission& s) {
  // A submission with no symbols gives 0 instead of a division by zero.
  return s.symbolesLus == 0 ? 0.0
                            : static_cast<double>(s.retires) / static_cast<double>(s.symbolesLus);
}

std::string partsDuModele(const Rapport& r) {
  if (!r.avecModele) return "";
  std::string t = "Part retirée comme reprise du modèle : ";
  for (std::size_t k = 0; k < soumissionsDeLaClasse(r); ++k) {
    if (k > 0) t += ", ";
    t += r.classe.soumissions[k].nom;
    t += ' ';
    t += pourcentLu(partDuModele(r.classe.soumissions[k]));
    t += " %";
  }
  return t + ".";
}

std::vector<std::size_t> modeleSansChangement(const Rapport& r) {
  std::vector<std::size_t> rendus;
  if (!r.avecModele) return rendus;
  for (std::size_t k = 0; k < soumissionsDeLaClasse(r); ++k) {
    const Soumission& s = r.classe.soumissions[k];
    // An empty submission also has retires >= symbolesLus; the first test keeps it from being
    // reported as an unchanged model.
    if (s.symbolesLus > 0 && s.retires >= s.symbolesLus) rendus.push_back(k);
  }
  return rendus;
}

std::vector<std::string> phrasesDuModeleRendu(const Rapport& r) {
  std::vector<std::string> phrases;
  for (const std::size_t k : modeleSansChangement(r)) {
    phrases.push_back(nomEtIdentifiant(r.classe.soumissions[k]) +
                      " a rendu le modèle sans le changer.");
  }
  return phrases;
}

namespace {

// Symboles d'un fichier qui doivent encore compter (hors modèle) pour qu'il soit conseillé.
constexpr std::size_t symbolesDUnFichierRepandu = 20;
// La part des symboles de la soumission qu'il a au plus (4/5).
constexpr std::pair<std::size_t, std::size_t> partMaxDUnFichierRepandu = {4, 5};

// Le nom d'un fichier sans ses dossiers ni l'archive où il était.
std::string_view nomSeul(std::string_view nom) {
  const std::size_t barre = nom.rfind('/');
  return barre == std::string_view::npos ? nom : nom.substr(barre + 1);
}

}  // namespace

// Looks for files that are identical in name and text across many submissions, without making up
// most of any of them, and that both sides of at least one listed pair hold.
std::vector<FichierRepandu> fichiersRepandus(const Rapport& r) {
  const std::size_t classe = soumissionsDeLaClasse(r);
  // A fifth of the class rounded up, but never fewer than 3: 30 submissions require 6, and 12
  // require 3.
  const std::size_t minimum = std::max<std::size_t>(3, (classe + 4) / 5);
  if (classe < minimum) return {};
  // Chaque (nom, texte) et les soumissions qui l'ont, tant qu'il compte encore chez elles.
  std::map<std::pair<std::string_view, std::string_view>, std::vector<std::size_t>> qui;
  for (std::size_t k = 0; k < classe; ++k) {
    const Soumission& s = r.classe.soumissions[k];
    std::vector<std::size_t> comptes(s.fichiers.size(), 0);
    for (const Origine& o : s.origines) {
      if (o.fichier < comptes.size()) ++comptes[o.fichier];
    }
    for (std::size_t f = 0; f < s.fichiers.size(); ++f) {
      // Un fichier qui fait presque toute la soumission n'est pas un fichier distribué avec
      // le reste : des soumissions qui l'ont toutes tel quel sont des copies.
      if (comptes[f] < symbolesDUnFichierRepandu ||
          comptes[f] * partMaxDUnFichierRepandu.second >=
              s.origines.size() * partMaxDUnFichierRepandu.first) {
        // Cross-multiplying avoids fractions: out of 100 symbols, a file of 80 is skipped because
        // 80 × 5 reaches 100 × 4, while one of 79 is kept. Below 20 symbols, it is skipped too.
        continue;
      }
      // The keys are views into the names and texts of the submissions, which must not move while
      // the map is in use.
      std::vector<std::size_t>& v = qui[{nomSeul(s.fichiers[f].nom), s.fichiers[f].texte}];
      // A submission holding the same file in two folders counts once. As k increases, each list
      // also stays sorted, which the binary search below requires.
      if (v.empty() || v.back() != k) v.push_back(k);
    }
  }
  std::vector<FichierRepandu> repandus;
  const std::span<const Paire> listees = pairesRetenues(r);
  for (const auto& [cle, lesSiennes] : qui) {
    // Une liaison structurée ne se capture pas partout (clang) : une référence, si.
    const std::vector<std::size_t>& soumissions = lesSiennes;
    if (soumissions.size() < minimum) continue;
    const auto a = [&](std::uint32_t k) {
      return std::binary_search(soumissions.begin(), soumissions.end(), std::size_t{k});
    };
    const auto paires = static_cast<std::size_t>(std::count_if(
        listees.begin(), listees.end(), [&](const Paire& p) { return a(p.a) && a(p.b); }));
    if (paires == 0) continue;
    repandus.push_back({std::string(cle.first), soumissions.size(), paires});
  }
  // Most widespread first; equal counts keep the order of the map, by name and then by text, so
  // the result is the same from one run to the next.
  std::stable_sort(repandus.begin(), repandus.end(),
                   [](const FichierRepandu& x, const FichierRepandu& y) {
                     return x.soumissions > y.soumissions;
                   });
  return repandus;
}

std::vector<std::string> conseilsDuModele(const Rapport& r) {
  std::vector<std::string> conseils;
  for (const FichierRepandu& f : fichiersRepandus(r)) {
    conseils.push_back(
        "Le fichier " + f.nom + " est le même dans " + nombreLu(f.soumissions) +
        " soumissions et dans les deux côtés de " + nombreLu(f.paires) +
        (f.paires > 1 ? " paires listées" : " paire listée") +
        " : s'il a été distribué avec le sujet, le donner avec --modele l'ôte des scores.");
  }
  return conseils;
}

}  // namespace plagiat
