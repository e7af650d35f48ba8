#include "classe/score/preuves.hpp"

#include <algorithm>
#include <string_view>
#include <tuple>

#include "classe/score/arbre.hpp"
#include "classe/score/rarete.hpp"
#include "classe/score/sous_arbres.hpp"

namespace plagiat {

namespace {

std::vector<std::string_view> textesDe(const Soumission& s) {
  std::vector<std::string_view> t;
  for (const Fichier& f : s.fichiers) t.push_back(f.texte);
  return t;
}

// Les fonctions d'une soumission et leurs sous-arbres pesés par la classe.
struct Fonctions {
  std::vector<FonctionSituee> situees;
  std::vector<SacPese> sacs;
};
Fonctions fonctionsDe(const Soumission& s, const FrequencesDesSacs* f) {
  const ArbresDesFonctions arbres = arbresDesFonctions(textesDe(s));
  Fonctions r;
  for (const Fonction& x : arbres.fonctions) {
    r.situees.push_back({x.nom, {x.fichier, x.premiere, x.derniere}});
    const Sac sac = sousArbresDeLaFonction(arbres, x);
    r.sacs.push_back(f ? peser(sac, f->sacs[SacDesSousArbres], f->puissance)
                       : peser(sac, FrequencesDeSacs{}, 0));
  }
  return r;
}

// Chaque fonction de a face à la plus semblable de b encore libre, les plus semblables d'abord.
std::vector<FonctionsEnFace> enFace(const Fonctions& a, const Fonctions& b) {
  std::vector<std::tuple<float, std::size_t, std::size_t>> couples;
  for (std::size_t i = 0; i < a.sacs.size(); ++i) {
    for (std::size_t j = 0; j < b.sacs.size(); ++j) {
      const auto c = static_cast<float>(cosinus(a.sacs[i], b.sacs[j]));
      if (c >= similitudeMinimale) couples.emplace_back(c, i, j);
    }
  }
  std::sort(couples.begin(), couples.end(), [](const auto& x, const auto& y) {
    if (std::get<0>(x) != std::get<0>(y)) return std::get<0>(x) > std::get<0>(y);
    return std::tie(std::get<1>(x), std::get<2>(x)) < std::tie(std::get<1>(y), std::get<2>(y));
  });
  std::vector<bool> prisA(a.sacs.size(), false), prisB(b.sacs.size(), false);
  std::vector<FonctionsEnFace> r;
  for (const auto& [c, i, j] : couples) {
    if (prisA[i] || prisB[j]) continue;
    prisA[i] = prisB[j] = true;
    r.push_back({a.situees[i], b.situees[j], c});
  }
  return r;
}

// La place d'une occurrence : sa colonne est comptée depuis le début de sa ligne.
Place placeDe(const Soumission& s, const Occurrence& o) {
  const std::string& t = s.fichiers[o.fichier].texte;
  const std::size_t fin = t.rfind('\n', o.debut == 0 ? 0 : o.debut - 1);
  const std::size_t debutDeLigne = o.debut == 0 || fin == std::string::npos ? 0 : fin + 1;
  return {o.fichier, o.ligne, o.debut - debutDeLigne, o.texte.size()};
}

std::vector<MarquePartagee> marquesPartagees(const Soumission& a, const Soumission& b,
                                             const FrequencesDesSacs* f) {
  if (!f) return {};
  const FrequencesDeSacs& frequences = f->sacs[SacDesMarques];
  const auto textesA = textesDe(a), textesB = textesDe(b);
  std::vector<Occurrence> dansA, dansB;
  pourChaqueMarque(textesA, [&](const Occurrence& o) { dansA.push_back(o); });
  pourChaqueMarque(textesB, [&](const Occurrence& o) { dansB.push_back(o); });
  const auto parHachage = [](const Occurrence& x, const Occurrence& y) {
    return std::tie(x.hachage, x.fichier, x.debut) < std::tie(y.hachage, y.fichier, y.debut);
  };
  std::sort(dansA.begin(), dansA.end(), parHachage);
  std::sort(dansB.begin(), dansB.end(), parHachage);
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
      if (w > 0 && pese(a.sacsPeses[SacDesMarques], h) && pese(b.sacsPeses[SacDesMarques], h)) {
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

Preuves preuvesDe(const Classe& classe, const Paire& p) {
  const Soumission& a = classe.soumissions[p.a];
  const Soumission& b = classe.soumissions[p.b];
  const FrequencesDesSacs* f = classe.frequences.get();
  Preuves r;
  r.fonctions = enFace(fonctionsDe(a, f), fonctionsDe(b, f));
  r.marques = marquesPartagees(a, b, f);
  const Echelles& e = classe.echelles;
  r.ecarts[0] = (p.pavage - e.pavage.mediane) / e.pavage.ecart;
  for (std::size_t sorte = 0; sorte < nombreDeSacs; ++sorte) {
    if (!(p.signaux.pesent & (1u << sorte))) continue;
    r.ecarts[1 + sorte] = (p.signaux.valeurs[sorte] - e.sacs[sorte].mediane) / e.sacs[sorte].ecart;
  }
  return r;
}

}  // namespace plagiat
