/*
 * Checks the token-level detector, from the length of a block up to the final verdict. Rows of
 * tokens are written as analysed text and turned into Jeton values by ligne, so that compare and
 * longueurBloc can be tested without parsing C. The number writer is held against printf, and the
 * last tests run stuctDetecte on whole tables, checking both the printed lines and the score it
 * returns.
 */
#include "detection.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

using namespace plagiat;

namespace {

// Une ligne de table écrite comme un texte analysé : "{ boucle { aff } }".
std::vector<Jeton> ligne(const std::string& texteAnalyse) {
  // Words must be separated by blanks. A word that matches no token is dropped silently, so a typo
  // in a test shortens the row.
  std::vector<Jeton> l;
  std::istringstream mots(texteAnalyse);
  for (std::string m; mots >> m;) {
    for (const Jeton j :
         {Jeton::Boucle, Jeton::Cond, Jeton::Aff, Jeton::Ouvrante, Jeton::Fermante}) {
      if (m == texte(j)) l.push_back(j);
    }
  }
  return l;
}

// The braces add two tokens: bloc("aff", 9) is 11 tokens long.
std::string bloc(std::string_view interieur, int fois) {
  std::string b = "{ ";
  for (int k = 0; k < fois; ++k) b.append(interieur).append(" ");
  return b + "}";
}

std::string sixDecimales(float s) {
  char tampon[32];
  return std::string(tampon, ecrireSixDecimales(tampon, s));
}

std::string printf6(float s) {
  char tampon[64];
  // Widening a float to double is exact, so printf rounds the same value that the tested writer
  // receives.
  std::snprintf(tampon, sizeof tampon, "%f", static_cast<double>(s));
  return tampon;
}

}  // namespace

TEST(LongueurBloc, SelonLePremierJeton) {
  const struct {
    const char* ligne;
    std::size_t longueur;
  } cas[] = {
      {"{ }", 2},
      {"{ boucle { aff } }", 6},
      {"aff { aff }", 4},   // ne revient pas à 0 : toute la ligne
      {"cond } { { }", 2},  // une "}" parmi les jetons de tête
      {"aff aff { } { }", 6},
  };
  // The expected lengths fit a depth that starts at 1 on the first token, whatever it is. "cond }"
  // is back to 0 after 2 tokens, while "aff { aff }" goes 1, 2, 2, 1 and keeps its 4.
  for (const auto& c : cas) EXPECT_EQ(longueurBloc(ligne(c.ligne)), c.longueur) << c.ligne;
}

TEST(Compare, Similitudes) {
  const struct {
    const char* nom;
    std::string a;
    std::string b;
    float attendu;
  } cas[] = {
      {"deux blocs vides", "{ }", "{ }", 1.0f},
      {"longueur 2 contre 3", "{ }", "{ aff }", 1.0f},
      {"longueur 2 contre 5", "{ }", bloc("cond", 3), 1.0f},
      {"longueur 2 contre 6 : pénalité", "{ }", bloc("cond", 4), (1.0f / 2.0f) * (2.0f / 6.0f)},
      {"décalages sans pénalité", "{ boucle { aff } }", "{ aff }", 1.0f},
      {"égales, seule la fermante en commun", "{ aff aff }", "{ cond cond }", 1.0f / 3.0f},
      {"égales, trois sur quatre", "{ aff aff boucle }", "{ aff cond boucle }", 0.75f},
      {"9 contre 3 : pénalité à la limite", bloc("aff", 7), "{ aff }",
       (1.0f / 3.0f) * (3.0f / 9.0f)},
      {"8 contre 3 : pas de pénalité", bloc("aff", 6), "{ cond }", 0.5f},
      {"ligne qui commence par aff", "aff { aff }", "{ aff aff }", 2.0f / 3.0f},
      {"ordre des opérations de la pénalité", bloc("aff", 9), bloc("cond", 62),
       (0.1f / 11.0f) * (11.0f / 64.0f)},
  };
  for (const auto& c : cas) {
    const auto a = ligne(c.a);
    const auto b = ligne(c.b);
    // Equality is exact on purpose: the order of the float operations is part of the result. The
    // first position is not compared, so "{ aff aff }" against "{ cond cond }" matches 1 of 3. The
    // penalty applies once the long block is at least three times the short one, as with 6 against
    // 2.
    EXPECT_EQ(compare(a, b), c.attendu) << c.nom;
    EXPECT_EQ(compare(b, a), c.attendu) << c.nom << " (inversé)";
  }
}

TEST(Compare, PenaliteEcritSesChiffres) {
  // Meilleur rapport 1/10, Ls = 11, Lg = 64 : best / Lg s'écrirait 0.001563.
  EXPECT_EQ(sixDecimales(compare(ligne(bloc("aff", 9)), ligne(bloc("cond", 62)))), "0.001562");
}

TEST(Compare, MeilleurDecalageDansUnLongBloc) {
  // Le motif du court bloc n'apparaît qu'à un décalage au milieu du long.
  std::string interieur;
  for (int k = 0; k < 300; ++k) interieur += "aff ";
  interieur += "boucle cond boucle cond ";
  for (int k = 0; k < 300; ++k) interieur += "aff ";
  const auto long_ = ligne("{ " + interieur + "}");
  // Aligned on the far end, the closing brace and the eight "aff" would match, but that is only 9
  // of 13.
  const auto court = ligne("{ boucle cond boucle cond aff aff aff aff aff aff aff aff }");
  // Au décalage 300 : 4 + 8 des 13 positions comparées (la fermante tombe sur un "aff"),
  // et 606 est plus de trois fois 14.
  EXPECT_EQ(compare(court, long_), (12.0f / 13.0f / 14.0f) * (14.0f / 606.0f));
  EXPECT_EQ(compare(long_, court), compare(court, long_));
}

TEST(SixDecimales, CommePrintf) {
  for (const float s : {0.0f, 1.0f, 0.5f, 1.0f / 128.0f, 17.0f / 20.0f, 1.0f / 3.0f, 2.0f / 3.0f,
                        0.0000005f, 0.0000015f, 0.9999995f, std::nextafter(1.0f, 0.0f)}) {
    EXPECT_EQ(sixDecimales(s), printf6(s)) << s;
  }
  // 1/128 is exactly 0.0078125, halfway between two results: the tie goes to the even digit.
  EXPECT_EQ(sixDecimales(1.0f / 128.0f), "0.007812");
  for (int n = 1; n <= 400; ++n) {
    for (int k = 0; k <= n; ++k) {
      // Similarities start out as such ratios of small integers, so all of them up to a
      // denominator of 400 are tried.
      const float s = static_cast<float>(k) / static_cast<float>(n);
      ASSERT_EQ(sixDecimales(s), printf6(s)) << k << "/" << n;
    }
  }
  std::mt19937 aleatoire(12345);
  // Bit patterns of non-negative floats sort like their values, so drawing integers also reaches
  // the tiny numbers that a uniform draw of values would hardly ever give.
  std::uniform_int_distribution<std::uint32_t> bits(0, 0x3F800000u);  // de 0 à 1.0f
  for (int k = 0; k < 200000; ++k) {
    const std::uint32_t b = bits(aleatoire);
    float s;
    std::memcpy(&s, &b, sizeof s);
    ASSERT_EQ(sixDecimales(s), printf6(s)) << b;
  }
}

namespace {

// Returns the printed report; the score comes back through the pointer.
std::string detecter(const std::string& analyse1, const std::string& analyse2, float* score) {
  std::ostringstream sortie;
  *score = stuctDetecte(tableau(analyse1), tableau(analyse2), sortie);
  return sortie.str();
}

}  // namespace

TEST(StuctDetecte, UneLigneParPaireDansLOrdre) {
  float score = 0;
  const std::string sortie = detecter("{ aff aff } \n{ cond cond } \n",
                                      "{ aff aff } \n{ boucle boucle } \n{ } \n", &score);
  EXPECT_EQ(sortie,
            "Similitudes entre fonction 1 et fonction 1 : 1.000000\n"
            "Similitudes entre fonction 1 et fonction 2 : 0.333333\n"
            "Similitudes entre fonction 1 et fonction 3 : 1.000000\n"
            "Similitudes entre fonction 2 et fonction 1 : 0.333333\n"
            "Similitudes entre fonction 2 et fonction 2 : 0.333333\n"
            "Similitudes entre fonction 2 et fonction 3 : 1.000000\n");
  // Three of the six pairs reach the threshold, all at 1, so the overall mean of 4/6 plays no
  // part.
  EXPECT_EQ(score, 1.0f);
}

TEST(StuctDetecte, ScoreDuDernierSeuilAtteint) {
  // z contre lui-même vaut 1 ; y contre z, 17 égalités sur 20, vient après et fait le score.
  std::string z = "{ ";
  for (int k = 0; k < 16; ++k) z += "aff ";
  z += "cond cond cond }";
  const std::string y = bloc("aff", 19);
  float score = 0;
  const std::string sortie = detecter(z + " \n" + y + " \n", z + " \n", &score);
  EXPECT_EQ(sortie,
            "Similitudes entre fonction 1 et fonction 1 : 1.000000\n"
            "Similitudes entre fonction 2 et fonction 1 : 0.850000\n");
  // The later 0.85 replaces the earlier 1: the score is the last value to reach the threshold, not
  // the highest.
  EXPECT_EQ(score, 17.0f / 20.0f);
  EXPECT_EQ(verdict(score), "Forte chance de plagiat");
  // The threshold is inclusive: the float just below 17/20 already changes the verdict.
  EXPECT_EQ(verdict(std::nextafter(17.0f / 20.0f, 0.0f)), "Pas de plagiat détecté");
}

TEST(StuctDetecte, MoyenneSansSeuilAtteint) {
  float score = 0;
  detecter("{ aff aff aff } \n", "{ aff cond cond } \n{ aff aff cond } \n", &score);
  // The pairs match 2 and 3 of 4 positions. Neither reaches 0.85, so the score is their mean,
  // 0.625.
  EXPECT_EQ(score, (0.5f + 0.75f) / 2.0f);
  EXPECT_EQ(verdict(score), "Pas de plagiat détecté");
}

TEST(StuctDetecte, TableVideDonneUnScoreNonNumerique) {
  float score = 0;
  EXPECT_EQ(detecter("", "{ } \n", &score), "");
  // With no pair there is nothing to average and the score is NaN, which must still lead to the
  // negative verdict.
  EXPECT_TRUE(std::isnan(score));
  EXPECT_EQ(verdict(score), "Pas de plagiat détecté");
}
