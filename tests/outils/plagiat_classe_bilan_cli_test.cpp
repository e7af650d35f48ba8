// Ce que plagiat-classe dit sur le terminal quand les rapports vont dans des fichiers : le bilan
// sur la sortie standard, les fichiers courants d'un export résumés sur l'erreur standard ; et
// ce que les sorties texte disent à l'enseignant : nombres à la française, --seuil en
// pourcentage, le modèle rendu tel quel, le conseil de --modele, les chemins écrits sans "//".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conteneurs.hpp"
#include "execution.hpp"
#include "sorties.hpp"

namespace {

const std::string racine = PLAGIAT_RACINE;
const std::string exemples = racine + "/exemples/classe";

class BilanCli : public DossierTemporaire {
 protected:
  Resultat lancer(const std::vector<std::string>& arguments) const {
    return lancerBinaire(PLAGIAT_BINAIRE_plagiat_classe, arguments);
  }
  // L'export d'un devoir comme le donne une plateforme : les douze élèves de la classe
  // d'exemple et cinq qui ont rendu la solution de damien.c (sept copies en tout avec kevin.c),
  // chacun avec son texte en ligne, un sur deux avec un PDF ; Yves a rendu un main.cpp avec
  // son tp.c, Zoé seulement un TP.C.
  std::string faireExport() const {
    std::vector<essai::Membre> membres;
    std::vector<std::string> noms;
    for (const auto& e : std::filesystem::directory_iterator(exemples)) {
      noms.push_back(e.path().filename().string());
    }
    std::sort(noms.begin(), noms.end());
    const std::string damien = contenu(exemples + "/damien.c");
    std::vector<std::pair<std::string, std::string>> eleves;
    for (const std::string& n : noms)
      eleves.emplace_back(n.substr(0, n.size() - 2), contenu(exemples + "/" + n));
    for (const char* n : {"Odile", "Paul", "Quentin", "Rose", "Sacha"})
      eleves.emplace_back(n, damien);
    int id = 500;
    for (std::size_t k = 0; k < eleves.size(); ++k) {
      const std::string prefixe =
          eleves[k].first + "_" + std::to_string(++id) + "_assignsubmission_";
      membres.push_back({prefixe + "file_/tp.c", eleves[k].second});
      membres.push_back({prefixe + "onlinetext_/onlinetext.html", "<p>Bonjour</p>"});
      if (k % 2 == 0) membres.push_back({prefixe + "file_/compte-rendu.pdf", "%PDF-1.4"});
    }
    membres.push_back({"Yves_601_assignsubmission_file_/tp.c", contenu(exemples + "/ines.c")});
    membres.push_back({"Yves_601_assignsubmission_file_/main.cpp", "int main() {}\n"});
    membres.push_back({"Zoé_602_assignsubmission_file_/TP.C", damien});
    return fichier("devoir.zip", essai::archive("zip", membres));
  }
};

}  // namespace

// Avec --html et --csv, la sortie standard n'a que le bilan : le résumé, les dix premières
// paires signalées, les groupes, la soumission écartée et le fichier inhabituel, où sont les
// rapports ; l'erreur standard résume en une ligne chaque genre de fichier courant.
TEST_F(BilanCli, BilanEtFichiersCourantsResumes) {
  const std::string devoir = faireExport();
  const std::string page = chemin("rapport.html"), csv = chemin("paires.csv");
  const Resultat r = lancer({"--html", page, "--csv", csv, devoir});
  ASSERT_EQ(r.statut, 0) << r.erreurs;
  const std::vector<std::string> l = lignes(r.sortie);
  ASSERT_GE(l.size(), 3u) << r.sortie;
  // 18 soumissions (Zoé écartée), 153 paires ; les sept copies de damien.c font 21 paires.
  EXPECT_EQ(l[0].rfind("18 soumissions, 153 paires ; ", 0), 0u) << l[0];
  EXPECT_NE(l[0].find(" 1 soumission écartée : Zoé. 27 fichiers mis de côté."), std::string::npos)
      << l[0];
  const std::size_t titre = r.sortie.find("\nLes 10 premières des ");
  ASSERT_NE(titre, std::string::npos) << r.sortie;
  // Dix paires, une ligne chacune, avec les identifiants de la plateforme.
  std::size_t paires = 0;
  for (const std::string& x : l) paires += x.find(" %  ") != std::string::npos ? 1 : 0;
  EXPECT_EQ(paires, 10u) << r.sortie;
  EXPECT_NE(r.sortie.find("\n2. 100,0 %  Odile (513) ~ Paul (514)\n"), std::string::npos)
      << r.sortie;
  EXPECT_NE(r.sortie.find(" groupes de soumissions dont chaque paire est signalée :\n1. "),
            std::string::npos);
  EXPECT_NE(r.sortie.find("\nSoumission écartée : Zoé (aucun fichier .c ni .h (mis de côté : "
                          "TP.C))\nMis de côté dans Yves : main.cpp (pas une source C (.c ou "
                          ".h))\n"),
            std::string::npos)
      << r.sortie;
  EXPECT_TRUE(
      r.sortie.ends_with("\nRapport HTML écrit : " + page + "\nRapport CSV écrit : " + csv + "\n"))
      << r.sortie;
  // Six tp.c identiques sont des copies, pas un fichier distribué : aucun conseil de --modele.
  EXPECT_EQ(r.sortie.find("--modele"), std::string::npos);
  // Ni les preuves du classement, ni les fichiers courants.
  EXPECT_EQ(r.sortie.find("symboles"), std::string::npos);
  EXPECT_EQ(r.sortie.find("onlinetext"), std::string::npos);
  EXPECT_EQ(r.sortie.find("pdf"), std::string::npos);
  // Sur l'erreur standard : une ligne par genre courant, une pour ce qui ressemble à une source,
  // une pour la soumission écartée.
  EXPECT_EQ(r.erreurs,
            "plagiat-classe : mis de côté dans Yves : main.cpp (pas une source C (.c ou .h))\n"
            "plagiat-classe : soumission écartée : Zoé (aucun fichier .c ni .h (mis de côté : "
            "TP.C))\n"
            "plagiat-classe : mis de côté : 17 textes en ligne, dans 17 soumissions (la liste "
            "est dans le rapport HTML et le JSON)\n"
            "plagiat-classe : mis de côté : 9 PDF, dans 9 soumissions (la liste est dans le "
            "rapport HTML et le JSON)\n");
  // Le CSV écrit dans le fichier est celui de --format csv ; --format remet le classement sur
  // la sortie standard.
  const Resultat format = lancer({"--format", "csv", devoir});
  EXPECT_EQ(contenu(csv), format.sortie);
  const Resultat texte = lancer({"--html", page, "--format", "texte", devoir});
  EXPECT_EQ(texte.sortie, lancer({devoir}).sortie);
  EXPECT_NE(texte.sortie.find(" symboles\n"), std::string::npos);
}

// --csv et --json écrivent dans un fichier comme --html : ils remplacent leurs propres rapports,
// refusent, avant tout travail, un fichier qui n'en est pas un (sauf --force) ou le chemin d'un
// autre rapport de la même commande.
TEST_F(BilanCli, RapportsCsvEtJsonDansDesFichiers) {
  const std::string classe = exemples;
  const std::string csv = chemin("paires.csv"), json = chemin("paires.json");
  ASSERT_EQ(lancer({"--csv", csv, "--json", json, classe}).statut, 0);
  EXPECT_EQ(contenu(json), lancer({"--format", "json", classe}).sortie);
  // Un second lancement remplace ses rapports.
  const Resultat encore = lancer({"--csv", csv, "--json", json, classe});
  EXPECT_EQ(encore.statut, 0) << encore.erreurs;
  EXPECT_TRUE(encore.sortie.ends_with("Rapport CSV écrit : " + csv +
                                      "\nRapport JSON écrit : " + json + "\n"));
  const std::string document = fichier("notes.csv", "nom,note\nalice,12\n");
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } refus[] = {
      {{"--csv", document, classe}, "remplacerait un fichier qui n'est pas un rapport"},
      {{"--json", document, classe}, "remplacerait un fichier qui n'est pas un rapport"},
      {{"--html", csv, "--csv", csv, classe}, "serait écrit sur un autre rapport"},
      {{"--csv", classe + "/anais.c", classe}, "serait écrit sur une entrée"},
  };
  for (const auto& c : refus) {
    const Resultat r = lancer(c.arguments);
    EXPECT_EQ(r.statut, 2) << c.message;
    EXPECT_NE(r.erreurs.find(c.message), std::string::npos) << r.erreurs;
    EXPECT_EQ(r.sortie, "");
  }
  EXPECT_EQ(contenu(document), "nom,note\nalice,12\n");
  EXPECT_EQ(lancer({"--force", "--csv", document, classe}).statut, 0);
  EXPECT_EQ(contenu(document).rfind("rang,score,", 0), 0u);
  // Une analyse arrêtée faute de deux soumissions écrit quand même son document JSON, qui dit
  // pourquoi, dans le fichier comme sur la sortie standard.
  const Resultat seule = lancer({"--json", json, classe + "/anais.c"});
  EXPECT_EQ(seule.statut, 1);
  EXPECT_EQ(contenu(json).rfind("{\"erreur\":\"il faut au moins deux soumissions lisibles", 0), 0u)
      << contenu(json);
}

// --seuil en pourcentage, écrit comme on l'écrit ; de 0 à 1, comme avant.
TEST_F(BilanCli, SeuilEnPourcentage) {
  const struct {
    const char* seuil;
    const char* resume;
  } cas[] = {
      {"80", "12 soumissions, 66 paires ; 2 atteignent 80,0 %."},
      {"80 %", "12 soumissions, 66 paires ; 2 atteignent 80,0 %."},
      {"80%", "12 soumissions, 66 paires ; 2 atteignent 80,0 %."},
      {"80\u202f%", "12 soumissions, 66 paires ; 2 atteignent 80,0 %."},
      {"0.8", "12 soumissions, 66 paires ; 2 atteignent 80,0 %."},
      {"0,8", "12 soumissions, 66 paires ; 2 atteignent 80,0 %."},
      {"91,5", "12 soumissions, 66 paires ; 2 atteignent 91,5 %."},
      // 1 est 100 %, comme avant ; 1 % s'écrit avec son signe.
      {"1", "12 soumissions, 66 paires ; 1 atteint 100,0 %."},
      {"100", "12 soumissions, 66 paires ; 1 atteint 100,0 %."},
      {"1 %", "12 soumissions, 66 paires ; 66 atteignent 1,0 %."},
      {"0", "12 soumissions, 66 paires ; 66 atteignent 0,0 %."},
  };
  for (const auto& c : cas) {
    const Resultat r = lancer({"--seuil", c.seuil, exemples});
    ASSERT_EQ(r.statut, 0) << c.seuil << r.erreurs;
    EXPECT_EQ(lignes(r.sortie)[0], c.resume) << c.seuil;
  }
}

// Un élève qui a rendu le modèle sans le changer est nommé sur sa ligne, hors de la liste des
// parts retirées ; un fichier distribué que beaucoup ont tel quel, et qui fait une paire
// signalée, fait conseiller --modele, et plus une fois donné.
TEST_F(BilanCli, ModeleRenduEtConseilDuModele) {
  const std::string sujet = racine + "/exemples/sujet/notes.c";
  std::filesystem::copy(exemples, chemin("classe"));
  std::filesystem::copy_file(sujet, chemin("classe/zoe.c"));
  const Resultat r = lancer({"--modele", sujet, chemin("classe")});
  ASSERT_EQ(r.statut, 0) << r.erreurs;
  EXPECT_NE(r.sortie.find("\nzoe.c a rendu le modèle sans le changer.\n"), std::string::npos)
      << r.sortie.substr(0, 1000);
  const Resultat page = lancer({"--modele", sujet, "--html", chemin("r.html"), chemin("classe")});
  EXPECT_NE(page.sortie.find("\nzoe.c a rendu le modèle sans le changer.\n"), std::string::npos);
  EXPECT_NE(contenu(chemin("r.html"))
                .find("<p class=\"modele-rendu\">zoe.c a rendu le modèle sans le changer.</p>"),
            std::string::npos);

  // Six élèves, chacun son main, et le même outils.c distribué : leurs paires sont hautes.
  const std::string outils = contenu(sujet);
  for (const std::string m : {"anais", "chloe", "farid", "ines", "jules", "elodie"}) {
    std::filesystem::create_directories(chemin("tp/" + m));
    fichier("tp/" + m + "/outils.c", outils);
    std::filesystem::copy_file(exemples + "/" + m + ".c", chemin("tp/" + m + "/main.c"));
  }
  const Resultat sans = lancer({"--tout", chemin("tp")});
  ASSERT_EQ(sans.statut, 0) << sans.erreurs;
  EXPECT_NE(sans.sortie.find("\nLe fichier outils.c est le même dans 6 soumissions et dans les "
                             "deux côtés de 15 paires listées : s'il a été distribué avec le "
                             "sujet, le donner avec --modele l'ôte des scores.\n"),
            std::string::npos)
      << sans.sortie.substr(0, 600);
  const Resultat avec = lancer({"--tout", "--modele", sujet, chemin("tp")});
  EXPECT_EQ(avec.sortie.find("--modele"), std::string::npos) << avec.sortie.substr(0, 600);
}

// Une classe donnée par "relus//" : les chemins sur l'erreur standard s'écrivent sans "//".
TEST_F(BilanCli, CheminsSansDoubleBarre) {
  std::filesystem::create_directories(chemin("relus/Adam Olivier"));
  std::filesystem::copy(exemples + "/anais.c", chemin("relus/anais.c"));
  std::filesystem::copy(exemples + "/hugo.c", chemin("relus/hugo.c"));
  ASSERT_EQ(symlink("absent.c", chemin("relus/Adam Olivier/tideman.c").c_str()), 0);
  const Resultat r = lancer({chemin("relus") + "//"});
  EXPECT_EQ(r.statut, 0);
  EXPECT_NE(r.erreurs.find("pas un fichier ordinaire : " + chemin("relus/Adam Olivier/tideman.c")),
            std::string::npos)
      << r.erreurs;
  EXPECT_EQ(r.erreurs.find("//"), std::string::npos) << r.erreurs;
}
