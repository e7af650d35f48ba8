// Le score de plagiat-classe sur de petites classes faites à la main : le modèle retiré du flux,
// les paires signalées, le verdict de plagiat hors du texte et de la page.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "execution.hpp"
#include "sorties.hpp"

namespace {

class ScoreCli : public DossierTemporaire {
 protected:
  Resultat lancer(const std::vector<std::string>& arguments) const {
    return lancerBinaire(PLAGIAT_BINAIRE_plagiat_classe, arguments);
  }
};

// Le code distribué : une lecture de tableau et un main qui l'appelle.
const std::string modele =
    "#include <stdio.h>\n"
    "int lire(int *t, int n) {\n"
    "  for (int i = 0; i < n; i++) {\n"
    "    if (scanf(\"%d\", &t[i]) != 1) return 0;\n"
    "  }\n"
    "  return 1;\n"
    "}\n"
    "int main(void) {\n"
    "  int t[100];\n"
    "  if (!lire(t, 100)) return 1;\n"
    "  printf(\"%d\\n\", calcul(t, 100));\n"
    "  return 0;\n"
    "}\n";

// Trois calculs écrits séparément.
const std::string somme =
    "int calcul(int *t, int n) {\n"
    "  int s = 0;\n"
    "  for (int i = 0; i < n; i++) {\n"
    "    if (t[i] > 0) s += t[i];\n"
    "  }\n"
    "  return s;\n"
    "}\n";
const std::string maximum =
    "int calcul(int *v, int taille) {\n"
    "  int m = v[0], k = 1;\n"
    "  while (k < taille) {\n"
    "    m = v[k] > m ? v[k] : m;\n"
    "    k = k + 1;\n"
    "  }\n"
    "  return m;\n"
    "}\n";
const std::string pairs =
    "static int est_pair(int x) { return x % 2 == 0; }\n"
    "int calcul(int *tab, int nb) {\n"
    "  int compte = 0;\n"
    "  for (int j = nb - 1; j >= 0; --j)\n"
    "    compte += est_pair(tab[j]) ? 1 : 0;\n"
    "  return compte * 3 / 2;\n"
    "}\n";
// somme recopiée : noms et mise en page changés.
const std::string sommeCopiee =
    "int calcul(int *tab, int nb)\n{\n  int total = 0;\n  int j;\n"
    "  for (j = 0; j < nb; ++j)\n  {\n    if (tab[j] > 0)\n      total = total + tab[j];\n"
    "  }\n  return total;\n}\n";

// La colonne `colonne` (1 : le score) de la ligne CSV de la paire a ~ b.
double champDe(const std::string& csv, const std::string& a, const std::string& b,
               std::size_t colonne) {
  const std::size_t ligne = csv.find("," + a + "," + b + ",");
  if (ligne == std::string::npos) return -1;
  std::size_t debut = csv.rfind('\n', ligne) + 1;
  for (std::size_t c = 0; c < colonne; ++c) {
    // Les tuiles, entre guillemets, ont des virgules.
    debut = csv[debut] == '"' ? csv.find("\",", debut + 1) + 2 : csv.find(',', debut) + 1;
  }
  return std::stod(csv.substr(debut));
}
double scoreDe(const std::string& csv, const std::string& a, const std::string& b) {
  return champDe(csv, a, b, 1);
}
double pavageDe(const std::string& csv, const std::string& a, const std::string& b) {
  return champDe(csv, a, b, 11);
}

}  // namespace

// Le modèle que tous reprennent ne rend pas semblables des calculs écrits séparément, et le code
// d'un étudiant qui a la forme de celui du modèle lui reste.
TEST_F(ScoreCli, ModelePartageParTous) {
  mkdir(chemin("classe").c_str(), 0755);
  fichier("classe/alice.c", modele + somme);
  fichier("classe/bob.c", modele + maximum);
  fichier("classe/carole.c", modele + pairs);
  fichier("classe/david.c", modele + sommeCopiee);
  fichier("sujet.c", modele);
  // Sans modèle et sans la rareté dans la classe, le code distribué fait des paires de long
  // pavage (que le score, rapporté à la classe, tient pour ordinaires).
  const Resultat brut = lancer({"--format", "csv", "--rarete", "0", chemin("classe")});
  const Resultat avec =
      lancer({"--format", "csv", "--modele", chemin("sujet.c"), chemin("classe")});
  ASSERT_EQ(brut.statut, 0);
  ASSERT_EQ(avec.statut, 0);
  for (const auto& [a, b] :
       {std::pair{"alice.c", "bob.c"}, {"alice.c", "carole.c"}, {"bob.c", "carole.c"}}) {
    EXPECT_GT(pavageDe(brut.sortie, a, b), 60) << a << " ~ " << b << "\n" << brut.sortie;
    EXPECT_LT(scoreDe(avec.sortie, a, b), 40) << a << " ~ " << b << "\n" << avec.sortie;
  }
  // La boucle de somme a la forme de celle du modèle : elle n'est pas retirée, et la copie se
  // voit, seule signalée.
  EXPECT_GT(scoreDe(avec.sortie, "alice.c", "david.c"), 90) << avec.sortie;
  EXPECT_EQ(occurrences(avec.sortie, ",oui\n"), 1u);
  EXPECT_EQ(avec.sortie.find(",oui\n"),
            avec.sortie.find('\n', avec.sortie.find(",alice.c,david.c,")) - 4);
  const Resultat texte = lancer({"--modele", chemin("sujet.c"), chemin("classe")});
  EXPECT_NE(texte.sortie.find("\nPart retirée comme reprise du modèle : alice.c "),
            std::string::npos)
      << texte.sortie;
  EXPECT_NE(texte.sortie.find("  alice.c ~ david.c\n"), std::string::npos) << texte.sortie;
}

// Les paires signalées, dans une classe de 3 comme de 40 : la copie, et elle seule.
TEST_F(ScoreCli, SignaleesDansUnePetiteEtUneGrandeClasse) {
  mkdir(chemin("trois").c_str(), 0755);
  fichier("trois/alice.c", somme);
  fichier("trois/bob.c", maximum + pairs);
  fichier("trois/carole.c", sommeCopiee);
  const Resultat petite = lancer({"--format", "csv", chemin("trois")});
  ASSERT_EQ(petite.statut, 0);
  EXPECT_EQ(occurrences(petite.sortie, ",oui\n"), 1u) << petite.sortie;
  const std::size_t copie = petite.sortie.find(",alice.c,carole.c,");
  ASSERT_NE(copie, std::string::npos) << petite.sortie;
  EXPECT_EQ(petite.sortie.substr(petite.sortie.find('\n', copie) - 4, 4), ",oui");

  // 39 programmes écrits chacun à sa façon (des expressions et des imbrications tirées au
  // hasard), plus une copie de l'un d'eux.
  mkdir(chemin("quarante").c_str(), 0755);
  std::uint32_t alea = 12345;
  const auto tirer = [&](std::uint32_t n) {
    alea = alea * 1103515245u + 12345u;
    return (alea >> 16) % n;
  };
  const auto expression = [&] {
    const char* operateurs[] = {" + ", " - ", " * ", " / ", " % ", " << ", " & "};
    std::string e = "x";
    for (std::uint32_t k = 0, n = 1 + tirer(4); k < n; ++k) {
      e += operateurs[tirer(7)];
      e += tirer(2) ? "y" : std::to_string(tirer(50));
    }
    return e;
  };
  const auto instruction = [&](auto& soi, int profondeur) -> std::string {
    const char* comparaisons[] = {" < ", " > ", " == ", " != "};
    switch (profondeur > 2 ? tirer(3) : tirer(7)) {
      case 0:
        return "y = " + expression() + ";\n";
      case 1:
        return "t += " + expression() + ";\n";
      case 2:
        return "f(" + expression() + ", t);\n";
      case 3:
        return "if (" + expression() + comparaisons[tirer(4)] + "y) {\n" +
               soi(soi, profondeur + 1) + soi(soi, profondeur + 1) + "}\n";
      case 4:
        return "while (" + expression() + comparaisons[tirer(4)] + "t) {\n" +
               soi(soi, profondeur + 1) + "x--;\n}\n";
      case 5:
        return "for (int i = 0; i < " + expression() + "; i++) {\n" + soi(soi, profondeur + 1) +
               "}\n";
      default:
        return "if (y) {\n" + soi(soi, profondeur + 1) + "} else {\n" + soi(soi, profondeur + 1) +
               "}\n";
    }
  };
  std::string premier;
  for (int e = 0; e < 39; ++e) {
    std::string programme;
    for (int f = 0; f < 3; ++f) {
      programme += "int f" + std::to_string(f) + "(int x, int y) {\nint t = 0;\n";
      for (int k = 0; k < 5; ++k) programme += instruction(instruction, 0);
      programme += "return t;\n}\n";
    }
    if (e == 0) premier = programme;
    fichier("quarante/e" + std::to_string(10 + e) + ".c", programme);
  }
  fichier("quarante/copie.c", "// ma solution\n" + premier);
  const Resultat grande = lancer({"--format", "csv", chemin("quarante")});
  ASSERT_EQ(grande.statut, 0);
  EXPECT_EQ(occurrences(grande.sortie, ",oui\n"), 1u) << grande.sortie.substr(0, 2000);
  EXPECT_NE(grande.sortie.find("\n1,100.0,"), std::string::npos);
  EXPECT_NE(grande.sortie.find(",copie.c,e10.c,"), std::string::npos);
  // Le texte liste par défaut les paires signalées.
  const Resultat texte = lancer({chemin("quarante")});
  EXPECT_EQ(texte.sortie.rfind("40 soumissions, 780 paires ; 1 signalée.\n", 0), 0u)
      << texte.sortie;
}

// Le verdict de plagiat, règle de l'outil à deux fichiers, n'est ni dans le classement, ni dans la
// page, ni dans le CSV (trié dans un tableur, il accuserait chaque paire) : il reste un champ du
// JSON, sous un nom qui dit de qui est la règle.
TEST_F(ScoreCli, VerdictHorsDuTexteEtDeLaPage) {
  mkdir(chemin("classe").c_str(), 0755);
  fichier("classe/alice.c", somme);
  fichier("classe/bob.c", sommeCopiee);
  const std::string page = chemin("rapport.html");
  const Resultat texte = lancer({"--tout", "--html", page, chemin("classe")});
  ASSERT_EQ(texte.statut, 0);
  for (const std::string& sortie : {texte.sortie, contenu(page)}) {
    EXPECT_EQ(sortie.find("plagiat détecté"), std::string::npos);
    EXPECT_EQ(sortie.find("Forte chance"), std::string::npos);
  }
  const std::string csv = lancer({"--format", "csv", chemin("classe")}).sortie;
  EXPECT_EQ(csv.find("Forte chance"), std::string::npos);
  EXPECT_EQ(csv.find("verdict"), std::string::npos);
  EXPECT_NE(
      lancer({"--format", "json", chemin("classe")}).sortie.find("\"verdict_de_plagiat\":\"Forte"),
      std::string::npos);
}

// Une classe qui rend tout entière le même fichier : ce qu'elle partage ne pèse plus rien dans
// la rareté, mais chaque paire est une copie entière, à 100 % et signalée. Une soumission de
// plus, écrite à part, ne change rien à celles-là.
TEST_F(ScoreCli, SoumissionsIdentiquesToujoursSignalees) {
  mkdir(chemin("classe").c_str(), 0755);
  for (const char* nom : {"alice.c", "bob.c", "carole.c"})
    fichier("classe/" + std::string(nom), somme);
  const Resultat texte = lancer({chemin("classe")});
  ASSERT_EQ(texte.statut, 0);
  EXPECT_EQ(texte.sortie.rfind("3 soumissions, 3 paires ; 3 signalées.\n", 0), 0u) << texte.sortie;
  const Resultat csv = lancer({"--format", "csv", chemin("classe")});
  for (const auto& [a, b] :
       {std::pair{"alice.c", "bob.c"}, {"alice.c", "carole.c"}, {"bob.c", "carole.c"}}) {
    EXPECT_EQ(scoreDe(csv.sortie, a, b), 100) << a << " ~ " << b << "\n" << csv.sortie;
  }
  // Les couvertures de chaque côté aussi.
  EXPECT_EQ(occurrences(csv.sortie, ".c,100.0,100.0,100.0,100.0,1,"), 3u) << csv.sortie;
  EXPECT_EQ(occurrences(csv.sortie, ",oui\n"), 3u) << csv.sortie;
  fichier("classe/david.c", maximum);
  const Resultat quatre = lancer({"--format", "csv", chemin("classe")});
  EXPECT_EQ(occurrences(quatre.sortie, ",oui\n"), 3u) << quatre.sortie;
  EXPECT_EQ(scoreDe(quatre.sortie, "alice.c", "carole.c"), 100) << quatre.sortie;
}
