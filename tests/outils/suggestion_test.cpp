// L'option proche d'une option mal tapée.
#include "outils/suggestion.hpp"

#include <gtest/gtest.h>

using namespace plagiat;

// Two tables of cases check the edit distance between two strings and the choice of the known
// option nearest to a mistyped one, where an empty answer means no suggestion.
TEST(Suggestion, DistanceDEdition) {
  // Swapping two neighbouring letters costs one edit, not two substitutions, so "ab" to "ba" gives
  // 1; moving the e of "--seuil" two places costs 2, one deletion and one insertion.
  const struct {
    const char* a;
    const char* b;
    std::size_t distance;
  } cas[] = {
      {"", "", 0},
      {"", "abc", 3},
      {"abc", "", 3},
      {"--tout", "--tout", 0},
      {"--tou", "--tout", 1},
      {"--hlep", "--help", 1},  // échange
      {"--seuil", "--suiel", 2},
      {"kitten", "sitting", 3},
      {"ab", "ba", 1},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(distanceDEdition(c.a, c.b), c.distance) << c.a << " " << c.b;
    // The distance must not depend on argument order, so insertions and deletions have to cost the
    // same.
    EXPECT_EQ(distanceDEdition(c.b, c.a), c.distance) << c.b << " " << c.a;
  }
}

TEST(Suggestion, OptionProche) {
  const auto proche = [](const char* donnee) {
    return optionProche(donnee, {"--modele", "--format", "--html", "--seuil", "--tout",
                                 "--taille-max", "-j", "--help", "--version"});
  };
  // A unique prefix is enough however much is missing: "--taille" is four characters short of
  // "--taille-max". Text from the equals sign on is left out of the answer, so "--hmtl=r.html"
  // gives "--html".
  const struct {
    const char* donnee;
    const char* attendue;
  } cas[] = {
      {"--formt", "--format"},
      {"--fromat", "--format"},
      {"--form", "--format"},
      {"--taille", "--taille-max"},
      {"--ver", "--version"},
      {"--seuil=0.3", "--seuil"},
      {"--hmtl=r.html", "--html"},
      {"--modèle", "--modele"},
      {"--tou", "--tout"},
      {"-J", "-j"},
      {"--seul", "--seuil"},
      {"--threshold", ""},
      {"--zzz", ""},
      {"--t", ""},  // --tout ou --taille-max ?
  };
  for (const auto& c : cas) EXPECT_EQ(proche(c.donnee), c.attendue) << c.donnee;
}
