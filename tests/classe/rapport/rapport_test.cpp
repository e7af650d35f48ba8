// Ce que partagent les sorties de plagiat-classe : les paires retenues et l'étendue d'une tuile.
#include "classe/rapport/rapport.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "aides.hpp"
#include "classe/score/signalement.hpp"
#include "soumissions.hpp"

using namespace plagiat;

TEST(Rapport, EtendueDansLeFichierQuiEnTientLePlus) {
  // Une tuile de six symboles : deux à la fin de a.c, quatre au début de b.c.
  Soumission s;
  s.origines = {{0, 1}, {0, 7}, {0, 9}, {1, 4}, {1, 2}, {1, 6}, {1, 3}, {1, 8}};
  const Lignes e = etendue(s, 1, 6);
  EXPECT_EQ(e.fichier, 1u);
  EXPECT_EQ(e.premiere, 2u);
  EXPECT_EQ(e.derniere, 6u);
  // À nombre égal, le premier fichier de la tuile.
  const Lignes egal = etendue(s, 1, 4);
  EXPECT_EQ(egal.fichier, 0u);
  EXPECT_EQ(egal.premiere, 7u);
  EXPECT_EQ(egal.derniere, 9u);
}

TEST(Rapport, PairesRetenuesEtResume) {
  const Classe classe(std::vector<Soumission>(4));
  std::vector<Paire> paires(6);
  const double scores[] = {0.9, 0.5, 0.5, 0.49, 0.1, 0};
  for (std::size_t k = 0; k < paires.size(); ++k) paires[k].score = scores[k];
  const struct {
    double seuil;
    bool tout;
    std::size_t retenues;
    const char* resume;
  } cas[] = {
      {0.5, false, 3, "4 soumissions, 6 paires ; 3 atteignent 50,0 %."},
      {0.95, false, 0, "4 soumissions, 6 paires ; 0 atteint 95,0 %."},
      {0.6, false, 1, "4 soumissions, 6 paires ; 1 atteint 60,0 %."},
      {0, false, 6, "4 soumissions, 6 paires ; 6 atteignent 0,0 %."},
      {0.95, true, 6, "4 soumissions, 6 paires ; toutes sont listées."},
  };
  for (const auto& c : cas) {
    const Rapport r{classe, paires, c.seuil, c.tout};
    EXPECT_EQ(pairesRetenues(r).size(), c.retenues) << c.seuil;
    EXPECT_EQ(resume(r), c.resume) << c.seuil;
  }
  const Rapport une{classe, std::span<const Paire>(paires).first(1), 0.5, false};
  EXPECT_EQ(resume(une), "4 soumissions, 1 paire ; 1 atteint 50,0 %.");
}

// Les nombres que lisent le texte et la page, à la française ; le CSV garde le point.
TEST(Rapport, NombresALaFrancaise) {
  EXPECT_EQ(pourcentLu(0.912), "91,2");
  EXPECT_EQ(pourcentLu(1), "100,0");
  EXPECT_EQ(pourcent(0.912), "91.2");
  const struct {
    std::uint64_t n;
    const char* lu;
  } cas[] = {{0, "0"},
             {999, "999"},
             {1000, "1\u202f000"},
             {4005, "4\u202f005"},
             {1999000, "1\u202f999\u202f000"},
             {12345678, "12\u202f345\u202f678"}};
  for (const auto& c : cas) EXPECT_EQ(nombreLu(c.n), c.lu) << c.n;
}

// Les fichiers mis de côté se comptent à la fin du résumé, après les écartées.
TEST(Rapport, ResumeDesMisDeCote) {
  const Classe classe(std::vector<Soumission>(2));
  std::vector<Paire> paires(1);
  const std::vector<Ecartee> ecartees = {{"zoe", "vide"}};
  const std::vector<MisDeCote> un = {{"alice", "notes.txt", "pas une source C (.c ou .h)"}};
  const std::vector<MisDeCote> deux = {un[0], {"", "../x.c", "chemin"}};
  EXPECT_EQ(resume({classe, paires, 0.5, false, {}, un}),
            "2 soumissions, 1 paire ; 0 atteint 50,0 %. 1 fichier mis de côté.");
  EXPECT_EQ(resume({classe, paires, 0.5, false, ecartees, deux}),
            "2 soumissions, 1 paire ; 0 atteint 50,0 %. 1 soumission écartée : zoe. 2 fichiers "
            "mis de côté.");
}

// Le détail calculé morceau par morceau, sur un ou plusieurs fils : les mêmes octets, quelle que
// soit la taille des morceaux.
TEST(Rapport, MemesOctetsQuelsQueSoientLesMorceauxEtLesFils) {
  std::vector<Soumission> classe;
  for (int k = 0; k < 9; ++k) {
    std::string texte = k % 3 ? trier : principal + trier;
    for (int r = 0; r < k % 4; ++r) {
      texte += "int g" + std::to_string(r) + "(int x) { while (x > 1) { x = x / 2; } return x; }\n";
    }
    classe.push_back(preparer(std::string(1, static_cast<char>('a' + k)), {{"a.c", texte}}));
  }
  std::vector<Paire> paires = comparerClasse(classe, 2, [](std::size_t, std::size_t) {});
  combiner(paires);
  signaler(paires);
  ranger(paires, classe);
  const Classe deLaClasse(copies(classe));
  const auto ecrire = [&](unsigned fils, std::size_t morceau) {
    Rapport r{deLaClasse, paires, std::nullopt, true};
    r.fils = fils;
    r.morceau = morceau;
    std::ostringstream texte, csv, json;
    ecrireTexte(r, texte);
    ecrireCsv(r, csv);
    ecrireJson(r, json);
    return std::vector<std::string>{texte.str(), csv.str(), json.str()};
  };
  const std::vector<std::string> attendu = ecrire(1, 4096);
  EXPECT_NE(attendu[0].find("\n36. "), std::string::npos) << attendu[0];
  for (const auto& [fils, morceau] : {std::pair<unsigned, std::size_t>{8, 1}, {3, 5}, {2, 36}}) {
    EXPECT_EQ(ecrire(fils, morceau), attendu) << fils << " fils, morceaux de " << morceau;
  }
}

// Les graduations de la répartition ne se chevauchent jamais : 1 313 paires dans une tranche,
// et la graduation 1 313 serait sur celle de 1 000.
TEST(Rapport, GraduationsDeLaRepartitionSansChevauchement) {
  for (const std::size_t n :
       {std::size_t{1}, std::size_t{9}, std::size_t{11}, std::size_t{150}, std::size_t{1313}}) {
    const Classe classe(std::vector<Soumission>(2));
    std::vector<Paire> paires(n);
    for (Paire& p : paires) {
      p.a = 0;
      p.b = 1;
      p.score = 0.12;
    }
    std::ostringstream page;
    ecrireHtml({classe, paires, std::nullopt, false}, page);
    const std::string h = page.str();
    const std::size_t debut = h.find("<div class=\"axe-y\">");
    const std::size_t fin = h.find("</div>", debut);
    ASSERT_NE(debut, std::string::npos);
    std::vector<long> hauteurs;
    for (std::size_t k = h.find("bottom:", debut); k < fin; k = h.find("bottom:", k + 1)) {
      hauteurs.push_back(std::stol(h.substr(k + 7)));
    }
    ASSERT_FALSE(hauteurs.empty()) << n;
    for (std::size_t k = 1; k < hauteurs.size(); ++k) {
      EXPECT_GE(hauteurs[k] - hauteurs[k - 1], 14) << n << " : graduation " << k;
    }
  }
}
