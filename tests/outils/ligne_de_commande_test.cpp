/*
 * Checks the reading of a command line, the exit decisions taken before the work starts, and the
 * parsing of two bounded numbers. The command-line tests go through a helper that builds an argv,
 * runs lireLigne on one shared description and gathers what it yields into a plain struct. The
 * other tests call their functions directly and compare exact messages, so a change of wording
 * breaks them.
 */
#include "outils/ligne_de_commande.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "outils/options.hpp"

using namespace plagiat;

namespace {

// As the tests below show, --tout takes no value, while --seuil and -j require one.
const LigneDeCommande ligne{"outil",    "usage : outil X\n", "Aide.\n",
                            {"--tout"}, {"--seuil", "-j"},   {"--seuil", "--tout", "-j"}};

struct Lu {
  bool ok = false;
  std::string erreur;
  std::vector<std::string> arguments;
  std::vector<std::string> options;  // "nom=valeur" dans l'ordre
};

Lu lire(std::vector<std::string> mots) {
  mots.insert(mots.begin(), "outil");
  std::vector<char*> argv;
  // The pointers aim into the strings of mots, so the program name must be inserted before this
  // loop: a later insertion would move the strings.
  for (std::string& m : mots) argv.push_back(m.data());
  Lu lu;
  const auto lue = lireLigne(ligne, static_cast<int>(argv.size()), argv.data(), lu.erreur,
                             [&](std::string_view nom, const std::string& v) {
                               // The value "refus" stands for one the caller rejects: the message
                               // goes into the same string that lireLigne received, and false
                               // stops the reading.
                               if (v == "refus") {
                                 lu.erreur = "refusée : " + std::string(nom);
                                 return false;
                               }
                               lu.options.push_back(std::string(nom) + "=" + v);
                               return true;
                             });
  lu.ok = lue.has_value();
  if (lue) lu.arguments = lue->arguments;
  return lu;
}

TEST(LigneDeCommande, OptionsDansLOrdreEtArguments) {
  // A lone "-" is an argument, and "--" ends the options, so the second --seuil is an argument
  // too. --tout reaches the callback with an empty value, hence "--tout=".
  const Lu lu = lire({"a", "--seuil", "0.5", "-j=3", "--tout", "-", "--", "--seuil", "b"});
  ASSERT_TRUE(lu.ok) << lu.erreur;
  EXPECT_EQ(lu.options, (std::vector<std::string>{"--seuil=0.5", "-j=3", "--tout="}));
  EXPECT_EQ(lu.arguments, (std::vector<std::string>{"a", "-", "--seuil", "b"}));
}

// La première erreur arrête la lecture : celle qui vient d'abord sur la ligne.
TEST(LigneDeCommande, LaPremiereErreurLEmporte) {
  const struct {
    std::vector<std::string> mots;
    std::string erreur;
  } cas[] = {
      {{"--seuil", "refus", "--inconnue"}, "refusée : --seuil"},
      {{"--inconnue", "--seuil", "refus"}, "option inconnue : --inconnue"},
      {{"--sueil", "1"}, "option inconnue : --sueil (vouliez-vous dire --seuil ?)"},
      {{"--tout=1"}, "option inconnue : --tout=1 (vouliez-vous dire --tout ?)"},
      {{"a", "-j"}, "valeur manquante après -j"},
  };
  for (const auto& c : cas) {
    const Lu lu = lire(c.mots);
    EXPECT_FALSE(lu.ok) << c.erreur;
    EXPECT_EQ(lu.erreur, c.erreur);
  }
}

TEST(LigneDeCommande, AvantLeTravail) {
  // Both streams accumulate across the calls, so the final check on sortie sees the help followed
  // by the version.
  std::ostringstream sortie, erreurs;
  EXPECT_EQ(avantLeTravail(ligne, std::nullopt, "mauvais", "1.0", sortie, erreurs), 2);
  EXPECT_EQ(erreurs.str(), "outil : mauvais\nusage : outil X\n");
  LigneLue aide;
  aide.aide = true;
  EXPECT_EQ(avantLeTravail(ligne, aide, "", "1.0", sortie, erreurs), 0);
  LigneLue version;
  version.version = true;
  EXPECT_EQ(avantLeTravail(ligne, version, "", "1.0", sortie, erreurs), 0);
  EXPECT_EQ(sortie.str(), "usage : outil X\n\nAide.\noutil 1.0\n");
  // With nothing to report there is no exit status, and the work can go on.
  EXPECT_EQ(avantLeTravail(ligne, LigneLue{}, "", "1.0", sortie, erreurs), std::nullopt);
}

TEST(Options, TailleEtFils) {
  std::string erreur;
  EXPECT_EQ(lireTailleMax("8", erreur), 8'000'000u);
  EXPECT_EQ(lireTailleMax("1000000", erreur), 1'000'000'000'000u);
  // 1000001 is one past the upper bound; a sign, a suffix, an empty text or a leading space is
  // refused as well.
  for (const char* v : {"0", "1000001", "-1", "8M", "", " 8"}) {
    EXPECT_EQ(lireTailleMax(v, erreur), std::nullopt) << v;
    EXPECT_EQ(erreur, "taille invalide : " + std::string(v) +
                          " (de 1 à 1\u202f000\u202f000 millions d'octets)");
  }
  EXPECT_EQ(lireFils("1024", erreur), 1024u);
  for (const char* v : {"0", "1025", "2.5", "x"}) {
    EXPECT_EQ(lireFils(v, erreur), std::nullopt) << v;
    EXPECT_EQ(erreur, "nombre de fils invalide : " + std::string(v) + " (de 1 à 1024)");
  }
}

}  // namespace
