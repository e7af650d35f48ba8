/*
 * Turns the files of each submission into two comparable forms, brace blocks and a flow of
 * canonical codes, then scores every pair of submissions. preparer builds the forms, and
 * exclureModele takes out what matches the model, which has to happen before the comparison to
 * count. comparerClasse spreads the pairs over threads: CumulBlocs gathers block similarities one
 * at a time, and scorerFlux runs only on pairs marked by pairesQuiPartagent. classer orders the
 * results last.
 */
#include "classe.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "canonique.hpp"
#include "detection.hpp"

namespace plagiat {

namespace {

// Les blocs d'un fichier, avec les lignes de leurs accolades : la première ouvrante de la
// ligne de la table, et la fermante qui la termine.
void ajouterBlocs(Soumission& s, std::size_t fichier, const std::vector<std::uint64_t>& lignes) {
  // `debut` is the index in `lignes` of the first token of the current table line, so the table
  // must be walked in token order. With debut at 10, five tokens and the opening brace third, the
  // braces are at lignes[12] and lignes[14].
  std::size_t debut = 0;
  pourChaqueLigne(s.fichiers[fichier].table, [&](LigneDeBloc l) {
    Bloc b;
    b.ligne = l;
    b.longueur = longueurBloc(l);
    b.fichier = fichier;
    const auto ouvrante = std::find(l.begin(), l.end(), Jeton::Ouvrante) - l.begin();
    b.premiere = lignes[debut + static_cast<std::size_t>(ouvrante)];
    b.derniere = lignes[debut + l.size() - 1];
    s.blocs.push_back(b);
    debut += l.size();
  });
}

// La couverture d'un côté tirée des meilleures similitudes de ses blocs : chaque terme est
// un bloc et son meilleur bloc de l'autre côté, pesé par sa longueur.
struct Couverture {
  double valeur = 0;
  std::vector<Appariement> termes;
};

// Blocks with `compte` false are left out of the ratio, while counted blocks with no match still
// weigh in the total. Lengths 10 and 30 with best similarities 0.8 and 0.4 give (8 + 12) / 40 =
// 0.5, from terms weighing 0.2 and 0.3.
Couverture couvrir(std::span<const Bloc> de, const std::vector<float>& meilleur,
                   const std::vector<std::size_t>& avec, bool deEstA) {
  Couverture c;
  double total = 0;
  double couvert = 0;
  for (std::size_t x = 0; x < de.size(); ++x) {
    if (!de[x].compte) continue;
    const auto longueur = static_cast<double>(de[x].longueur);
    total += longueur;
    couvert += longueur * meilleur[x];
    if (meilleur[x] > 0) {
      c.termes.push_back(
          {deEstA ? x : avec[x], deEstA ? avec[x] : x, meilleur[x], longueur * meilleur[x]});
    }
  }
  // With no counted block, returning here avoids a division by zero: coverage 0 and no terms.
  if (total == 0) return {};
  c.valeur = couvert / total;
  for (Appariement& t : c.termes) t.poids /= total;
  return c;
}

}  // namespace

Soumission preparer(std::string nom, std::vector<std::pair<std::string, std::string>> fichiers) {
  Soumission s;
  s.nom = std::move(nom);
  for (auto& [nomFichier, texte] : fichiers) {
    // Without a NUL, find returns npos and the minimum keeps the whole text. The view looks into
    // `texte`, so the skeleton is read before the move below.
    const std::string_view avantNul(texte.data(), std::min(texte.find('\0'), texte.size()));
    SqueletteSitue situe = squeletteSitue(avantNul);
    s.fichiers.push_back(
        {std::move(nomFichier), std::move(texte), tableau(std::move(situe.jetons))});
    const std::size_t f = s.fichiers.size() - 1;
    ajouterBlocs(s, f, situe.lignes);
    const FluxCanonique flux = fluxCanonique(s.fichiers[f].texte);
    s.flux.insert(s.flux.end(), flux.codes.begin(), flux.codes.end());
    // `origines` stays parallel to `flux`, one entry per code; exclureModele relies on it.
    for (const std::uint64_t ligne : flux.lignes) s.origines.push_back({f, ligne});
  }
  s.graines = indexer(s.flux);
  return s;
}

// A matching block stays in `s.blocs` with `compte` false, so block indices do not shift; only its
// symbols are really removed.
void exclureModele(Soumission& s, std::span<const Bloc> modele) {
  bool exclus = false;
  for (Bloc& b : s.blocs) {
    for (const Bloc& m : modele) {
      if (static_cast<double>(compare(b.ligne, m.ligne)) >= seuilDeSimilitude) {
        b.compte = false;
        exclus = true;
        break;
      }
    }
  }
  if (!exclus) return;
  // Le flux perd aussi les symboles des lignes de ces blocs.
  const auto dansUnBlocExclu = [&](const Origine& o) {
    // The file is compared too, since a line number alone does not identify a place. The test is
    // by line, so a symbol outside the block but on the line of one of its braces goes as well.
    return std::any_of(s.blocs.begin(), s.blocs.end(), [&](const Bloc& b) {
      return !b.compte && b.fichier == o.fichier && o.ligne >= b.premiere && o.ligne <= b.derniere;
    });
  };
  std::size_t garde = 0;
  for (std::size_t k = 0; k < s.flux.size(); ++k) {
    if (dansUnBlocExclu(s.origines[k])) continue;
    // Compacts in place: `garde` never passes k, so no unread code is overwritten.
    s.flux[garde] = s.flux[k];
    s.origines[garde++] = s.origines[k];
  }
  s.flux.resize(garde);
  s.origines.resize(garde);
  // Positions have moved, so the old index no longer fits the flow.
  s.graines = indexer(s.flux);
}

Matrice similitudes(std::span<const Bloc> a, std::span<const Bloc> b) {
  Matrice m{a.size(), b.size(), {}};
  m.valeurs.reserve(a.size() * b.size());
  for (const Bloc& x : a) {
    for (const Bloc& y : b) m.valeurs.push_back(compare(x.ligne, y.ligne));
  }
  return m;
}

CumulBlocs::CumulBlocs(std::span<const Bloc> blocsA, std::span<const Bloc> blocsB)
    : a(blocsA),
      b(blocsB),
      meilleurA(blocsA.size(), 0),
      meilleurB(blocsB.size(), 0),
      avecA(blocsA.size(), 0),
      avecB(blocsB.size(), 0) {}

// Matching is not one to one: several blocks of A may share the same best block in B.
void CumulBlocs::ajouter(std::size_t i, std::size_t j, float s) {
  if (!a[i].compte || !b[j].compte) return;
  // À égalité, le premier bloc rencontré reste le meilleur.
  if (s > meilleurA[i]) {
    meilleurA[i] = s;
    avecA[i] = j;
  }
  if (s > meilleurB[j]) {
    meilleurB[j] = s;
    avecB[j] = i;
  }
}

ScoreBlocs CumulBlocs::conclure() const {
  Couverture ab = couvrir(a, meilleurA, avecA, true);
  Couverture ba = couvrir(b, meilleurB, avecB, false);
  ScoreBlocs s;
  s.couvertureAB = ab.valeur;
  s.couvertureBA = ba.valeur;
  // The lower coverage is the score, so a short program contained in a long one stays low: 0.9 and
  // 0.2 give 0.2. The terms kept come from that same side, so they account for the score.
  s.score = std::min(ab.valeur, ba.valeur);
  std::vector<Appariement>& termes = ab.valeur <= ba.valeur ? ab.termes : ba.termes;
  std::stable_sort(termes.begin(), termes.end(),
                   [](const Appariement& x, const Appariement& y) { return x.poids > y.poids; });
  if (termes.size() > appariementsGardes) termes.resize(appariementsGardes);
  s.appariements = std::move(termes);
  return s;
}

ScoreBlocs scorerBlocs(const Matrice& m, std::span<const Bloc> a, std::span<const Bloc> b) {
  CumulBlocs cumul(a, b);
  for (std::size_t i = 0; i < m.lignes; ++i) {
    for (std::size_t j = 0; j < m.colonnes; ++j) cumul.ajouter(i, j, m(i, j));
  }
  return cumul.conclure();
}

ScoreFlux scorerFlux(const Soumission& a, const Soumission& b) {
  ScoreFlux s;
  if (a.flux.empty() || b.flux.empty()) return s;
  Pavage p = paver(a.flux, a.graines, b.flux, b.graines);
  s.couvertureA = static_cast<double>(p.couvertsA) / static_cast<double>(a.flux.size());
  s.couvertureB = static_cast<double>(p.couvertsB) / static_cast<double>(b.flux.size());
  // Unlike the blocks, the flow takes the mean: 0.9 and 0.3 give 0.6. The coverages do not depend
  // on the cut below, which only limits the tiles kept.
  s.score = (s.couvertureA + s.couvertureB) / 2;
  std::stable_sort(p.tuiles.begin(), p.tuiles.end(),
                   [](const Tuile& x, const Tuile& y) { return x.longueur > y.longueur; });
  if (p.tuiles.size() > tuilesGardees) p.tuiles.resize(tuilesGardees);
  s.tuiles = std::move(p.tuiles);
  return s;
}

std::vector<bool> pairesQuiPartagent(const std::vector<Soumission>& classe) {
  const std::size_t n = classe.size();
  std::vector<bool> partagent(n * n, false);
  // Chaque empreinte avec les soumissions où elle paraît, rangées par empreinte.
  std::vector<std::pair<std::uint64_t, std::size_t>> occurrences;
  for (std::size_t k = 0; k < n; ++k) {
    for (const auto& [empreinte, positions] : classe[k].graines.parEmpreinte) {
      occurrences.emplace_back(empreinte, k);
    }
  }
  std::sort(occurrences.begin(), occurrences.end());
  // Pairs not yet marked; at 0 the scan stops early. The count relies on a print being listed once
  // per submission, otherwise a submission would pair with itself.
  std::size_t restantes = n * (n - 1) / 2;
  for (std::size_t debut = 0; debut < occurrences.size() && restantes > 0;) {
    std::size_t fin = debut;
    while (fin < occurrences.size() && occurrences[fin].first == occurrences[debut].first) ++fin;
    for (std::size_t x = debut; x < fin; ++x) {
      for (std::size_t y = x + 1; y < fin; ++y) {
        // The sort puts submissions in rising order within a print, so the smaller index gives the
        // row, as comparerClasse expects. With n = 5, submissions 1 and 3 mark cell 8.
        const std::size_t case_ = occurrences[x].second * n + occurrences[y].second;
        if (!partagent[case_]) {
          partagent[case_] = true;
          --restantes;
        }
      }
    }
    debut = fin;
  }
  return partagent;
}

std::vector<Paire> comparerClasse(const std::vector<Soumission>& classe, unsigned fils,
                                  const std::function<void(std::size_t, std::size_t)>& avancement) {
  std::vector<Paire> paires;
  for (std::size_t a = 0; a < classe.size(); ++a) {
    for (std::size_t b = a + 1; b < classe.size(); ++b) paires.push_back({a, b, {}, {}, 0});
  }
  const std::vector<bool> partagent = pairesQuiPartagent(classe);
  // Chaque fil prend la paire suivante ; chaque résultat a sa place, fixée d'avance.
  std::atomic<std::size_t> suivante{0};
  std::atomic<std::size_t> faites{0};
  const auto travailler = [&] {
    // fetch_add gives each k to one thread only, and `paires` no longer changes size, so threads
    // write to separate elements without a lock.
    for (std::size_t k; (k = suivante.fetch_add(1)) < paires.size();) {
      Paire& p = paires[k];
      const Soumission& a = classe[p.a];
      const Soumission& b = classe[p.b];
      // La matrice n'est pas gardée : deux gros fichiers en feraient des centaines de Mo.
      CumulBlocs score(a.blocs, b.blocs);
      CumulDetection detection;
      for (std::size_t i = 0; i < a.blocs.size(); ++i) {
        for (std::size_t j = 0; j < b.blocs.size(); ++j) {
          const float s = compare(a.blocs[i].ligne, b.blocs[j].ligne);
          score.ajouter(i, j, s);
          // Detection takes every pair of blocks, even those `ajouter` ignores, which agrees with
          // the full product given to scoreDeDetection.
          cumuler(detection, s);
        }
      }
      p.blocs = score.conclure();
      // Without a shared print, `p.flux` keeps its default value and the cost of paving is saved.
      if (partagent[p.a * classe.size() + p.b]) p.flux = scorerFlux(a, b);
      p.detection =
          scoreDeDetection(detection, static_cast<std::int64_t>(a.blocs.size() * b.blocs.size()));
      faites.fetch_add(1, std::memory_order_relaxed);
    }
  };
  // Avec plusieurs fils, le fil appelant ne fait que suivre l'avancement.
  std::vector<std::thread> equipe;
  for (unsigned k = 0; fils > 1 && k < fils; ++k) equipe.emplace_back(travailler);
  if (equipe.empty()) {
    travailler();
  } else {
    // `avancement` is called only from the calling thread. The counter just paces this loop; the
    // join below is what makes the results ready to read.
    while (faites.load() < paires.size()) {
      avancement(faites.load(), paires.size());
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  for (std::thread& t : equipe) t.join();
  avancement(paires.size(), paires.size());
  return paires;
}

void classer(std::vector<Paire>& paires, const std::vector<Soumission>& classe) {
  // At equal flow scores the two names decide; block and detection scores play no part in the
  // order.
  std::stable_sort(paires.begin(), paires.end(), [&](const Paire& x, const Paire& y) {
    if (x.flux.score != y.flux.score) return x.flux.score > y.flux.score;
    const auto cle = [&](const Paire& p) { return std::tie(classe[p.a].nom, classe[p.b].nom); };
    return cle(x) < cle(y);
  });
}

}  // namespace plagiat
