#include "classe/rapport/rapport.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "classe/rapport/echappement.hpp"
#include "classe/score/parallele.hpp"

namespace plagiat {

std::span<const Paire> pairesRetenues(const Rapport& r) {
  if (r.tout) return r.paires;
  const auto retenue = [&](const Paire& p) { return r.seuil ? p.score >= *r.seuil : p.signalee; };
  std::size_t n = 0;
  while (n < r.paires.size() && retenue(r.paires[n])) ++n;
  return r.paires.first(n);
}

std::vector<Detail> detaillerPourLesSorties(const Rapport& r, bool html) {
  if (!html) return {};
  return detailler(r.classe, r.paires.first(pairesDetailleesParLaPage(r)), r.fils);
}

void ecrireParMorceaux(
    const Rapport& r, std::span<const Paire> paires, std::ostream& sortie,
    const std::function<void(std::size_t, const Paire&, const Detail&, std::string&)>& former) {
  // Chaque fil forme le texte d'une part du morceau ; les parts s'écrivent dans l'ordre.
  constexpr std::size_t pairesParPart = 64;
  const std::size_t morceau = std::max<std::size_t>(r.morceau, 1);
  std::vector<std::string> parts;
  for (std::size_t debut = 0; debut < paires.size(); debut += morceau) {
    const std::size_t fin = std::min(paires.size(), debut + morceau);
    parts.assign((fin - debut + pairesParPart - 1) / pairesParPart, std::string());
    enParallele(
        parts.size(), r.fils,
        [&](std::size_t m) {
          const std::size_t premiere = debut + m * pairesParPart;
          for (std::size_t k = premiere; k < std::min(fin, premiere + pairesParPart); ++k) {
            const Paire& p = paires[k];
            if (&p - r.paires.data() < static_cast<std::ptrdiff_t>(r.details.size())) {
              former(k, p, r.details[static_cast<std::size_t>(&p - r.paires.data())], parts[m]);
            } else {
              former(k, p, detailler(r.classe, p), parts[m]);
            }
          }
        },
        [](std::size_t, std::size_t) {});
    for (const std::string& t : parts) sortie << t;
  }
}

std::string pourcent(double score) {
  char tampon[32];
  std::snprintf(tampon, sizeof tampon, "%.1f", score * 100);
  return tampon;
}

std::string pourcentJson(double score) {
  return nombreJson(std::round(score * 1000) / 10);
}

namespace {

std::string ecartArrondi(double ecart) {
  return nombreJson(std::round(ecart * 100) / 100);
}

}  // namespace

void ajouterSignauxCsv(std::string& l, const Paire& p) {
  l += ',';
  l += pourcent(p.pavage);
  for (std::size_t x = 0; x < nombreDeSacs; ++x) {
    l += ',';
    if (p.signaux.pesent & (1u << x)) l += pourcent(p.signaux.valeurs[x]);
  }
  l += ',';
  l += ecartArrondi(p.ecart);
}

void ajouterSignauxJson(std::string& l, const Paire& p) {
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

Lignes etendue(const Soumission& s, std::size_t debut, std::size_t longueur) {
  const std::span<const Origine> o(s.origines.data() + debut, longueur);
  std::size_t fichier = o.front().fichier;
  std::size_t meilleur = 0;
  for (std::size_t k = 0; k < o.size();) {
    std::size_t fin = k;
    while (fin < o.size() && o[fin].fichier == o[k].fichier) ++fin;
    if (fin - k > meilleur) {
      meilleur = fin - k;
      fichier = o[k].fichier;
    }
    k = fin;
  }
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
  return cote(p.a, e.a) + " ~ " + cote(p.b, e.b) + ", " + std::to_string(t.longueur) + " jetons";
}

std::size_t soumissionsDeLaClasse(const Rapport& r) {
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
  std::string t = std::to_string(soumissionsDeLaClasse(r)) + " soumissions, " +
                  std::to_string(r.paires.size()) + (r.paires.size() > 1 ? " paires" : " paire");
  if (avecArchives(r)) {
    const std::size_t passees = static_cast<std::size_t>(
        std::count_if(r.paires.begin(), r.paires.end(),
                      [&](const Paire& p) { return p.b >= soumissionsDeLaClasse(r); }));
    const std::size_t archivees = r.classe.soumissions.size() - soumissionsDeLaClasse(r);
    t += " (dont " + std::to_string(passees) + " avec " + std::to_string(archivees) +
         (archivees > 1 ? " soumissions des années passées)" : " soumission des années passées)");
  }
  t += " ; ";
  if (r.tout) {
    t += "toutes sont listées.";
  } else {
    const std::size_t n = pairesRetenues(r).size();
    if (r.seuil) {
      t += std::to_string(n) + (n > 1 ? " atteignent " : " atteint ") + pourcent(*r.seuil) + " %.";
    } else {
      t += n == 0 ? "aucune n'est signalée."
                  : std::to_string(n) + (n > 1 ? " signalées." : " signalée.");
    }
  }
  if (r.ecartees.empty()) return t;
  // Les premières soumissions écartées, par leur nom ; leurs raisons sont sur l'erreur standard
  // et dans le JSON.
  constexpr std::size_t nomsMontres = 10;
  t += ' ';
  t += std::to_string(r.ecartees.size());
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
  return t + ' ' + std::to_string(r.misDeCote.size()) +
         (r.misDeCote.size() > 1 ? " fichiers d'archive mis de côté."
                                 : " fichier d'archive mis de côté.");
}

double partDuModele(const Soumission& s) {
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
    t += pourcent(partDuModele(r.classe.soumissions[k]));
    t += " %";
  }
  return t + ".";
}

}  // namespace plagiat
