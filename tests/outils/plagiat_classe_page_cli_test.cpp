// Le rapport HTML de plagiat-classe travaillé dans Chromium sans interface, comme un
// enseignant : la vue d'ensemble, un classement rangé et filtré, une paire ouverte au clavier,
// une suite commune qui amène les deux côtés à ses lignes, les groupes, une source en
// Windows-1252, l'impression et un petit écran. La page s'essaie elle-même à l'adresse
// #essai:... (page/essai.js) et écrit ce qu'elle a vu ; les attentes sont ici.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "execution.hpp"
#include "sorties.hpp"

namespace {

// ana.c, ben.c et cleo.c partagent une solution (cleo.c en Windows-1252 : « récupère ») ; ben.c
// a mis main en tête (lignes 12-26) et ses propres fonctions avant est_blanc et compter
// (lignes 115-134), qui sont aux lignes 11-30 et 32-46 d'ana.c. dan.c, eve.c et fred.c sont
// indépendants.
const std::string groupe = std::string(PLAGIAT_FIXTURES) + "/groupe";

class PageCli : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    if (std::system("command -v chromium >/dev/null 2>&1") != 0) {
      if (std::getenv("PLAGIAT_NAVIGATEUR_EXIGE") != nullptr) FAIL() << "chromium introuvable";
      GTEST_SKIP() << "chromium n'est pas installé";
    }
    page = chemin("rapport.html");
    ASSERT_EQ(lancerBinaire(PLAGIAT_BINAIRE_plagiat_classe, {"--html", page, groupe}).statut, 0);
  }
  std::string chromium(const std::string& taille = "1280,900") const {
    return "timeout 120 chromium --headless --no-sandbox --disable-gpu --no-first-run "
           "--user-data-dir='" +
           chemin("profil") + "' --window-size=" + taille + " ";
  }
  // Le DOM de la page ouverte à cette adresse, une fois ses scripts passés.
  std::string dom(const std::string& ancre, const std::string& taille = "1280,900") const {
    const std::string sortie = chemin("dom.html");
    std::remove(sortie.c_str());
    std::system((chromium(taille) + "--dump-dom 'file://" + page + ancre + "' >'" + sortie +
                 "' 2>/dev/null")
                    .c_str());
    return contenu(sortie);
  }
  // Ce que l'essai de la page a vu : "clé = valeur" par ligne.
  static std::string vu(const std::string& d, const std::string& cle) {
    const std::size_t debut = d.find("<pre id=\"essai\">");
    if (debut == std::string::npos) return "(pas d'essai)";
    std::size_t ici = d.find(">" + cle + " = ", debut);
    if (ici != debut + 15) ici = d.find("\n" + cle + " = ", debut);
    if (ici == std::string::npos) return "(absent)";
    const std::size_t v = ici + cle.size() + 4;
    return d.substr(v, d.find_first_of("\n<", v) - v);
  }
  void capture(const std::string& nom, const std::string& ancre,
               const std::string& taille = "1280,900") const {
    const std::string artefacts = PLAGIAT_ARTEFACTS;
    std::system(("mkdir -p '" + artefacts + "'").c_str());
    const std::string fichier = artefacts + "/" + nom;
    std::remove(fichier.c_str());
    std::system((chromium(taille) + "--screenshot='" + fichier + "' 'file://" + page + ancre +
                 "' >/dev/null 2>&1")
                    .c_str());
    struct stat etat {};
    EXPECT_EQ(stat(fichier.c_str(), &etat), 0) << nom;
    EXPECT_GT(etat.st_size, 10000) << nom;
  }
  std::string page;
};

}  // namespace

TEST_F(PageCli, VueDEnsembleRangeeFiltreeEtParcourueAuClavier) {
  const std::string d = dom("#essai:tri=b:filtre=BEN:tuile=1");
  EXPECT_EQ(vu(d, "erreur"), "(absent)");
  // Les trois paires signalées, par rang : ana ~ cleo (100 %), ana ~ ben, ben ~ cleo.
  EXPECT_EQ(vu(d, "classement"), "1,2,3");
  // Selon la soumission B (cleo.c, ben.c, cleo.c), à égalité dans l'ordre du rang ; puis
  // l'ordre inverse, les égalités toujours par rang.
  EXPECT_EQ(vu(d, "rangé"), "2,1,3");
  EXPECT_EQ(vu(d, "rangé, inversé"), "1,3,2");
  // Sans tenir compte des capitales, parmi toutes les paires de la page, les suivantes que le
  // classement ne montre qu'à la demande comprises : les cinq paires de ben.c, par rang.
  EXPECT_EQ(vu(d, "filtré"), "2,3,4,6,8");
  // j, j, ↓ (déjà en bas), k depuis la paire 1 ouverte : la ligne 2, ouverte par Entrée.
  EXPECT_EQ(vu(d, "ligne au clavier"), "2");
  EXPECT_EQ(vu(d, "ouverte au clavier"), "Paire 2 : ana.c ~ ben.c (97,9 %)");
  // À l'ouverture, les deux côtés à la plus longue suite ; puis à la seconde, main.
  EXPECT_EQ(vu(d, "au départ"), "ana.c:11 | ben.c:115");
  EXPECT_EQ(vu(d, "après la suite"), "ana.c:32 | ben.c:12");
  EXPECT_EQ(vu(d, "suivante"), "Paire 3 : ben.c ~ cleo.c (92,3 %)");
  EXPECT_EQ(vu(d, "précédente"), "Paire 2 : ana.c ~ ben.c (97,9 %)");
  EXPECT_EQ(vu(d, "déborde"), "non");

  // Ce qui a été lancé.
  // Le titre nomme la classe et la date du rapport.
  EXPECT_NE(d.find("<title>plagiat-classe : groupe (20"), std::string::npos);
  EXPECT_NE(d.find("<code>plagiat-classe --html " + page + " " + groupe + "</code>"),
            std::string::npos);
  EXPECT_NE(d.find("6 fichiers de 6 soumissions comparées ; aucune soumission écartée."),
            std::string::npos);
  // La répartition : 15 paires, les signalées dans leurs tranches.
  EXPECT_EQ(occurrences(d, "class=\"tranche\""), 20u);
  EXPECT_NE(d.find("title=\"90 à 95 % : 1 paire, dont 1 signalée\""), std::string::npos);
  EXPECT_NE(d.find("title=\"95 à 100 % : 2 paires, dont 2 signalées\""), std::string::npos);
  // Un seul groupe de trois : ses trois paires, toutes signalées, la plus faible à 92,3 %.
  EXPECT_EQ(occurrences(d, "<li class=\"groupe\">"), 1u);
  EXPECT_NE(
      d.find("<span class=\"membres\"><b>ana.c</b>, <b>ben.c</b>, <b>cleo.c</b></span> (3 "
             "soumissions, 3 paires signalées, la plus faible à 92,3 %)<ul><li><a "
             "href=\"#paire-1\">ana.c ~ cleo.c</a> 100,0 %</li><li><a href=\"#paire-2\">ana.c ~ "
             "ben.c</a> 97,9 %</li><li><a href=\"#paire-3\">ben.c ~ cleo.c</a> 92,3 "
             "%</li></ul>"),
      std::string::npos);
  // La carte d'une petite classe, nommée.
  // Le groupe ana, ben, cleo d'abord, puis les autres par nom ; ses trois paires signalées
  // cerclées, chacune deux fois (au-dessus et au-dessous de la diagonale).
  EXPECT_NE(d.find("<th class=\"nom\"><a href=\"#etudiant-5\">6. fred.c</a></th>"),
            std::string::npos);
  EXPECT_EQ(occurrences(d, "class=\"signalee lien\""), 6u);
  capture("page_vue.png", "");
  capture("page_paire.png", "#paire-2", "1280,2600");  // la paire sous la vue d'ensemble
}

// Un seul score dans le classement et l'en-tête d'une paire, avec ce que chaque côté a en
// commun ; les nombres à la française, dans les lignes écrites par la page comme dans celles
// que le script ajoute ; l'élision devant un nom.
TEST_F(PageCli, UnSeulScoreEtNombresALaFrancaise) {
  const std::string d = dom("#essai:filtre=ben:tuile=0");
  EXPECT_EQ(vu(d, "erreur"), "(absent)");
  EXPECT_EQ(d.find("data-tri=\"blocs\""), std::string::npos);
  EXPECT_EQ(d.find("blocs 72"), std::string::npos);
  EXPECT_NE(d.find(">A en commun</th>"), std::string::npos);
  // La ligne de la paire 2, écrite par la page, puis celle de la paire 14, ajoutée par le
  // script pour le filtre : rang, score, chaque côté et ce qu'il a en commun.
  const std::size_t deux = d.find("id=\"rang-2\"");
  ASSERT_NE(deux, std::string::npos);
  EXPECT_NE(d.find("<td>2</td><td class=\"score\">97,9 %</td><td>ana.c</td><td "
                   "class=\"score\">",
                   deux),
            std::string::npos);
  const std::size_t quatorze = d.find("id=\"rang-14\"");
  ASSERT_NE(quatorze, std::string::npos);
  const std::string ligne = d.substr(quatorze, d.find("</tr>", quatorze) - quatorze);
  EXPECT_NE(ligne.find("<td>14</td><td class=\"score\">"), std::string::npos) << ligne;
  EXPECT_NE(ligne.find(" lignes)</td>"), std::string::npos) << ligne;
  EXPECT_EQ(ligne.find('.', ligne.find("<td")), ligne.find(".c</td>")) << ligne;
  // Aucun score à point décimal dans les cellules de scores.
  for (std::size_t k = d.find("<td class=\"score\">"); k != std::string::npos;
       k = d.find("<td class=\"score\">", k + 1)) {
    const std::string cellule = d.substr(k + 18, d.find("</td>", k) - k - 18);
    EXPECT_EQ(cellule.find('.'), std::string::npos) << cellule;
  }
  // L'en-tête de la paire 2 : son seul score, puis ce que chacun a en commun, « d'ana.c ».
  const std::string paire = dom("#paire-2");
  EXPECT_NE(paire.find("href=\"#etudiant-1\">ben.c</a> (97,9 %)</h2><p class=\"en-commun\">En "
                       "commun : "),
            std::string::npos);
  EXPECT_NE(paire.find(" du texte d'ana.c, "), std::string::npos);
  EXPECT_NE(paire.find(" du texte de ben.c.</p>"), std::string::npos);
}

// Les identifiants de la plateforme suivent les noms dans le classement, les lignes que le
// script ajoute et l'en-tête d'une paire.
TEST_F(PageCli, IdentifiantsDeLaPlateforme) {
  const std::string export_ = std::string(PLAGIAT_FIXTURES) + "/faire_export.py";
  ASSERT_EQ(std::system((std::string("'") + PLAGIAT_PYTHON + "' '" + export_ + "' fixture '" +
                         chemin("export.zip") + "' '" + chemin("deplie") + "'")
                            .c_str()),
            0);
  page = chemin("export.html");
  ASSERT_EQ(
      lancerBinaire(PLAGIAT_BINAIRE_plagiat_classe, {"--html", page, chemin("export.zip")}).statut,
      0);
  const std::string d = dom("#essai:filtre=carole");
  EXPECT_NE(d.find("<td>Alice Martin (100231)</td>"), std::string::npos);
  EXPECT_NE(d.find("<td>Carole Lefèvre-Nguyễn (100233)</td>"), std::string::npos);
  EXPECT_NE(dom("#paire-1")
                .find(">Alice Martin (100231)</a> ~ <a href=\"#etudiant-1\">Bob "
                      "Durand (100232)</a> (100,0 %)</h2>"),
            std::string::npos);
}

TEST_F(PageCli, PetitEcranEtWindows1252) {
  EXPECT_EQ(vu(dom("#essai", "500,900"), "déborde"), "non");
  const std::string d = dom("#paire-1");
  EXPECT_NE(d.find("/* récupère la page et compte ses mots */"), std::string::npos);
  EXPECT_EQ(occurrences(d, "<span class=\"note\"> lu comme du Windows-1252"), 1u);  // cleo.c seul
  EXPECT_NE(d.find("<meta name=\"viewport\""), std::string::npos);
}

TEST_F(PageCli, ImpressionDuCodeDesPairesSignalees) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) {
    if (std::getenv("PLAGIAT_NAVIGATEUR_EXIGE") != nullptr) FAIL() << "pdftotext introuvable";
    GTEST_SKIP() << "pdftotext (paquet poppler-utils) n'est pas installé";
  }
  const std::string pdf = chemin("rapport.pdf");
  std::system(
      (chromium() + "--print-to-pdf='" + pdf + "' 'file://" + page + "' >/dev/null 2>&1").c_str());
  ASSERT_EQ(
      std::system(("pdftotext -layout '" + pdf + "' '" + chemin("rapport.txt") + "'").c_str()), 0);
  const std::string texte = contenu(chemin("rapport.txt"));
  // La vue d'ensemble et les groupes d'abord, puis chaque paire signalée avec son code.
  const std::size_t groupes = texte.find("Groupes");
  const std::size_t paire = texte.find("Paire 2 : ana.c ~ ben.c (97,9 %)");
  ASSERT_NE(groupes, std::string::npos);
  ASSERT_NE(paire, std::string::npos);
  EXPECT_LT(groupes, paire);
  EXPECT_NE(texte.find("ana.c:32-46 ~ ben.c:12-26", paire), std::string::npos);
  EXPECT_NE(texte.find("if (en_mot && lg > r.plus_long) r.plus_long = lg;", paire),
            std::string::npos);
  EXPECT_NE(texte.find("Paire 3 : ben.c ~ cleo.c (92,3 %)"), std::string::npos);
}

// Une paire a son adresse : ouverte à #paire-N, la page la montre en haut de la fenêtre, avec le
// retour au classement ; #classement referme la paire.
TEST_F(PageCli, UnePaireASonAdresse) {
  const std::string d = dom("?haut#paire-2");
  EXPECT_EQ(vu(d, "haut"), "0");
  EXPECT_EQ(vu(d, "defilement"), "oui");
  EXPECT_NE(
      dom("#paire-2").find("<a href=\"#classement\" class=\"retour\">↑ retour au classement</a>"),
      std::string::npos);
  EXPECT_EQ(dom("#classement").find("<h2>Paire "), std::string::npos);
}

// Une ligne de code plus large que sa boîte se replie : rien n'est coupé ni caché à droite,
// même sur un petit écran.
TEST_F(PageCli, LignesLonguesRepliees) {
  std::string longue = "int f(int x) {\n  return x";
  for (int k = 0; k < 60; ++k) longue += " + x * " + std::to_string(k);
  longue += ";\n}\nint main(void) {\n  return f(1);\n}\n";
  mkdir(chemin("larges").c_str(), 0755);
  fichier("larges/a.c", longue);
  fichier("larges/b.c", longue);
  fichier("larges/c.c",
          "int main(void) {\n  int x = 3;\n  while (x > 0) { x--; }\n  return x;\n}\n");
  page = chemin("larges.html");
  ASSERT_EQ(
      lancerBinaire(PLAGIAT_BINAIRE_plagiat_classe, {"--html", page, chemin("larges")}).statut, 0);
  for (const char* taille : {"1280,900", "500,900"}) {
    const std::string d = dom("?repli#paire-1", taille);
    EXPECT_EQ(vu(d, "déborde"), "non") << taille;
    // La ligne longue, de chaque côté.
    EXPECT_EQ(vu(d, "repliées"), "2") << taille;
  }
}

// Imprimée depuis son adresse, une paire de deux fichiers de 300 lignes tient en trois pages au
// plus : ce qui la situe (classe, date, outil, les deux étudiants, ses scores) et ses fragments
// communs côte à côte, sans le reste du rapport.
TEST_F(PageCli, ImpressionDUnePaireSeule) {
  if (std::system("command -v pdfinfo >/dev/null 2>&1") != 0) {
    if (std::getenv("PLAGIAT_NAVIGATEUR_EXIGE") != nullptr) FAIL() << "pdfinfo introuvable";
    GTEST_SKIP() << "pdfinfo (paquet poppler-utils) n'est pas installé";
  }
  std::string longue;
  for (int k = 0; k < 60; ++k) {
    const std::string n = std::to_string(k);
    longue += "int f" + n + "(int *t, int n) {\n  int s = " + n +
              ";\n  for (int i = 0; i < n; i++) s += t[i] * " + n + ";\n  return s;\n}\n";
  }
  longue += "int main(void) {\n  return f1(0, 0);\n}\n";
  mkdir(chemin("longues").c_str(), 0755);
  fichier("longues/a.c", longue);
  fichier("longues/b.c", longue);
  fichier("longues/c.c",
          "int main(void) {\n  int x = 3;\n  while (x > 0) { x--; }\n  return x;\n}\n");
  const std::string html = chemin("longues.html");
  ASSERT_EQ(
      lancerBinaire(PLAGIAT_BINAIRE_plagiat_classe, {"--html", html, chemin("longues")}).statut, 0);
  const std::string pdf = chemin("paire.pdf");
  std::system(
      (chromium() + "--print-to-pdf='" + pdf + "' 'file://" + html + "#paire-1' >/dev/null 2>&1")
          .c_str());
  ASSERT_EQ(std::system(("pdfinfo '" + pdf + "' >'" + chemin("info.txt") + "'").c_str()), 0);
  const std::string info = contenu(chemin("info.txt"));
  const std::size_t pages = info.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info;
  EXPECT_LE(std::stoi(info.substr(pages + 6)), 3) << info;
  ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + chemin("paire.txt") + "'").c_str()),
            0);
  const std::string texte = contenu(chemin("paire.txt"));
  EXPECT_NE(texte.find("Paire 1 : a.c ~ b.c (100,0 %)"), std::string::npos)
      << texte.substr(0, 2000);
  for (const char* attendu : {"Classe", "Date", "Outil", "Soumissions", "a.c ~ b.c", "Scores",
                              "signalée", "a.c:1-303 ~ b.c:1-303", "int f59(int *t, int n) {"}) {
    EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
  }
  EXPECT_EQ(texte.find("Classement"), std::string::npos);
  EXPECT_EQ(texte.find("Le code commun des paires signalées"), std::string::npos);
}

// La classe d'exemple du README (exemples/classe, son sujet dans exemples/sujet) : ses deux copies
// sont les deux premières paires, signalées, et la capture de son rapport est celle du README
// (exemples/rapport.png, refaite par ce test dans les artefacts).
TEST_F(PageCli, LaClasseDExempleDuReadme) {
  const std::string racine = PLAGIAT_RACINE;
  const std::string html = chemin("exemple.html");
  const Resultat r =
      lancerBinaire(PLAGIAT_BINAIRE_plagiat_classe, {"--modele", racine + "/exemples/sujet/notes.c",
                                                     "--html", html, racine + "/exemples/classe"});
  ASSERT_EQ(r.statut, 0) << r.erreurs;
  const std::vector<std::string> l = lignes(r.sortie);
  ASSERT_GE(l.size(), 8u);
  EXPECT_EQ(l[0].rfind("12 soumissions, 66 paires ; ", 0), 0u) << l[0];
  // Avec --html, la sortie standard n'a que le bilan : les paires signalées, une ligne
  // chacune, les groupes et le chemin du rapport.
  EXPECT_NE(r.sortie.find("\nLes 2 paires signalées :\n1. 100,0 %  damien.c ~ kevin.c\n2. 100,0 %  "
                          "hugo.c ~ lea.c\n"),
            std::string::npos)
      << r.sortie;
  EXPECT_NE(r.sortie.find("\n1. damien.c, kevin.c (la plus faible de ses paires à 100,0 %)\n"),
            std::string::npos);
  EXPECT_TRUE(r.sortie.ends_with("\nRapport HTML écrit : " + html + "\n")) << r.sortie;
  EXPECT_EQ(r.sortie.find("symboles"), std::string::npos);
  page = html;
  capture("rapport_exemple.png", "", "1280,1000");
}

// Le README commence par ce qu'un enseignant lit : au plus 150 lignes avant la section des
// développeurs, dont les deux premières commandes installent ce que la construction demande
// (la grammaire C se tire par npm, l'archive lit par zstd), puis construisent, lancent
// plagiat-classe sur la classe d'exemple avec --html et lancent les tests.
TEST_F(PageCli, LeReadmeCommenceParLaClasseDExemple) {
  const std::string readme = contenu(std::string(PLAGIAT_RACINE) + "/README.md");
  const std::size_t developpeurs = readme.find("\n## Pour les développeurs\n");
  ASSERT_NE(developpeurs, std::string::npos);
  EXPECT_LE(occurrences(readme.substr(0, developpeurs + 1), "\n"), 150u);
  std::vector<std::string> commandes;
  for (std::size_t k = readme.find("```sh\n"); k < developpeurs && commandes.size() < 2;
       k = readme.find("```sh\n", k + 1)) {
    commandes.push_back(readme.substr(k + 6, readme.find("\n```", k) - k - 6));
  }
  ASSERT_EQ(commandes.size(), 2u);
  for (const char* paquet : {"apt-get update", "cmake", "g++", "libarchive-dev", "libsqlite3-dev",
                             "libzstd-dev", "libtree-sitter-dev", "npm", "chromium"}) {
    EXPECT_NE(commandes[0].find(paquet), std::string::npos) << paquet;
  }
  EXPECT_EQ(commandes[1],
            "cmake -S . -B build && cmake --build build -j && ./build/plagiat-classe --modele "
            "exemples/sujet/notes.c --html rapport.html exemples/classe && ctest --test-dir build "
            "--output-on-failure -j 2");
  EXPECT_NE(readme.find("![Le rapport de la classe d'exemple](exemples/rapport.png)"),
            std::string::npos);
}

// La vue d'un étudiant : ses paires de la page, de la plus forte à la plus faible, chacune vers
// sa vue ; les noms d'une paire y mènent.
TEST_F(PageCli, LaVueDUnEtudiant) {
  const std::string d = dom("#etudiant-1");  // ben.c
  EXPECT_NE(d.find("<h2>Étudiant : ben.c</h2>"), std::string::npos);
  EXPECT_NE(d.find("5 paires de ce rapport, de la plus forte à la plus faible"), std::string::npos);
  const std::size_t deux = d.find("<a href=\"#paire-2\">voir la paire (signalée)</a>");
  const std::size_t trois = d.find("<a href=\"#paire-3\">voir la paire (signalée)</a>");
  const std::size_t quatorze = d.find("<a href=\"#paire-8\">voir la paire</a>");
  ASSERT_NE(deux, std::string::npos);
  ASSERT_NE(trois, std::string::npos);
  ASSERT_NE(quatorze, std::string::npos);
  EXPECT_LT(deux, trois);
  EXPECT_LT(trois, quatorze);
  EXPECT_NE(dom("#paire-2").find("<a href=\"#etudiant-1\">ben.c</a>"), std::string::npos);
}

// Une réécriture (bastien.c d'alix.c : noms, découpage en fonctions, pointeurs, conditions
// inversées ; les messages et les constantes gardés) signalée sans longue suite commune : sa vue
// dit quels signaux la portent, liste ses marques rares partagées et les surligne des deux côtés,
// et met ses fonctions face à face.
TEST_F(PageCli, UneReecritureSeVoitDansLaVueDeLaPaire) {
  page = chemin("reecriture.html");
  const Resultat r = lancerBinaire(PLAGIAT_BINAIRE_plagiat_classe,
                                   {"--html", page, std::string(PLAGIAT_FIXTURES) + "/reecriture"});
  ASSERT_EQ(r.statut, 0) << r.erreurs;
  const std::string d = dom("#paire-1");
  EXPECT_NE(d.find("alix.c</a> ~ <a href=\"#etudiant-1\">bastien.c</a>"), std::string::npos);
  EXPECT_NE(d.find("<h3>Ce qui les rapproche</h3>"), std::string::npos);
  EXPECT_NE(d.find("La paire est portée par les marques rares"), std::string::npos);
  EXPECT_NE(d.find("<code>\"Hiver rude : plus d'un jour sur quatre.\\n\"</code>"),
            std::string::npos);
  // Le message et la constante -0.5, surlignés une fois de chaque côté au moins.
  EXPECT_GE(occurrences(d, "<mark class=\"marque\" title=\"marque rare partagée\">\"Hiver rude"),
            2u);
  EXPECT_GE(occurrences(d, "<mark class=\"marque\" title=\"marque rare partagée\">0.5</mark>"), 2u);
  // Les fonctions face à face : main d'alix.c en face de la fonction de bastien.c qui fait le
  // bilan, et les deux côtés de leur couleur.
  const std::string f = dom("#paire-1-fonctions");
  EXPECT_NE(f.find("<td>main alix.c:5-32</td><td>bilan bastien.c:18-34</td>"), std::string::npos)
      << f.substr(f.find("fonctions"), 2000);
  EXPECT_GT(occurrences(f, "class=\"ligne apparie\""), 40u);
}
