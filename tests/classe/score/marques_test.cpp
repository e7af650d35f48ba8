#include "classe/score/marques.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plagiat;

namespace {

Sac de(const std::string& texte, const Sac& retirees = {}) {
  return marquesDe({texte}, retirees);
}

bool a(const Sac& m, GenreDeMarque g, std::string_view t) {
  for (const auto& [h, n] : m.comptes) {
    if (h == marque(g, t)) return true;
  }
  return false;
}

// Ce qui fait une marque, et ce qui n'en fait pas.
TEST(Marques, CeQuiEnFait) {
  const Sac m =
      de("#include <stdio.h>\n"
         "int aide(int x) { return x * 10L; }\n"
         "int main(void) {\n"
         "  struct p q; q.age = 010 + 0x1F + 2.5f;\n"
         "  printf(\"Total: %d\\n\", aide(q.age));\n"
         "  if (sizeof(q) > 2) return strlen(s->nom) + 'a';\n"
         "}\n");
  const struct {
    GenreDeMarque genre;
    const char* texte;
    bool attendue;
  } cas[] = {
      {GenreDeMarque::Chaine, "\"Total: %d\\n\"", true},
      {GenreDeMarque::Nombre, "10", true},  // 10L
      {GenreDeMarque::Nombre, "010", true},
      {GenreDeMarque::Nombre, "0x1F", true},
      {GenreDeMarque::Nombre, "2.5", true},
      {GenreDeMarque::Caractere, "'a'", true},
      {GenreDeMarque::Appel, "printf", true},
      {GenreDeMarque::Appel, "strlen", true},
      {GenreDeMarque::Appel, "aide", false},  // définie dans la soumission
      {GenreDeMarque::Appel, "main", false},
      {GenreDeMarque::Champ, "age", true},
      {GenreDeMarque::Champ, "nom", true},
      {GenreDeMarque::Champ, "q", false},
      {GenreDeMarque::Appel, "if", false},  // un mot du C, non un appel
      {GenreDeMarque::Appel, "sizeof", false},
  };
  for (const auto& c : cas) EXPECT_EQ(a(m, c.genre, c.texte), c.attendue) << c.texte;
  // Le nom défini dans un autre fichier de la soumission n'est pas un appel non plus.
  const Sac deux =
      marquesDe({"int f(void);\nint main(void) { return f(); }\n", "int f(void) { return 3; }\n"});
  EXPECT_FALSE(a(deux, GenreDeMarque::Appel, "f"));
  EXPECT_TRUE(a(deux, GenreDeMarque::Nombre, "3"));
}

// Un texte qui ne compile pas, des octets quelconques : des marques, jamais d'erreur.
TEST(Marques, TexteQuelconque) {
  const std::string octets("\0\xff\"x\n/* ", 9);
  EXPECT_NO_THROW(de(octets));
  EXPECT_TRUE(de("").comptes.empty());
  EXPECT_TRUE(a(de("f(g(\"ouvert"), GenreDeMarque::Appel, "g"));
}

// Les marques du modèle ne comptent pas.
TEST(Marques, LeModeleRetire) {
  const Sac modele = de("int main(void) { printf(\"Nombre : \"); }\n");
  const Sac m = de("int main(void) { printf(\"Nombre : \"); puts(\"fin\"); }\n", modele);
  EXPECT_FALSE(a(m, GenreDeMarque::Chaine, "\"Nombre : \""));
  EXPECT_FALSE(a(m, GenreDeMarque::Appel, "printf"));
  EXPECT_TRUE(a(m, GenreDeMarque::Chaine, "\"fin\""));
}

// Le score : symétrique, de 0 à 1, insensible aux noms et au découpage en fonctions ; deux sacs
// égaux de n marques rares (vues une fois) ont n / (n + 1) ; ce que toute la classe partage ne
// pèse rien.
TEST(Marques, ScoreSymetriqueBorneEtRare) {
  const std::string original =
      "int main(void) { int n = get_int(\"Hauteur : \"); for (int i = 0; i < n; i++) "
      "printf(\"%*s\\n\", 8, \"#\"); if (n > 23) puts(\"trop grand\"); }\n";
  const std::string reecrite =
      "static void ligne(int largeur) { printf(\"%*s\\n\", largeur, \"#\"); }\n"
      "int main(void) {\n  const int hauteur = get_int(\"Hauteur : \");\n"
      "  int k = 0;\n  while (k < hauteur) { ligne(8); k++; }\n"
      "  if (!(hauteur <= 23)) { puts(\"trop grand\"); }\n}\n";
  const std::string autre =
      "int main(void) { int h; do { h = get_int(\"Height: \"); } while (h < 1); "
      "for (int r = 1; r <= h; r++) printf(\"%d\\n\", r); }\n";
  const std::string encore = "int main(void) { printf(\"%i\", 42); }\n";
  const std::vector<Sac> m = {de(original), de(reecrite), de(autre), de(encore)};
  const FrequencesDeSacs f = frequencesDeSacs({&m[0], &m[1], &m[2], &m[3]});
  const double copie = cosinus(peser(m[0], f, 2), peser(m[1], f, 2));
  const double independantes = cosinus(peser(m[0], f, 2), peser(m[2], f, 2));
  EXPECT_GT(copie, 0.8);
  EXPECT_LT(independantes, 0.2);
  for (std::size_t x = 0; x < m.size(); ++x) {
    for (std::size_t y = 0; y < m.size(); ++y) {
      const double s = cosinus(peser(m[x], f, 2), peser(m[y], f, 2));
      EXPECT_GE(s, 0);
      EXPECT_LE(s, 1);
      EXPECT_DOUBLE_EQ(s, cosinus(peser(m[y], f, 2), peser(m[x], f, 2)));
    }
  }
  // "%i" et 42 : deux marques que seule `encore` a (printf, les autres l'ont aussi).
  EXPECT_DOUBLE_EQ(cosinus(peser(m[3], f, 2), peser(m[3], f, 2)), 2.0 / 3.0);
  // Une classe où tous n'ont que printf : rien n'y est rare, le score est nul.
  const Sac p = de("int main(void) { printf(\"x\"); }\n");
  const FrequencesDeSacs toutes = frequencesDeSacs({&p, &p, &p, &p});
  EXPECT_EQ(cosinus(peser(p, toutes, 2), peser(p, toutes, 2)), 0);
  EXPECT_EQ(cosinus(peser(Sac{}, f, 2), peser(m[0], f, 2)), 0);
}

}  // namespace
