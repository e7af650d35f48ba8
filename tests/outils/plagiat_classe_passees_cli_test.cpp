// plagiat-classe avec les années passées : une classe archivée par plagiat-archive, puis une
// classe nouvelle comparée à elle-même et à l'archive.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "execution.hpp"
#include "programmes.hpp"
#include "sorties.hpp"

namespace {

class PasseesCli : public DossierTemporaire {
 protected:
  Resultat classe(const std::vector<std::string>& arguments) const {
    return lancerBinaire(PLAGIAT_BINAIRE_plagiat_classe, arguments);
  }
  Resultat archive(const std::vector<std::string>& arguments) const {
    return lancerBinaire(PLAGIAT_BINAIRE_plagiat_archive, arguments);
  }
  // Écrit ces soumissions (nom, texte) dans le dossier `nom`, une par sous-dossier NOM/tp.c.
  void ecrireClasse(const std::string& nom,
                    const std::vector<std::pair<std::string, std::string>>& soumissions) const {
    for (const auto& [etudiant, texte] : soumissions) {
      std::filesystem::create_directories(chemin(nom + "/" + etudiant));
      fichier(nom + "/" + etudiant + "/tp.c", texte);
    }
  }
  // Le champ "score" de la paire JSON dont les noms sont a et b.
  static std::string scoreDe(const std::string& json, const std::string& a, const std::string& b) {
    const std::string cle = "\"a\":\"" + a + "\",\"b\":\"" + b + "\",\"score\":";
    const std::size_t debut = json.find(cle);
    if (debut == std::string::npos) return "";
    const std::size_t valeur = debut + cle.size();
    return json.substr(valeur, json.find(',', valeur) - valeur);
  }
};

// Zoé a rendu cette année le programme de Bob, archivé l'an dernier : la paire est trouvée
// (la soumission de la classe d'abord),
// avec l'étiquette, au score qu'elle aurait si les deux classes n'en faisaient qu'une ; ce qui
// ne ressemble à rien de la classe ne la rejoint pas.
TEST_F(PasseesCli, UneCopieDeLAnDernierEstTrouvee) {
  // Des programmes sans rien de commun avec ceux de programme().
  const std::string fiche =
      "struct fiche { int age; double taille; };\n"
      "void montrer(struct fiche f) { printf(\"%d %f\\n\", f.age, f.taille); }\n"
      "int main(void) { struct fiche f = {20, 1.8}; montrer(f); return 0; }\n";
  const std::string suite =
      "long suite(long n) { return n < 2 ? n : suite(n - 1) + suite(n - 2); }\n"
      "int main(void) { long n; if (scanf(\"%ld\", &n) == 1) printf(\"%ld\\n\", suite(n)); }\n";
  const std::string calcul =
      "double calcul(char op, double a, double b) {\n  switch (op) {\n    case '+': return a + b;\n"
      "    case '-': return a - b;\n    case '*': return a * b;\n    default: return a / b;\n"
      "  }\n}\n";
  const std::string copie =
      "void copier(char *d, const char *s) {\n  while ((*d++ = *s++) != 0) {\n  }\n}\n";
  const std::string somme = "int somme(int a, int b) { return a + b; }\n";
  ecrireClasse("an_dernier",
               {{"bob", programme(1)}, {"carole", fiche}, {"david", suite}, {"eve", calcul}});
  // Zoé a repris Bob et ajouté du sien : un score qui dépend des fréquences de rareté.
  ecrireClasse("cette_annee",
               {{"zoe", programme(1) + programme(9)}, {"yann", copie}, {"xavier", somme}});
  const Resultat ajout =
      archive({"ajouter", chemin("passees.plagiat"), "2025 TP3", chemin("an_dernier")});
  ASSERT_EQ(ajout.statut, 0) << ajout.erreurs;

  const Resultat texte = classe({"--archive", chemin("passees.plagiat"), chemin("cette_annee")});
  ASSERT_EQ(texte.statut, 0) << texte.erreurs;
  EXPECT_EQ(lignes(texte.sortie)[0],
            "3 soumissions, 4 paires (dont 1 avec 1 soumission des années passées) ; 1 signalée.");
  EXPECT_NE(texte.sortie.find("  zoe ~ bob [2025 TP3]\n"), std::string::npos) << texte.sortie;
  for (const char* autre : {"carole", "david", "eve"}) {
    EXPECT_EQ(texte.sortie.find(autre), std::string::npos) << autre;
  }

  const Resultat json =
      classe({"--format", "json", "--archive", chemin("passees.plagiat"), chemin("cette_annee")});
  ASSERT_EQ(json.statut, 0) << json.erreurs;
  EXPECT_NE(json.sortie.find("\"soumissions\":[\"xavier\",\"yann\",\"zoe\"]"), std::string::npos);
  EXPECT_NE(json.sortie.find("\"etiquette\":\"2025 TP3\""), std::string::npos);
  // Les deux classes en une : le même score pour la même paire.
  std::filesystem::copy(chemin("an_dernier"), chemin("ensemble"),
                        std::filesystem::copy_options::recursive);
  std::filesystem::copy(chemin("cette_annee"), chemin("ensemble"),
                        std::filesystem::copy_options::recursive);
  const Resultat ensemble = classe({"--format", "json", chemin("ensemble")});
  ASSERT_EQ(ensemble.statut, 0) << ensemble.erreurs;
  const std::string score = scoreDe(ensemble.sortie, "bob", "zoe");
  ASSERT_FALSE(score.empty()) << ensemble.sortie.substr(0, 400);
  EXPECT_NE(score, "100");
  EXPECT_EQ(scoreDe(json.sortie, "zoe", "bob"), score);

  // La page compte à part la soumission de l'archive.
  const Resultat page = classe({"--html", chemin("rapport.html"), "--archive",
                                chemin("passees.plagiat"), chemin("cette_annee")});
  ASSERT_EQ(page.statut, 0) << page.erreurs;
  EXPECT_NE(contenu(chemin("rapport.html"))
                .find("3 soumissions comparées, et 1 soumission des années passées qui leur "
                      "ressemble ;"),
            std::string::npos);
  // La carte est celle de la classe seule : ses trois soumissions, sans celle de l'archive.
  EXPECT_NE(contenu(chemin("rapport.html")).find("<section id=\"carte-des-scores\">"),
            std::string::npos);
  EXPECT_NE(contenu(chemin("rapport.html")).find("\"ordreDeLaCarte\":["), std::string::npos);

  const Resultat csv =
      classe({"--format", "csv", "--archive", chemin("passees.plagiat"), chemin("cette_annee")});
  EXPECT_EQ(lignes(csv.sortie)[0].substr(lignes(csv.sortie)[0].rfind(',') + 1), "etiquette_b");
}

// La même archive donnée deux fois, par le même chemin ou par un autre, n'est lue qu'une fois :
// sinon chaque paire avec elle viendrait deux fois et ses fréquences compteraient double.
TEST_F(PasseesCli, ArchiveDonneeDeuxFois) {
  ecrireClasse("an_dernier", {{"bob", programme(1)}, {"carole", programme(2)}});
  ecrireClasse(
      "cette_annee",
      {{"zoe", programme(1) + programme(9)}, {"yann", programme(3)}, {"xavier", programme(4)}});
  ASSERT_EQ(archive({"ajouter", chemin("p.plagiat"), "2025", chemin("an_dernier")}).statut, 0);
  const Resultat une =
      classe({"--format", "csv", "--archive", chemin("p.plagiat"), chemin("cette_annee")});
  ASSERT_EQ(une.statut, 0) << une.erreurs;
  EXPECT_EQ(une.erreurs, "");
  const std::string autre = dossier + "/./p.plagiat";
  const Resultat deux = classe({"--format", "csv", "--archive", chemin("p.plagiat"), "--archive",
                                autre, "--archive", chemin("p.plagiat"), chemin("cette_annee")});
  ASSERT_EQ(deux.statut, 0) << deux.erreurs;
  EXPECT_EQ(deux.sortie, une.sortie);
  EXPECT_EQ(deux.erreurs, "plagiat-classe : archive " + autre + " : la même que " +
                              chemin("p.plagiat") +
                              ", lue une seule fois\n"
                              "plagiat-classe : archive " +
                              chemin("p.plagiat") + " : la même que " + chemin("p.plagiat") +
                              ", lue une seule fois\n");
}

// Une archive absente ou qui n'en est pas une : une erreur d'option, avant tout travail.
TEST_F(PasseesCli, ArchiveIllisible) {
  ecrireClasse("classe", {{"a", programme(1)}, {"b", programme(2)}});
  fichier("pas_une_archive.plagiat", "bonjour\n");
  for (const std::string& a : {chemin("absente.plagiat"), chemin("pas_une_archive.plagiat")}) {
    const Resultat r = classe({"--archive", a, chemin("classe")});
    EXPECT_EQ(r.statut, 2) << a;
    EXPECT_EQ(r.erreurs.rfind("plagiat-classe : ", 0), 0u) << r.erreurs;
    EXPECT_NE(r.erreurs.find(a), std::string::npos) << r.erreurs;
    EXPECT_TRUE(r.sortie.empty());
  }
}

}  // namespace
