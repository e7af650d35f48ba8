#include "classe/score/preuves.hpp"

#include <algorithm>
#include <string_view>
#include <tuple>

#include "classe/score/arbre.hpp"
#include "classe/score/combinaison.hpp"
#include "classe/score/rarete.hpp"
#include "classe/score/sous_arbres.hpp"

namespace plagiat {

namespace {

std::vector<std::string_view> textesDe(const Soumission& s) {
  std::vector<std::string_view> t;
  for (const Fichier& f : s.fichiers) t.push_back(f.texte);
  return t;
}

using Fonctions = PreuvesPreparees::Fonctions;

Fonctions fonctionsDe(const Soumission& s, const FrequencesDesSacs* f) {
  const std::vector<std::string_view> textes = textesDe(s);
  const ArbresDesFonctions arbres = arbresDesFonctions(textes);
  const FrequencesDeSacs vides;
  const auto peserSelon = [&](const Sac& sac, SorteDeSac sorte) {
    return f ? peser(sac, f->sacs[sorte], f->puissance) : peser(sac, vides, 0);
  };
  // Les marques de chaque fonction : celles de ses lignes, à la première fonction (dans leur
  // ordre, celui des fichiers puis de leur début) qui tient la ligne. Marques et fonctions
  // viennent dans l'ordre des fichiers et des lignes : un seul parcours, les fonctions
  // commencées gardées de la plus ancienne à la plus récente, celles finies avant la ligne
  // laissées en tête.
  const std::vector<Fonction>& fonctions = arbres.fonctions;
  std::vector<std::vector<std::uint64_t>> marques(fonctions.size());
  std::size_t suivante = 0, tete = 0;
  std::vector<std::size_t> commencees;
  pourChaqueMarque(textes, [&](const Occurrence& o) {
    const auto avant = [&](const Fonction& x) {
      return x.fichier < o.fichier || (x.fichier == o.fichier && x.premiere <= o.ligne);
    };
    for (; suivante < fonctions.size() && avant(fonctions[suivante]); ++suivante) {
      commencees.push_back(suivante);
    }
    while (tete < commencees.size()) {
      const Fonction& x = fonctions[commencees[tete]];
      if (x.fichier == o.fichier && o.ligne <= x.derniere) break;
      ++tete;
    }
    if (tete < commencees.size()) marques[commencees[tete]].push_back(o.hachage);
  });
  Fonctions r;
  for (std::size_t k = 0; k < arbres.fonctions.size(); ++k) {
    const Fonction& x = arbres.fonctions[k];
    r.situees.push_back({x.nom, {x.fichier, x.premiere, x.derniere}});
    r.sousArbres.push_back(peserSelon(sousArbresDeLaFonction(arbres, x), SacDesSousArbres));
    r.marques.push_back(peserSelon(sacDe(std::move(marques[k])), SacDesMarques));
  }
  return r;
}

// La similitude de deux fonctions : la moyenne des cosinus de leurs sous-arbres et de leurs
// marques, de ceux qui pèsent des deux côtés.
float similitude(const Fonctions& a, std::size_t i, const Fonctions& b, std::size_t j) {
  double somme = 0;
  int n = 0;
  for (const bool formes : {true, false}) {
    const SacPese& x = formes ? a.sousArbres[i] : a.marques[i];
    const SacPese& y = formes ? b.sousArbres[j] : b.marques[j];
    if (!pese(x) || !pese(y)) continue;
    somme += cosinus(x, y);
    ++n;
  }
  return n ? static_cast<float>(somme / n) : 0.0f;
}

// Chaque fonction de a en face de la plus semblable de b, puis chaque fonction de b que rien
// n'a mise en face en face de la plus semblable de a (une fonction découpée en deux a ainsi ses
// deux moitiés en face), des plus semblables aux moins.
std::vector<FonctionsEnFace> enFace(const Fonctions& a, const Fonctions& b) {
  const std::size_t na = a.situees.size(), nb = b.situees.size();
  std::vector<float> m(na * nb);
  for (std::size_t i = 0; i < na; ++i) {
    for (std::size_t j = 0; j < nb; ++j) m[i * nb + j] = similitude(a, i, b, j);
  }
  std::vector<std::tuple<float, std::size_t, std::size_t>> couples;
  std::vector<bool> vueB(nb, false);
  for (std::size_t i = 0; i < na; ++i) {
    std::size_t meilleure = nb;
    for (std::size_t j = 0; j < nb; ++j) {
      if (m[i * nb + j] >= similitudeMinimale &&
          (meilleure == nb || m[i * nb + j] > m[i * nb + meilleure])) {
        meilleure = j;
      }
    }
    if (meilleure == nb) continue;
    couples.emplace_back(m[i * nb + meilleure], i, meilleure);
    vueB[meilleure] = true;
  }
  for (std::size_t j = 0; j < nb; ++j) {
    if (vueB[j]) continue;
    std::size_t meilleure = na;
    for (std::size_t i = 0; i < na; ++i) {
      if (m[i * nb + j] >= similitudeMinimale &&
          (meilleure == na || m[i * nb + j] > m[meilleure * nb + j])) {
        meilleure = i;
      }
    }
    if (meilleure != na) couples.emplace_back(m[meilleure * nb + j], meilleure, j);
  }
  std::sort(couples.begin(), couples.end(), [](const auto& x, const auto& y) {
    if (std::get<0>(x) != std::get<0>(y)) return std::get<0>(x) > std::get<0>(y);
    return std::tie(std::get<1>(x), std::get<2>(x)) < std::tie(std::get<1>(y), std::get<2>(y));
  });
  std::vector<FonctionsEnFace> r;
  for (const auto& [c, i, j] : couples) r.push_back({a.situees[i], b.situees[j], c});
  return r;
}

// La place d'une occurrence : sa colonne est comptée depuis le début de sa ligne.
Place placeDe(const Soumission& s, const Occurrence& o) {
  const std::string& t = s.fichiers[o.fichier].texte;
  const std::size_t fin = t.rfind('\n', o.debut == 0 ? 0 : o.debut - 1);
  const std::size_t debutDeLigne = o.debut == 0 || fin == std::string::npos ? 0 : fin + 1;
  return {o.fichier, o.ligne, o.debut - debutDeLigne, o.texte.size()};
}

// Les marques d'une soumission où elles paraissent, rangées par hachage.
std::vector<Occurrence> marquesRangees(const Soumission& s) {
  std::vector<Occurrence> r;
  pourChaqueMarque(textesDe(s), [&](const Occurrence& o) { r.push_back(o); });
  std::sort(r.begin(), r.end(), [](const Occurrence& x, const Occurrence& y) {
    return std::tie(x.hachage, x.fichier, x.debut) < std::tie(y.hachage, y.fichier, y.debut);
  });
  return r;
}

std::vector<MarquePartagee> marquesPartagees(const Soumission& a, const Soumission& b,
                                             const std::vector<Occurrence>& dansA,
                                             const std::vector<Occurrence>& dansB,
                                             const FrequencesDesSacs* f) {
  if (!f) return {};
  const FrequencesDeSacs& frequences = f->sacs[SacDesMarques];
  std::vector<MarquePartagee> r;
  for (std::size_t i = 0, j = 0; i < dansA.size() && j < dansB.size();) {
    if (dansA[i].hachage < dansB[j].hachage) {
      ++i;
    } else if (dansB[j].hachage < dansA[i].hachage) {
      ++j;
    } else {
      const std::uint64_t h = dansA[i].hachage;
      const auto df = frequences.parTrait.find(h);
      const double w = poidsDeRarete(df == frequences.parTrait.end() ? 0 : df->second,
                                     frequences.soumissions, f->puissance);
      MarquePartagee m;
      m.genre = dansA[i].genre;
      m.texte = std::string(dansA[i].texte);
      m.texteB = std::string(dansB[j].texte);
      m.rarete = static_cast<float>(w);
      for (; i < dansA.size() && dansA[i].hachage == h; ++i) {
        if (m.dansA.size() < placesMontrees) m.dansA.push_back(placeDe(a, dansA[i]));
      }
      for (; j < dansB.size() && dansB[j].hachage == h; ++j) {
        if (m.dansB.size() < placesMontrees) m.dansB.push_back(placeDe(b, dansB[j]));
      }
      // Ce que les sacs n'ont pas (les marques du modèle) n'est pas une preuve.
      if (w >= rareteMinimale && pese(a.sacsPeses[SacDesMarques], h) &&
          pese(b.sacsPeses[SacDesMarques], h)) {
        r.push_back(std::move(m));
      }
    }
  }
  std::stable_sort(r.begin(), r.end(), [](const MarquePartagee& x, const MarquePartagee& y) {
    if (x.rarete != y.rarete) return x.rarete > y.rarete;
    return x.texte < y.texte;
  });
  if (r.size() > marquesMontrees) r.resize(marquesMontrees);
  return r;
}

}  // namespace

PreuvesPreparees preparerPreuves(const Classe& classe, std::size_t k) {
  const Soumission& s = classe.soumissions[k];
  return {fonctionsDe(s, classe.frequences.get()), marquesRangees(s)};
}

Preuves preuvesDe(const Classe& classe, const Paire& p, const PreuvesPreparees& pa,
                  const PreuvesPreparees& pb) {
  const Soumission& a = classe.soumissions[p.a];
  const Soumission& b = classe.soumissions[p.b];
  const FrequencesDesSacs* f = classe.frequences.get();
  Preuves r;
  r.fonctions = enFace(pa.fonctions, pb.fonctions);
  r.marques = marquesPartagees(a, b, pa.marques, pb.marques, f);
  r.ecarts = ecartsDesSignaux(p, classe.echelles);
  return r;
}

}  // namespace plagiat
