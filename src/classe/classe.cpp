#include "classe.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "detection.hpp"

namespace plagiat {

namespace {

// Les blocs d'un fichier, avec les lignes de leurs accolades : la première ouvrante de la
// ligne de la table, et la fermante qui la termine.
void ajouterBlocs(Soumission& s, std::size_t fichier, const std::vector<std::uint64_t>& lignes) {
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

// Part de couverture de chaque bloc de `de` par son meilleur bloc de `vers` ; `transpose`
// dit si les blocs de `de` sont les colonnes de la matrice.
struct Couverture {
  double valeur = 0;
  std::vector<Appariement> termes;
};

Couverture couvrir(const Matrice& m, std::span<const Bloc> de, std::span<const Bloc> vers,
                   bool transpose) {
  Couverture c;
  double total = 0;
  double couvert = 0;
  for (std::size_t x = 0; x < de.size(); ++x) {
    if (!de[x].compte) continue;
    float meilleur = 0;
    std::size_t y = 0;
    for (std::size_t k = 0; k < vers.size(); ++k) {
      if (!vers[k].compte) continue;
      const float s = transpose ? m(k, x) : m(x, k);
      if (s > meilleur) {
        meilleur = s;
        y = k;
      }
    }
    const auto longueur = static_cast<double>(de[x].longueur);
    total += longueur;
    couvert += longueur * meilleur;
    if (meilleur > 0) {
      c.termes.push_back({transpose ? y : x, transpose ? x : y, meilleur, longueur * meilleur});
    }
  }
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
    SqueletteSitue situe = squeletteSitue(texte);
    s.fichiers.push_back(
        {std::move(nomFichier), std::move(texte), tableau(std::move(situe.jetons))});
    ajouterBlocs(s, s.fichiers.size() - 1, situe.lignes);
  }
  return s;
}

void exclureModele(Soumission& s, std::span<const Bloc> modele) {
  for (Bloc& b : s.blocs) {
    for (const Bloc& m : modele) {
      if (static_cast<double>(compare(b.ligne, m.ligne)) >= 0.85) {
        b.compte = false;
        break;
      }
    }
  }
}

Matrice similitudes(std::span<const Bloc> a, std::span<const Bloc> b) {
  Matrice m{a.size(), b.size(), {}};
  m.valeurs.reserve(a.size() * b.size());
  for (const Bloc& x : a) {
    for (const Bloc& y : b) m.valeurs.push_back(compare(x.ligne, y.ligne));
  }
  return m;
}

Score scorer(const Matrice& m, std::span<const Bloc> a, std::span<const Bloc> b) {
  Couverture ab = couvrir(m, a, b, false);
  Couverture ba = couvrir(m, b, a, true);
  Score s;
  s.couvertureAB = ab.valeur;
  s.couvertureBA = ba.valeur;
  s.score = std::min(ab.valeur, ba.valeur);
  std::vector<Appariement>& termes = ab.valeur <= ba.valeur ? ab.termes : ba.termes;
  std::stable_sort(termes.begin(), termes.end(),
                   [](const Appariement& x, const Appariement& y) { return x.poids > y.poids; });
  if (termes.size() > appariementsGardes) termes.resize(appariementsGardes);
  s.appariements = std::move(termes);
  return s;
}

std::vector<Paire> comparerClasse(const std::vector<Soumission>& classe, unsigned fils,
                                  const std::function<void(std::size_t, std::size_t)>& avancement) {
  std::vector<Paire> paires;
  for (std::size_t a = 0; a < classe.size(); ++a) {
    for (std::size_t b = a + 1; b < classe.size(); ++b) paires.push_back({a, b, {}, 0});
  }
  // Chaque fil prend la paire suivante ; chaque résultat a sa place, fixée d'avance.
  std::atomic<std::size_t> suivante{0};
  std::atomic<std::size_t> faites{0};
  const auto travailler = [&] {
    for (std::size_t k; (k = suivante.fetch_add(1)) < paires.size();) {
      Paire& p = paires[k];
      const Soumission& a = classe[p.a];
      const Soumission& b = classe[p.b];
      const Matrice m = similitudes(a.blocs, b.blocs);
      p.score = scorer(m, a.blocs, b.blocs);
      CumulDetection cumul;
      for (const float s : m.valeurs) cumuler(cumul, s);
      p.detection = scoreDeDetection(cumul, static_cast<std::int64_t>(m.lignes * m.colonnes));
      faites.fetch_add(1, std::memory_order_relaxed);
    }
  };
  // Avec plusieurs fils, le fil appelant ne fait que suivre l'avancement.
  std::vector<std::thread> equipe;
  for (unsigned k = 0; fils > 1 && k < fils; ++k) equipe.emplace_back(travailler);
  if (equipe.empty()) {
    travailler();
  } else {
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
  std::stable_sort(paires.begin(), paires.end(), [&](const Paire& x, const Paire& y) {
    if (x.score.score != y.score.score) return x.score.score > y.score.score;
    const auto cle = [&](const Paire& p) { return std::tie(classe[p.a].nom, classe[p.b].nom); };
    return cle(x) < cle(y);
  });
}

}  // namespace plagiat
