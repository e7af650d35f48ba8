// L'arbre des fonctions d'une soumission : les fonctions trouvées et leurs lignes, les nœuds et
// les relevés de chacune, sur du code ordinaire comme sur ce qui ne compile pas.
#include "classe/score/arbre.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

using namespace plagiat;

namespace {

// Les nœuds d'une fonction forment un arbre en préordre : chaque sous-arbre tient dans celui de
// son parent, la racine (une Fonction) couvre tout.
void verifierPreordre(const ArbresDesFonctions& a, const Fonction& f) {
  const std::span<const Noeud> n = a.arbre(f);
  ASSERT_FALSE(n.empty()) << f.nom;
  EXPECT_EQ(n[0].nature, Nature::Fonction) << f.nom;
  EXPECT_EQ(n[0].taille, n.size()) << f.nom;
  std::vector<std::size_t> fins;
  for (std::size_t i = 0; i < n.size(); ++i) {
    while (!fins.empty() && fins.back() == i) fins.pop_back();
    ASSERT_GE(n[i].taille, 1u) << f.nom << " nœud " << i;
    const std::size_t fin = i + n[i].taille;
    if (!fins.empty()) {
      ASSERT_LE(fin, fins.back()) << f.nom << " nœud " << i;
    }
    if (i > 0) {
      EXPECT_NE(n[i].nature, Nature::Fonction) << f.nom << " nœud " << i;
    }
    fins.push_back(fin);
  }
}

void verifierTout(const ArbresDesFonctions& a, const std::vector<std::string>& textes) {
  ASSERT_EQ(a.ignores.size(), textes.size());
  for (const Fonction& f : a.fonctions) {
    verifierPreordre(a, f);
    ASSERT_LT(f.fichier, textes.size());
    const auto lignes = 1 + std::count(textes[f.fichier].begin(), textes[f.fichier].end(), '\n');
    EXPECT_LE(1u, f.premiere);
    EXPECT_LE(f.premiere, f.derniere);
    EXPECT_LE(f.derniere, static_cast<std::uint64_t>(lignes));
    for (const Releve& r : a.releves(f)) {
      EXPECT_NE(textes[f.fichier].find(a.texte(r)), std::string::npos) << a.texte(r);
      EXPECT_LE(f.premiere, r.ligne);
      EXPECT_LE(r.ligne, f.derniere);
    }
  }
}

std::vector<std::string_view> vues(const std::vector<std::string>& textes) {
  return {textes.begin(), textes.end()};
}

// Vrai si `attendues` paraissent dans l'arbre de f dans cet ordre (pas forcément de suite).
bool paraissent(const ArbresDesFonctions& a, const Fonction& f,
                const std::vector<Nature>& attendues) {
  std::size_t k = 0;
  for (const Noeud& n : a.arbre(f)) {
    if (k < attendues.size() && n.nature == attendues[k]) ++k;
  }
  return k == attendues.size();
}

std::vector<std::string> releves(const ArbresDesFonctions& a, const Fonction& f, Espece e) {
  std::vector<std::string> t;
  for (const Releve& r : a.releves(f)) {
    if (r.espece == e) t.emplace_back(a.texte(r));
  }
  return t;
}

}  // namespace

// Ce que chaque source doit donner : ses fonctions, leurs lignes, si elles sont entières, et des
// nœuds qui doivent paraître dans leur arbre, dans l'ordre du texte.
TEST(Arbre, FonctionsTrouvees) {
  struct Attendue {
    std::string nom;
    std::uint64_t premiere, derniere;
    bool entiere;
    std::vector<Nature> natures;
  };
  const struct {
    const char* quoi;
    std::string source;
    std::vector<Attendue> fonctions;
  } cas[] = {
      {"fonctions ordinaires",
       "#include <stdio.h>\n"
       "\n"
       "static int carre(int x)\n"
       "{\n"
       "    return x * x;\n"
       "}\n"
       "\n"
       "int main(void)\n"
       "{\n"
       "    for (int i = 0; i < 3; i++)\n"
       "        printf(\"%d\\n\", carre(i));\n"
       "    return 0;\n"
       "}\n",
       {{"carre",
         3,
         6,
         true,
         {Nature::Fonction, Nature::Stockage, Nature::TypeDeBase, Nature::DeclarateurDeFonction,
          Nature::Identificateur, Nature::Parametres, Nature::Parametre, Nature::Compose,
          Nature::Retour, Nature::Binaire, Nature::Identificateur, Nature::Identificateur}},
        {"main",
         8,
         13,
         true,
         {Nature::Fonction, Nature::Compose, Nature::Pour, Nature::Declaration, Nature::Binaire,
          Nature::MiseAJour, Nature::InstructionExpression, Nature::Appel, Nature::Arguments,
          Nature::Chaine, Nature::Appel, Nature::Retour, Nature::Nombre}}}},
      {"en-tête du cours absent, macros inconnues",
       "#include \"cours.h\"\n"
       "\n"
       "EXPORTEE chaine lire_nom(void)\n"
       "{\n"
       "    chaine s = lire_chaine(\"Nom : \");\n"
       "    VERIFIER(s != NULL)\n"
       "    return s;\n"
       "}\n"
       "\n"
       "int main(void) { POUR_CHAQUE(i, 3) { afficher(lire_nom()); } return 0; }\n",
       {{"lire_nom",
         3,
         8,
         false,
         {Nature::Fonction, Nature::Compose, Nature::Declaration, Nature::NomDeType, Nature::Appel,
          Nature::Retour}},
        {"main",
         10,
         10,
         false,
         {Nature::Fonction, Nature::Appel, Nature::Compose, Nature::Retour}}}},
      {"fonction à moitié écrite à la fin",
       "int somme(int *t, int n)\n"
       "{\n"
       "    int s = 0;\n"
       "    for (int i = 0; i < n; i++) {\n"
       "        s += t[i];\n",
       {{"somme",
         1,
         5,
         false,
         {Nature::Fonction, Nature::Pour, Nature::Affectation, Nature::Indice}}}},
      {"fonction à moitié écrite, puis une entière",
       "int somme(int *t, int n)\n"
       "{\n"
       "    int s = 0;\n"
       "    for (int i = 0; i < n; i++) {\n"
       "        s += t[i];\n"
       "\n"
       "int main(void)\n"
       "{\n"
       "    int t[3] = {1, 2, 3};\n"
       "    return somme(t, 3);\n"
       "}\n",
       {{"somme", 1, 5, false, {Nature::Fonction, Nature::Affectation}},
        {"main", 7, 11, true, {Nature::Fonction, Nature::ListeDInitialisation, Nature::Appel}}}},
      {"arrêtée au milieu d'une condition",
       "void f(int a){ if (a",
       {{"f", 1, 1, false, {Nature::Fonction, Nature::Si, Nature::Identificateur}}}},
      {"accolade fermante oubliée",
       "int f(void) {\n  while (1) {\n    x++;\n}\n",
       {{"f", 1, 4, false, {Nature::Fonction, Nature::TantQue, Nature::MiseAJour}}}},
      {"fonction dans une fonction",
       "int f(void) {\n  int g(void) { return 1; }\n  return g();\n}\n",
       {{"f", 1, 4, true, {Nature::Fonction, Nature::Retour, Nature::Appel}},
        {"g", 2, 2, true, {Nature::Fonction, Nature::Retour, Nature::Nombre}}}},
      {"déclarateurs de pointeurs et de fonction",
       "char *copie(const char *s) { return s; }\n"
       "int (*choisir(int n))(int) { return 0; }\n"
       "int prototype(int);\n",
       {{"copie", 1, 1, true, {Nature::Fonction, Nature::DeclarateurDePointeur, Nature::Retour}},
        {"choisir", 2, 2, true, {Nature::Fonction, Nature::Retour}}}},
      {"octets qui ne sont pas de l'UTF-8, un NUL",
       std::string("/* r\xe9sum\xe9 */\nint f(void) {\n  char *s = \"caf\xe9\";\n  int a = 1") +
           '\0' + ";\n  return a;\n}\n",
       {{"f",
         2,
         6,
         false,
         {Nature::Fonction, Nature::Declaration, Nature::Chaine, Nature::Retour}}}},
      {"octets quelconques", "\xff\xfe}{ @@ ))(( 'x \" #endif ]] \x80\x81 int ( {", {}},
      {"vide", "", {}},
      {"rien qu'un commentaire et des directives",
       "// rien\n#include <stdio.h>\n#define N 3\n",
       {}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    const std::vector<std::string> textes = {c.source};
    const ArbresDesFonctions a = arbresDesFonctions(vues(textes));
    verifierTout(a, textes);
    EXPECT_EQ(a.ignores[0], 0u);
    ASSERT_EQ(a.fonctions.size(), c.fonctions.size());
    for (std::size_t k = 0; k < c.fonctions.size(); ++k) {
      const Fonction& f = a.fonctions[k];
      const Attendue& e = c.fonctions[k];
      EXPECT_EQ(f.nom, e.nom);
      EXPECT_EQ(f.fichier, 0u);
      EXPECT_EQ(f.premiere, e.premiere) << e.nom;
      EXPECT_EQ(f.derniere, e.derniere) << e.nom;
      EXPECT_EQ(f.entiere, e.entiere) << e.nom;
      EXPECT_TRUE(paraissent(a, f, e.natures)) << e.nom;
    }
  }
}

// Ce qui est gardé à côté de l'arbre : littéraux tels qu'écrits, noms appelés, champs.
TEST(Arbre, Releves) {
  const std::vector<std::string> textes = {
      "int main(void) {\n"
      "  struct point p = {.x = 0x1F};\n"
      "  char c = '\\n';\n"
      "  printf(\"%s\\n\", nom(p.x, q->y));\n"
      "  (*rappel)(42);\n"
      "  return 0;\n"
      "}\n"};
  const ArbresDesFonctions a = arbresDesFonctions(vues(textes));
  verifierTout(a, textes);
  ASSERT_EQ(a.fonctions.size(), 1u);
  const Fonction& f = a.fonctions[0];
  EXPECT_EQ(releves(a, f, Espece::Nombre), (std::vector<std::string>{"0x1F", "42", "0"}));
  EXPECT_EQ(releves(a, f, Espece::Chaine), (std::vector<std::string>{"\"%s\\n\""}));
  EXPECT_EQ(releves(a, f, Espece::Caractere), (std::vector<std::string>{"'\\n'"}));
  // Un appel par un pointeur n'a pas de nom appelé.
  EXPECT_EQ(releves(a, f, Espece::Appel), (std::vector<std::string>{"printf", "nom"}));
  EXPECT_EQ(releves(a, f, Espece::Champ), (std::vector<std::string>{"x", "x", "y"}));
  for (const Releve& r : a.releves(f)) {
    if (a.texte(r) == "42") {
      EXPECT_EQ(r.ligne, 5u);
    }
  }
  // Les noms ne sont dans l'arbre que par leur rang : même texte, même rang.
  const std::vector<std::string> deux = {"int f(int a, int b) { return a + b + a; }"};
  const ArbresDesFonctions b = arbresDesFonctions(vues(deux));
  ASSERT_EQ(b.fonctions.size(), 1u);
  std::vector<std::uint32_t> rangs;
  for (const Noeud& n : b.arbre(b.fonctions[0])) {
    if (n.nature == Nature::Identificateur) rangs.push_back(n.nom);
  }
  EXPECT_EQ(rangs, (std::vector<std::uint32_t>{1, 2, 3, 2, 3, 2}));
}

// L'opérateur d'une expression, le type de base, le mot d'un qualificatif.
TEST(Arbre, Variantes) {
  const struct {
    std::string instruction;
    Nature nature;
    Variante variante;
  } cas[] = {
      {"i++;", Nature::MiseAJour, Variante::IncrementApres},
      {"++i;", Nature::MiseAJour, Variante::IncrementAvant},
      {"--i;", Nature::MiseAJour, Variante::DecrementAvant},
      {"x = *p;", Nature::Pointeur, Variante::Dereference},
      {"p = &x;", Nature::Pointeur, Variante::Adresse},
      {"x = s.y;", Nature::AccesAuChamp, Variante::Point},
      {"x = s->y;", Nature::AccesAuChamp, Variante::Fleche},
      {"x += 2;", Nature::Affectation, Variante::Plus},
      {"x = 2;", Nature::Affectation, Variante::Aucune},
      {"x = a % b;", Nature::Binaire, Variante::Modulo},
      {"x = a <= b;", Nature::Binaire, Variante::InferieurOuEgal},
      {"x = a && b;", Nature::Binaire, Variante::Et},
      {"x = !a;", Nature::Unaire, Variante::Non},
      {"x = -a;", Nature::Unaire, Variante::Moins},
      {"double d;", Nature::TypeDeBase, Variante::Double},
      {"size_t n;", Nature::TypeDeBase, Variante::Taille},
      {"unsigned long n;", Nature::TypeDimensionne, Variante::NonSigne},
      {"const int n = 1;", Nature::Qualificatif, Variante::Constant},
      {"switch (x) { default: break; }", Nature::Cas, Variante::Defaut},
  };
  for (const auto& c : cas) {
    std::string source = "void f(void) { ";
    source += c.instruction;
    source += " }";
    const std::vector<std::string> textes = {source};
    const ArbresDesFonctions a = arbresDesFonctions(vues(textes));
    ASSERT_EQ(a.fonctions.size(), 1u) << c.instruction;
    // Le premier nœud de cette nature après l'en-tête `void f(void)`.
    const std::span<const Noeud> n = a.arbre(a.fonctions[0]);
    const auto corps = std::find_if(n.begin(), n.end(),
                                    [](const Noeud& x) { return x.nature == Nature::Compose; });
    const auto trouve =
        std::find_if(corps, n.end(), [&](const Noeud& x) { return x.nature == c.nature; });
    ASSERT_NE(trouve, n.end()) << c.instruction;
    EXPECT_EQ(trouve->variante, c.variante) << c.instruction;
  }
}

// Plusieurs fichiers : chaque fonction dit le sien, dans l'ordre donné.
TEST(Arbre, PlusieursFichiers) {
  const std::vector<std::string> textes = {"int a(void) { return 1; }\n", "",
                                           "\n\nint b(void) { return 2; }\nint c(void) {}\n"};
  const ArbresDesFonctions a = arbresDesFonctions(vues(textes));
  verifierTout(a, textes);
  ASSERT_EQ(a.fonctions.size(), 3u);
  EXPECT_EQ(a.fonctions[0].nom, "a");
  EXPECT_EQ(a.fonctions[0].fichier, 0u);
  EXPECT_EQ(a.fonctions[1].nom, "b");
  EXPECT_EQ(a.fonctions[1].fichier, 2u);
  EXPECT_EQ(a.fonctions[1].premiere, 3u);
  EXPECT_EQ(a.fonctions[2].premiere, 4u);
  EXPECT_TRUE(arbresDesFonctions({}).ignores.empty());
  // Un analyseur resservi donne la même chose.
  AnalyseurC analyseur;
  const ArbresDesFonctions x = analyseur.analyser(vues(textes));
  const ArbresDesFonctions y = analyseur.analyser(vues(textes));
  ASSERT_EQ(x.noeuds.size(), y.noeuds.size());
  EXPECT_EQ(x.noeuds.size(), a.noeuds.size());
  EXPECT_EQ(x.textes, y.textes);
}

// Un texte plus long qu'un segment : toutes ses fonctions, à leurs lignes, quel que soit le
// segment qui les lit. Les segments finissent entre deux fonctions, ce qu'une accolade dans une
// directive ou un commentaire en fin de ligne ne doit pas empêcher.
TEST(Arbre, LongTexte) {
  std::string t = "#define OUVRIR {\n";
  constexpr int n = 5000;  // 5 lignes chacune, 200 Ko en tout
  for (int k = 0; k < n; ++k) {
    t += "int f" + std::to_string(k) + "(int x)\n{\n    return x + " + std::to_string(k) +
         ";\n}  // f" + std::to_string(k) + "\n\n";
  }
  ASSERT_GT(t.size(), 4 * segmentMax);
  const std::vector<std::string> textes = {t};
  const ArbresDesFonctions a = arbresDesFonctions(vues(textes));
  verifierTout(a, textes);
  EXPECT_EQ(a.ignores[0], 0u);
  ASSERT_EQ(a.fonctions.size(), static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    const Fonction& f = a.fonctions[static_cast<std::size_t>(k)];
    ASSERT_EQ(f.nom, std::string("f").append(std::to_string(k)));
    ASSERT_EQ(f.premiere, static_cast<std::uint64_t>(5 * k + 2));
    ASSERT_EQ(f.derniere, static_cast<std::uint64_t>(5 * k + 5));
    ASSERT_TRUE(f.entiere) << f.nom;
    ASSERT_EQ(releves(a, f, Espece::Nombre), std::vector<std::string>{std::to_string(k)});
  }
  // Le même texte lu et relu pendant plus d'une seconde : le temps de lecture ne l'arrête
  // jamais, même quand la seconde change pendant qu'un segment est lu.
  AnalyseurC analyseur;
  const auto debut = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - debut < std::chrono::milliseconds(1500)) {
    const ArbresDesFonctions b = analyseur.analyser(vues(textes));
    ASSERT_EQ(b.ignores[0], 0u);
    ASSERT_EQ(b.fonctions.size(), a.fonctions.size());
  }
}

// Passé son délai, le reste d'un texte n'est pas lu ; le texte suivant a le sien.
TEST(Arbre, Delai) {
  std::string t;
  for (int k = 0; k < 5000; ++k) t += "int f" + std::to_string(k) + "(int x) { return x; }\n";
  ASSERT_GT(t.size(), 4 * segmentMax);
  const std::vector<std::string> textes = {t, "int g(void) { return 1; }\n"};
  // Aucun temps : rien n'est lu.
  const ArbresDesFonctions rien = AnalyseurC(Delai{0, 0}).analyser(vues(textes));
  EXPECT_TRUE(rien.fonctions.empty());
  EXPECT_EQ(rien.ignores, (std::vector<std::size_t>{textes[0].size(), textes[1].size()}));
  // 2 ms : assez pour commencer le premier texte (le découper prend moins), trop peu pour lire
  // ses 150 Ko ; le second est lu en entier.
  const ArbresDesFonctions debut = AnalyseurC(Delai{2'000, 0}).analyser(vues(textes));
  ASSERT_FALSE(debut.fonctions.empty());
  EXPECT_GT(debut.ignores[0], 0u);
  EXPECT_LT(debut.ignores[0], textes[0].size());
  EXPECT_EQ(debut.ignores[1], 0u);
  EXPECT_EQ(debut.fonctions[0].nom, "f0");
  EXPECT_EQ(debut.fonctions.back().nom, "g");
  EXPECT_EQ(debut.fonctions.back().fichier, 1u);
}

// Ce qui n'est pas du C, ou qui pousse l'analyse à bout : rien ne casse, le temps reste borné.
TEST(Arbre, EntreesHostiles) {
  std::uint64_t etat = 1;
  const auto alea = [&] {
    etat = etat * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(etat >> 33);
  };
  // Du binaire : ni lu, ni fonction.
  std::string binaire(200'000, '\0');
  for (char& c : binaire) c = static_cast<char>(alea());
  // Le même hasard, chaque octet qui n'est pas imprimable changé en espace : de courtes lignes
  // de caractères quelconques, dont les barres obliques et les guillemets font durer la
  // reprise d'erreur de tree-sitter bien plus que le temps de lecture, qui l'arrête.
  std::string imprimable(300'000, ' ');
  for (char& c : imprimable) {
    const auto o = static_cast<unsigned char>(alea());
    if ((o >= 0x20 && o < 0x7F) || o == '\t' || o == '\n' || o == '\r') c = static_cast<char>(o);
  }
  // Des imbrications plus profondes que ce que l'analyse tient d'un seul tenant, une longue
  // ligne sans fin de ligne.
  const std::string profond = "int f(void) { x = " + std::string(300'000, '(');
  std::string virgules = "int f(void) { x = ";
  for (int k = 0; k < 150'000; ++k) virgules += "1,";
  const std::string accolades = "int f(void) " + std::string(300'000, '{');
  const std::vector<std::string> textes = {binaire, imprimable, profond, virgules, accolades};
  const auto debut = std::chrono::steady_clock::now();
  const ArbresDesFonctions a = arbresDesFonctions(vues(textes));
  const double secondes =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
  verifierTout(a, textes);
  EXPECT_EQ(a.ignores[0], binaire.size());
  // La borne de chaque texte (arbre.hpp), avec de la marge pour un fil qui attend la machine.
  double borne = 0;
  for (const std::string& t : textes) {
    borne += (Delai{}.fixeEnMicrosecondes +
              Delai{}.parOctetEnMicrosecondes * static_cast<double>(t.size())) /
                 1e6 +
             1;
  }
  EXPECT_LT(secondes, 2 * borne) << "bornes : " << borne << " s";
  // La fonction du début de chaque imbrication est trouvée, à moitié écrite.
  for (std::size_t fichier = 2; fichier < textes.size(); ++fichier) {
    const auto f = std::find_if(a.fonctions.begin(), a.fonctions.end(),
                                [&](const Fonction& x) { return x.fichier == fichier; });
    ASSERT_NE(f, a.fonctions.end()) << fichier;
    EXPECT_EQ(f->nom, "f");
    EXPECT_FALSE(f->entiere);
  }
}
