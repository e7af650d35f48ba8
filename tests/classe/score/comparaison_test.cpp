// Toutes les paires d'une classe, et leur rang.
#include "classe/score/comparaison.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <new>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "aides.hpp"
#include "soumissions.hpp"

using namespace plagiat;

TEST(Comparaison, ResultatIndependantDesFils) {
  std::vector<Soumission> classe;
  for (int k = 0; k < 6; ++k) {
    std::string texte = k % 2 ? trier : principal;
    for (int r = 0; r < k; ++r) {
      texte += "void f";
      texte += std::to_string(r) + "() { if (x) { y = 1; } }\n";
    }
    classe.push_back(preparer(std::string(1, static_cast<char>('a' + k)), {{"a.c", texte}}));
  }
  const auto resume = [&](unsigned fils) {
    std::vector<Paire> paires = comparerClasse(classe, fils, [](std::size_t, std::size_t) {});
    ranger(paires, classe);
    const std::vector<Detail> details = detailler(Classe(copies(classe)), paires, fils);
    std::vector<std::tuple<std::size_t, std::size_t, double, double, float>> r;
    for (std::size_t k = 0; k < paires.size(); ++k) {
      r.emplace_back(paires[k].a, paires[k].b, paires[k].score, details[k].blocs.score,
                     details[k].detection);
    }
    return r;
  };
  const auto seul = resume(1);
  EXPECT_EQ(seul.size(), 15u);
  EXPECT_EQ(resume(4), seul);
  for (std::size_t k = 1; k < seul.size(); ++k) {
    EXPECT_GE(std::get<2>(seul[k - 1]), std::get<2>(seul[k]));
  }
}

TEST(Comparaison, RangerSurPlusieursFilsDonneLeMemeOrdre) {
  // Assez de paires pour plusieurs tranches ; des scores qui se répètent et des noms égaux, que
  // les indices départagent.
  std::vector<Soumission> classe(900);
  for (std::size_t k = 0; k < classe.size(); ++k) classe[k].nom = "s" + std::to_string(k % 300);
  std::vector<Paire> paires;
  std::minstd_rand alea(3);
  for (std::uint32_t a = 0; a < classe.size(); ++a) {
    for (std::uint32_t b = a + 1; b < classe.size(); ++b) {
      paires.push_back({a, b, static_cast<double>(alea() % 50) / 50});
    }
  }
  std::shuffle(paires.begin(), paires.end(), alea);
  std::vector<Paire> seul = paires;
  ranger(seul, classe, 1);
  for (const unsigned fils : {2u, 7u, 16u}) {
    std::vector<Paire> plusieurs = paires;
    ranger(plusieurs, classe, fils);
    ASSERT_EQ(plusieurs.size(), seul.size());
    for (std::size_t k = 0; k < seul.size(); ++k) {
      ASSERT_TRUE(plusieurs[k].a == seul[k].a && plusieurs[k].b == seul[k].b) << fils << " " << k;
    }
  }
  for (std::size_t k = 1; k < seul.size(); ++k) {
    ASSERT_GE(seul[k - 1].score, seul[k].score);
    if (seul[k - 1].score == seul[k].score) {
      ASSERT_LE(classe[seul[k - 1].a].nom, classe[seul[k].a].nom);
    }
  }
}

TEST(Comparaison, SansKGrammeCommunLeScoreEstNul) {
  // a et c ont une suite de longueurMin symboles en commun ; b n'a rien de commun avec elles, d
  // est trop court pour un k-gramme.
  const auto commune = suite(1, longueurMin);
  const std::vector<std::vector<std::uint32_t>> flux = {
      suite(100, 5) + commune, suite(200, 30), commune + suite(300, 2), suite(1, longueurMin - 1)};
  std::vector<Soumission> classe(flux.size());
  for (std::size_t k = 0; k < flux.size(); ++k) {
    classe[k].nom = std::string(1, static_cast<char>('a' + k));
    classe[k].flux = flux[k];
    classe[k].index = indexer(classe[k].flux);
  }
  for (const Paire& p : comparerClasse(classe, 2, [](std::size_t, std::size_t) {})) {
    EXPECT_EQ(p.score > 0, p.a == 0 && p.b == 2) << p.a << " " << p.b;
    EXPECT_FALSE(p.bornee);
  }
}

TEST(Comparaison, HachagesExactsSeulementSansCollision) {
  const auto preparees = [](std::vector<std::vector<std::uint32_t>> flux) {
    std::vector<Soumission> classe(flux.size());
    for (std::size_t k = 0; k < flux.size(); ++k) {
      classe[k].flux = std::move(flux[k]);
      classe[k].index = indexer(classe[k].flux);
    }
    return classe;
  };
  std::vector<Soumission> classe = preparees({suite(1, 20), suite(5, 20), suite(100, 12), {}});
  EXPECT_TRUE(hachagesExacts(classe));
  // Un hachage donné à un autre k-gramme : deux k-grammes différents le partagent.
  std::vector<Soumission> confondue = copies(classe);
  confondue[2].index.distinctes[0] = classe[0].index.distinctes[0];
  EXPECT_FALSE(hachagesExacts(confondue));
  // Deux k-grammes d'une même soumission sous un même hachage.
  std::vector<Soumission> melee = copies(classe);
  melee[1].index.uniformes[0] = false;
  EXPECT_FALSE(hachagesExacts(melee));
}

// La mémoire qui manque dans un fil de calcul ressort de comparerClasse, au lieu de terminer
// le processus : dans un processus fils dont l'espace d'adressage ne laisse aux paires que
// quelques dizaines de Mo.
TEST(Comparaison, MemoireQuiManqueDansUnFil) {
#ifdef PLAGIAT_SANITISE
  GTEST_SKIP() << "les sanitizers réservent un grand espace d'adressage";
#endif
  // Des instructions tirées au hasard parmi quelques-unes : chaque k-gramme revient souvent,
  // le pavage d'un texte avec lui-même essaie beaucoup de candidates.
  const char* instructions[] = {"x = x + 1; ", "if (x > y) { y = x; } ", "while (n--) t += n; ",
                                "f(x, y); ", "return x; "};
  std::string texte = "int f(int x, int y, int n, int t) {\n";
  std::uint32_t alea = 7;
  for (int k = 0; k < 200000; ++k) {
    alea = alea * 1103515245u + 12345u;
    texte += instructions[(alea >> 16) % 5];
  }
  texte += "}\n";
  const std::vector<Soumission> classe =
      soumissions(preparer("a", {{"a.c", texte}}), preparer("b", {{"b.c", texte}}));
  const pid_t pid = fork();
  if (pid == 0) {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t marge = rlim_t{96} << 20;  // les piles des fils et un peu de tas
    const rlimit limite{static_cast<rlim_t>(pages) * 4096 + marge, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limite);
    try {
      comparerClasse(classe, 4, [](std::size_t, std::size_t) {});
    } catch (const std::bad_alloc&) {
      _exit(42);
    } catch (...) {
      _exit(43);
    }
    _exit(0);
  }
  int etat = 0;
  waitpid(pid, &etat, 0);
  ASSERT_TRUE(WIFEXITED(etat)) << "le fils s'est terminé par le signal " << WTERMSIG(etat);
  EXPECT_EQ(WEXITSTATUS(etat), 42);
}

// Le détail d'une paire, calculé après coup, a le score que comparerClasse lui a donné, les
// tuiles de son pavage et les appariements de la matrice de ses blocs.
TEST(Comparaison, DetaillerApresCoup) {
  std::vector<Soumission> classe;
  for (int k = 0; k < 7; ++k) {
    std::string texte = k % 2 ? trier : principal + trier;
    for (int r = 0; r < k; ++r)
      texte += "int g" + std::to_string(r) + "(int x) { return x * 2; }\n";
    classe.push_back(preparer(std::string(1, static_cast<char>('a' + k)), {{"a.c", texte}}));
  }
  const std::vector<Paire> paires = comparerClasse(classe, 3, [](std::size_t, std::size_t) {});
  const std::vector<Detail> details =
      detailler(Classe(copies(classe)), std::span(paires).subspan(2, 9), 4);
  ASSERT_EQ(details.size(), 9u);
  bool uneTuile = false;
  for (std::size_t k = 0; k < details.size(); ++k) {
    const Paire& p = paires[k + 2];
    const Detail& d = details[k];
    EXPECT_EQ(d.flux.score, p.score) << k;
    const ScoreFlux flux = scorerFlux(classe[p.a], classe[p.b]);
    ASSERT_EQ(d.flux.tuiles.size(), flux.tuiles.size()) << k;
    for (std::size_t m = 0; m < flux.tuiles.size(); ++m) {
      EXPECT_EQ(d.flux.tuiles[m].debutA, flux.tuiles[m].debutA);
      EXPECT_EQ(d.flux.tuiles[m].debutB, flux.tuiles[m].debutB);
    }
    uneTuile = uneTuile || !flux.tuiles.empty();
    const ScoreBlocs blocs = scorerBlocs(similitudes(classe[p.a].blocs, classe[p.b].blocs),
                                         classe[p.a].blocs, classe[p.b].blocs);
    EXPECT_EQ(d.blocs.score, blocs.score) << k;
    ASSERT_EQ(d.blocs.appariements.size(), blocs.appariements.size()) << k;
    for (std::size_t m = 0; m < blocs.appariements.size(); ++m) {
      EXPECT_EQ(d.blocs.appariements[m].blocA, blocs.appariements[m].blocA);
      EXPECT_EQ(d.blocs.appariements[m].blocB, blocs.appariements[m].blocB);
    }
  }
  EXPECT_TRUE(uneTuile);
}

// Avec une archive : les soumissions de la classe deux à deux, et celles de l'archive dans les
// seules paires demandées ; jamais deux soumissions de l'archive ensemble.
TEST(Comparaison, AvecUneArchiveSeulesLesPairesDemandees) {
  std::vector<Soumission> classe;
  for (int k = 0; k < 6; ++k) {
    classe.push_back(preparer(std::string(1, static_cast<char>('a' + k)), {{"a.c", trier}}));
  }
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> enPlus = {{0, 3}, {2, 3}, {1, 5}};
  const std::vector<Paire> paires = comparerClasse(
      classe, 2, [](std::size_t, std::size_t) {}, 3, enPlus);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> vues;
  for (const Paire& p : paires) {
    vues.emplace_back(p.a, p.b);
    EXPECT_DOUBLE_EQ(p.score, 1.0) << p.a << " " << p.b;  // toutes le même programme
  }
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> attendues = {{0, 1}, {0, 2}, {1, 2},
                                                                          {0, 3}, {2, 3}, {1, 5}};
  EXPECT_EQ(vues, attendues);
}

// Le pavage glouton dépend de l'ordre de ses deux flux : une paire avec une soumission
// d'archive se compare dans l'ordre de leurs noms, comme dans une seule classe, et son détail
// se rend du côté de la classe puis de l'archive.
TEST(Comparaison, PaireAvecUneArchiveDansLOrdreDesNoms) {
  std::minstd_rand alea(5);
  for (int essai = 0; essai < 500; ++essai) {
    // Surtout des 0 : un k-gramme fréquent, dont les occurrences essayées dépendent du côté.
    const auto tirer = [&] {
      std::vector<std::uint32_t> f(100 + alea() % 200);
      for (std::uint32_t& s : f) s = alea() % 8 == 0 ? static_cast<std::uint32_t>(alea() % 3) : 0;
      return f;
    };
    std::vector<Soumission> classe(2);
    classe[0].nom = "zoe";
    classe[1].nom = "bob";
    classe[1].etiquette = "2025";
    for (Soumission& s : classe) {
      s.flux = tirer();
      s.index = indexer(s.flux);
    }
    const double droit = scorerFlux(classe[0], classe[1]).score;
    const double rebours = scorerFlux(classe[1], classe[0]).score;
    if (droit == rebours) continue;
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> enPlus = {{0, 1}};
    const std::vector<Paire> paires = comparerClasse(
        classe, 1, [](std::size_t, std::size_t) {}, 1, enPlus);
    ASSERT_EQ(paires.size(), 1u);
    EXPECT_EQ(paires[0].score, rebours);
    Classe avecLAnnee(copies(classe));
    avecLAnnee.deLaClasse = 1;
    const Detail d = detailler(avecLAnnee, paires[0]);
    const ScoreFlux attendu = scorerFlux(classe[1], classe[0]);
    EXPECT_EQ(d.flux.score, rebours);
    EXPECT_EQ(d.flux.couvertureA, attendu.couvertureB);
    ASSERT_EQ(d.flux.tuiles.size(), attendu.tuiles.size());
    for (std::size_t t = 0; t < attendu.tuiles.size(); ++t) {
      EXPECT_EQ(d.flux.tuiles[t].debutA, attendu.tuiles[t].debutB);
      EXPECT_EQ(d.flux.tuiles[t].debutB, attendu.tuiles[t].debutA);
    }
    return;
  }
  FAIL() << "aucune paire dont le pavage dépende de l'ordre";
}
