// Les noms des rendus qu'exporte une plateforme de cours.
#include "classe/entree/plateforme.hpp"

#include <gtest/gtest.h>

using namespace plagiat;

TEST(Plateforme, LireNomDePlateforme) {
  const struct {
    const char* entree;
    std::optional<NomDePlateforme> attendu;
  } cas[] = {
      {"Dupont Marie_123456_assignsubmission_file_", {{"Dupont Marie", "123456", ""}}},
      {"Dupont Marie_123456_assignsubmission_onlinetext_", {{"Dupont Marie", "123456", ""}}},
      {"Élodie Lefèvre-Martin_7_assignsubmission_file_", {{"Élodie Lefèvre-Martin", "7", ""}}},
      // Un nom qui contient lui-même des soulignés, et un export sans dossiers.
      {"jean_pierre_42_assignsubmission_file_tp_final.c", {{"jean_pierre", "42", "tp_final.c"}}},
      {"Zoé_9_assignsubmission_file_rendu.zip", {{"Zoé", "9", "rendu.zip"}}},
      {"Dupont Marie_12a_assignsubmission_file_", {}},  // identifiant qui n'est pas un nombre
      {"Dupont Marie__assignsubmission_file_", {}},     // sans identifiant
      {"_12_assignsubmission_file_", {}},               // sans nom
      {"Dupont Marie_12_assignsubmission_", {}},        // sans type
      {"Dupont Marie_12_assignsubmission_File_", {}},   // type en majuscules
      {"Dupont Marie_12_assignsubmission_file", {}},    // sans "_" final
      {"alice", {}},
      {"tp.c", {}},
  };
  for (const auto& c : cas) {
    const std::optional<NomDePlateforme> lu = lireNomDePlateforme(c.entree);
    ASSERT_EQ(lu.has_value(), c.attendu.has_value()) << c.entree;
    if (!lu) continue;
    EXPECT_EQ(lu->nom, c.attendu->nom) << c.entree;
    EXPECT_EQ(lu->identifiant, c.attendu->identifiant) << c.entree;
    EXPECT_EQ(lu->fichier, c.attendu->fichier) << c.entree;
  }
}
