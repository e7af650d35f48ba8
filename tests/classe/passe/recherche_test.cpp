// Les soumissions archivées proposées pour une soumission, et leur retour en soumissions.
#include "classe/passe/recherche.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "aides.hpp"
#include "classe/passe/annees_passees.hpp"
#include "classe/passe/archivage.hpp"
#include "classe/passe/archive_sqlite.hpp"
#include "classe/passe/recherche_des_marques.hpp"
#include "classe/score/rarete.hpp"
#include "classe/score/score_flux.hpp"
#include "classe/score/signaux.hpp"
#include "execution.hpp"
#include "soumissions.hpp"

using namespace plagiat;

namespace {

// Un programme d'étudiant propre à chaque graine.
std::string programme(int graine) {
  std::string s = "int calcul(int *t, int n) {\n  int r = 0;\n";
  for (int k = 0; k < 12; ++k) {
    switch ((graine * 7 + k * k) % 5) {
      case 0:
        s += "  for (int i = 0; i < n; i++) r += t[i];\n";
        break;
      case 1:
        s += "  if (r > n) { r = n; } else { r--; }\n";
        break;
      case 2:
        s += "  while (n > 0) { n = n / 2; r = r * 3; }\n";
        break;
      case 3:
        s += "  t[r % n] = t[0] - r;\n";
        break;
      default:
        s += "  printf(\"%d\\n\", r);\n";
    }
  }
  return s + "  return r;\n}\n";
}

// Un long programme sans redite : des instructions tirées d'une graine, chacune d'une forme et
// d'opérateurs à elle.
std::string longProgramme(unsigned graine) {
  const char* operateurs[] = {"+", "-", "*", "/", "%", "&", "|", "^"};
  const char* comparaisons[] = {"<", ">", "<=", ">=", "==", "!="};
  std::string s;
  unsigned x = graine;
  const auto tirer = [&](unsigned n) {
    x = x * 1103515245u + 12345u;
    return (x >> 16) % n;
  };
  for (int f = 0; f < 30; ++f) {
    s += "int f" + std::to_string(f) + "(int a, int b, int *t) {\n";
    for (int i = 0; i < 10; ++i) {
      const std::string o = operateurs[tirer(8)], p = operateurs[tirer(8)];
      const std::string c = comparaisons[tirer(6)];
      switch (tirer(4)) {
        case 0:
          s += "  if (a " + c + " b) { a = a " + o + " t[b]; } else { b = b " + p + " 2; }\n";
          break;
        case 1:
          s += "  while (b " + c + " a) { b = b " + o + " 1; t[a] = t[b] " + p + " a; }\n";
          break;
        case 2:
          s += "  for (int i = 0; i " + c + " a; i++) { t[i] = t[i] " + o + " b " + p + " i; }\n";
          break;
        default:
          s += "  a = (a " + o + " b) " + p + " t[a " + o + " 3];\n";
      }
    }
    s += "  return a " + std::string(operateurs[tirer(8)]) + " b;\n}\n";
  }
  return s;
}

// Une solution d'un exercice très court, dont les variantes ne diffèrent que de peu.
std::string pyramide(int graine) {
  std::string s = "int main(void) {\n  int h = lire();\n";
  s += graine % 2 == 0 ? "  for (int i = 0; i < h; i++) {\n" : "  for (int i = 1; i <= h; i++) {\n";
  if (graine % 3 == 0) s += "    int e = h - i;\n";
  s += "    for (int j = 0; j < h - i; j++) printf(\" \");\n";
  s += graine % 5 < 2 ? "    for (int j = 0; j <= i; j++) printf(\"#\");\n"
                      : "    for (int j = 0; j < i; j++) { printf(\"#\"); }\n";
  s += "    printf(\"\\n\");\n  }\n";
  if (graine % 4 == 1) s += "  printf(\"fin\\n\");\n";
  return s + "  return 0;\n}\n";
}

// La pesée que fait une classe vue avec l'archive : ses k-grammes comptés dans la classe et
// dans l'archive.
Pesee peseeDe(ArchivePassee& archive, std::span<const Soumission> classe) {
  Pesee pesee;
  pesee.frequences.soumissions = classe.size() + archive.nombreDeSoumissions();
  for (const Soumission& s : classe) {
    const std::vector<std::uint32_t> f = archive.frequences(s.index.distinctes);
    for (std::size_t k = 0; k < f.size(); ++k) {
      pesee.frequences.parKgramme[s.index.distinctes[k]] = f[k];
    }
  }
  for (const Soumission& s : classe) {
    for (const std::uint64_t g : s.index.distinctes) ++pesee.frequences.parKgramme[g];
  }
  return pesee;
}

Pesee peseeDe(ArchivePassee& archive, const Soumission& s) {
  return peseeDe(archive, std::span<const Soumission>(&s, 1));
}

class RechercheArchive : public DossierTemporaire {};

}  // namespace

TEST_F(RechercheArchive, UneCopieTrouveSonOriginalLeCodeDeTousNeProposePersonne) {
  auto archive = ouvrirArchiveSqlite(chemin("a.plagiat"), AccesALArchive::Ecriture);
  const ParametresDArchive p = archive->parametres();
  std::vector<SoumissionAArchiver> classe;
  for (int e = 0; e < 6; ++e) {
    classe.push_back(
        aArchiver("etudiant" + std::to_string(e), {{"tri.c", trier}, {"tp.c", programme(e)}}, p));
  }
  archive->ajouter("2023", classe, 1);
  const std::int64_t original = archive->soumissionsDe("2023")[3];

  // Le tri est dans toutes les soumissions, le programme 3 renommé dans une seule.
  std::string copie = programme(3);
  copie.replace(copie.find("calcul"), 6, "somme");
  const Soumission s = preparer("nouvelle", {{"copie.c", copie}, {"tri.c", trier}});
  const std::vector<Partage> trouvees = candidatesDansLArchive(*archive, s, peseeDe(*archive, s));
  ASSERT_FALSE(trouvees.empty());
  EXPECT_EQ(trouvees[0].soumission, original);
  // Le tri, qu'ont toutes les soumissions, ne pèse rien : il n'est pas lu.
  for (const EmpreintePesee& e : empreintesALire(p, s, peseeDe(*archive, s))) {
    EXPECT_GT(e.poids, 0);
  }
  const Soumission seul = preparer("seul", {{"m.c", principal}});
  EXPECT_TRUE(candidatesDansLArchive(*archive, seul, peseeDe(*archive, seul)).empty());

  // Rechargée, la soumission archivée est celle que donnent ses fichiers.
  const Soumission rechargee = recharger(archive->soumission(original));
  const Soumission attendue = preparer("etudiant3", {{"tri.c", trier}, {"tp.c", programme(3)}});
  EXPECT_EQ(rechargee.nom, "etudiant3");
  EXPECT_EQ(rechargee.flux, attendue.flux);
  EXPECT_EQ(rechargee.blocs.size(), attendue.blocs.size());
}

// Un exercice de quelques lignes : toutes les solutions sont faites des mêmes suites, aucune
// empreinte n'est rare, et pourtant chaque soumission archivée dont le score avec la nouvelle
// atteint le plancher de signalement lui est proposée.
TEST_F(RechercheArchive, UnExerciceCourtProposeToutesLesSolutionsProches) {
  auto archive = ouvrirArchiveSqlite(chemin("a.plagiat"), AccesALArchive::Ecriture);
  std::vector<SoumissionAArchiver> archivees;
  std::vector<Soumission> ensemble;
  for (int e = 0; e < 40; ++e) {
    std::string nom = "e";
    nom += std::to_string(e);
    archivees.push_back(aArchiver(nom, {{"mario.c", pyramide(e)}}, archive->parametres()));
    ensemble.push_back(preparer(nom, {{"mario.c", pyramide(e)}}));
  }
  archive->ajouter("2023", archivees, 1);
  const std::vector<std::int64_t> ids = archive->soumissionsDe("2023");  // par nom
  for (const int graine : {7, 12, 30}) {
    Soumission s = preparer("nouvelle", {{"mario.c", pyramide(graine)}});
    std::vector<Soumission> tous = copies(ensemble);
    tous.push_back(s.copier());
    ponderer(tous);
    std::vector<std::int64_t> attendues;
    for (std::size_t e = 0; e < ensemble.size(); ++e) {
      if (scorerFlux(tous.back(), tous[e]).score >= 0.5) attendues.push_back(ids[e]);
    }
    ASSERT_GT(attendues.size(), 5u) << graine;
    std::vector<std::int64_t> trouvees;
    for (const Partage& p : candidatesDansLArchive(*archive, s, peseeDe(*archive, s))) {
      trouvees.push_back(p.soumission);
    }
    std::sort(trouvees.begin(), trouvees.end());
    for (const std::int64_t id : attendues) {
      EXPECT_TRUE(std::binary_search(trouvees.begin(), trouvees.end(), id)) << graine << " " << id;
    }
  }
}

// Une classe vue avec l'archive : chaque soumission archivée candidate la rejoint une seule fois,
// après elle, avec son étiquette ; ses paires vont de la classe à l'archive, jamais d'une
// soumission archivée à une autre ; les fréquences sont celles de l'archive.
TEST_F(RechercheArchive, LesAnneesPasseesRejoignentLaClasseUneFois) {
  auto archive = ouvrirArchiveSqlite(chemin("a.plagiat"), AccesALArchive::Ecriture);
  std::vector<SoumissionAArchiver> archivees;
  for (int e = 0; e < 6; ++e) {
    archivees.push_back(aArchiver("etudiant" + std::to_string(e),
                                  {{"tri.c", trier}, {"tp.c", programme(e)}},
                                  archive->parametres()));
  }
  archive->ajouter("2023", archivees, 1);
  std::string copie = programme(3);
  copie.replace(copie.find("calcul"), 6, "somme");
  std::vector<Soumission> classe =
      soumissions(preparer("alice", {{"a.c", copie}}), preparer("bob", {{"b.c", copie + trier}}),
                  preparer("carole", {{"c.c", principal}}));
  ArchivePassee* const ouvertes[] = {archive.get()};
  const AnneesPassees passees = joindreArchives(classe, ouvertes, Modele{});
  ASSERT_GT(classe.size(), 3u);
  std::vector<std::string> noms;
  for (std::size_t k = 3; k < classe.size(); ++k) {
    EXPECT_EQ(classe[k].etiquette, "2023");
    noms.push_back(classe[k].nom);
  }
  EXPECT_NE(std::find(noms.begin(), noms.end(), "etudiant3"), noms.end());
  std::sort(noms.begin(), noms.end());
  EXPECT_EQ(std::adjacent_find(noms.begin(), noms.end()), noms.end());
  ASSERT_FALSE(passees.paires.empty());
  for (const auto& [a, b] : passees.paires) {
    EXPECT_LT(a, 3u);
    EXPECT_GE(b, 3u);
    EXPECT_LT(b, classe.size());
  }
  EXPECT_EQ(passees.frequences.soumissions, 6u);
}

// Une soumission courte reprise tout entière dans une longue, de l'archive dans la nouvelle ou
// de la nouvelle dans l'archive : la courte est couverte, le score atteint 50 %, et la paire est
// proposée, si petite que soit la part de la longue qu'elle couvre.
TEST_F(RechercheArchive, UneCourteDansUneLongueEstProposeeDansLesDeuxSens) {
  const std::string longue = longProgramme(11);
  const std::string courte = programme(3);
  for (const bool courteArchivee : {true, false}) {
    SCOPED_TRACE(courteArchivee ? "la courte archivée" : "la longue archivée");
    std::filesystem::remove(chemin("a.plagiat"));
    auto archive = ouvrirArchiveSqlite(chemin("a.plagiat"), AccesALArchive::Ecriture);
    std::vector<SoumissionAArchiver> archivees;
    for (int e = 0; e < 6; ++e) {
      archivees.push_back(aArchiver("autre" + std::to_string(e), {{"tp.c", programme(20 + e)}},
                                    archive->parametres()));
    }
    const std::string archivee = courteArchivee ? courte : longue + courte;
    archivees.push_back(aArchiver("original", {{"tp.c", archivee}}, archive->parametres()));
    archive->ajouter("2023", archivees, 1);
    const std::int64_t original = archive->soumissionsDe("2023").back();  // par nom
    const Soumission s =
        preparer("nouvelle", {{"tp.c", courteArchivee ? courte + longue : courte}});
    std::vector<Soumission> paire =
        soumissions(s.copier(), preparer("original", {{"tp.c", archivee}}));
    EXPECT_GE(scorerFlux(paire[0], paire[1]).score, 0.5);
    std::vector<std::int64_t> trouvees;
    for (const Partage& p : candidatesDansLArchive(*archive, s, peseeDe(*archive, s))) {
      trouvees.push_back(p.soumission);
    }
    EXPECT_NE(std::find(trouvees.begin(), trouvees.end(), original), trouvees.end());
  }
}

// Une réécriture (tout le code changé, ses messages et ses constantes gardés) : ses marques
// trouvent son original, et lui seul (les autres ont la même fonction, d'autres messages) ; une
// archive qui ne garde pas les marques (d'avant) n'en propose aucune, et retirer les efface
// comme le reste.
TEST_F(RechercheArchive, UneReecritureTrouveSonOriginalParSesMarques) {
  const auto messages = [](int e) {
    return "void bilan(int n) {\n  printf(\"Bilan du releve " + std::to_string(e) +
           " : %d jours\\n\", n);\n  if (n > " + std::to_string(300 + e) +
           ") puts(\"Trop de jours releves\");\n  printf(\"Seuil de gel %.1f\\n\", -0." +
           std::to_string(e) + ");\n}\n";
  };
  for (const bool marques : {true, false}) {
    std::filesystem::remove(chemin("m.plagiat"));
    ParametresDArchive p = parametresNouveaux();
    p.marques = marques;
    auto archive = ouvrirArchiveSqlite(chemin("m.plagiat"), AccesALArchive::Ecriture, p);
    std::vector<SoumissionAArchiver> archivees;
    for (int e = 0; e < 8; ++e) {
      archivees.push_back(aArchiver("etudiant" + std::to_string(e),
                                    {{"tp.c", programme(e) + messages(e)}}, archive->parametres()));
    }
    archive->ajouter("2023", archivees, 1);
    const std::int64_t original = archive->soumissionsDe("2023")[5];
    // Un tout autre calcul, les messages et les constantes de l'étudiant 5.
    Soumission s = preparer("nouvelle", {{"r.c", longProgramme(99) + messages(5)}});
    remplirSacs(s, {});
    const std::vector<Partage> parMarques = candidatesParLesMarques(*archive, s, 2, 1);
    if (marques) {
      ASSERT_EQ(parMarques.size(), 1u);
      EXPECT_EQ(parMarques[0].soumission, original);
    } else {
      EXPECT_TRUE(parMarques.empty());
    }
    // Retirée, l'étiquette ne laisse ni empreinte ni fréquence.
    EXPECT_EQ(archive->retirer("2023"), 8u);
    EXPECT_EQ(archive->nombreDEmpreintes(), 0u);
    std::size_t frequences = 0;
    archive->parcourirFrequences([&](std::uint64_t, std::int64_t) { ++frequences; });
    EXPECT_EQ(frequences, 0u);
  }
}
