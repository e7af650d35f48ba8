// Lance l'exécutable construit sur de vrais fichiers, comme un utilisateur.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "execution.hpp"
#include "manuel.hpp"

namespace {

// Runs the built plagiat binary on real files and compares its exit status and both output streams
// byte for byte where the result is known. Tests create inputs in the temporary folder, call
// lancer, then build the expected text from recorded outputs or with entetes and the closing
// verdicts fort and aucun. Beyond ordinary comparisons they cover unusable files, pipes, a full
// output device, a failing read, very large inputs and a memory limit. Memory checks depend on
// sanitise, since sanitizers change how much a process uses.
const std::string fixtures = PLAGIAT_FIXTURES;

#ifdef PLAGIAT_SANITISE
constexpr bool sanitise = true;
#else
constexpr bool sanitise = false;
#endif

class Cli : public DossierTemporaire {
 protected:
  // The optional arguments send standard output to a given path and cap the child's memory in
  // bytes; left out, the run has neither.
  Resultat lancer(const std::vector<std::string>& arguments,
                  std::optional<std::string> versSortie = std::nullopt,
                  std::optional<rlim_t> limiteMemoire = std::nullopt) const {
    return lancerBinaire(PLAGIAT_BINAIRE_plagiat, arguments, versSortie, limiteMemoire);
  }
};

const std::string exemple = fixtures + "/exemple.c";
// The whole of standard output when either input is unusable; the reason goes to standard error.
const std::string invalides = "Fichiers invalides\n\n";

}  // namespace

TEST_F(Cli, ExempleContreLuiMeme) {
  const Resultat r = lancer({exemple, exemple});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.sortie, contenu(fixtures + "/exemple.attendu"));
  EXPECT_EQ(r.erreurs, "");
}

TEST_F(Cli, LesCheminsApresLeDeuxiemeSontIgnores) {
  // The third path does not exist and "-x" is no known option, yet neither causes an error, since
  // just the first two arguments are used.
  const Resultat r = lancer({exemple, exemple, chemin("absent.c"), "-x"});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.sortie, contenu(fixtures + "/exemple.attendu"));
}

TEST_F(Cli, FichierDeCommentairesSeuls) {
  // A file holding nothing but comments is valid and gets compared, unlike an empty one, which is
  // refused.
  const Resultat r = lancer({fixtures + "/commentaires.c", exemple});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.sortie, contenu(fixtures + "/commentaires_exemple.attendu"));
}

TEST_F(Cli, TropPeuDArguments) {
  for (const auto& arguments : {std::vector<std::string>{}, std::vector<std::string>{exemple}}) {
    const Resultat r = lancer(arguments);
    EXPECT_EQ(r.statut, 1);
    // This message goes to standard output, not to standard error, which stays empty.
    EXPECT_EQ(r.sortie, "Veuillez ajouter 2 fichiers\n");
    EXPECT_EQ(r.erreurs, "");
  }
}

// Un fichier invalide : la sortie standard reste « Fichiers invalides », l'erreur standard
// dit lequel et pourquoi.
TEST_F(Cli, FichiersInvalides) {
  mkdir(chemin("dossier").c_str(), 0755);
  // nul.c is built with an explicit length of 4, because a string made from the bare literal would
  // stop at its leading NUL and give an empty file. /dev/zero has to be refused by its type, as
  // reading it would never reach an end.
  const struct {
    std::string chemin;
    std::string raison;
  } mauvais[] = {
      {chemin("absent.c"), chemin("absent.c") + " : fichier ou dossier absent"},
      {fichier("vide.c", ""), chemin("vide.c") + " : fichier vide"},
      {fichier("nul.c", std::string("\0{ }", 4)), chemin("nul.c") + " : commence par un octet nul"},
      {chemin("dossier"), chemin("dossier") + " : c'est un dossier"},
      {"", "\"\" : fichier ou dossier absent"},
      {"/dev/zero", "/dev/zero : ni un fichier ordinaire ni un tube"},
  };
  for (const auto& m : mauvais) {
    // Each bad file is tried in first and in second place, and the output must be the same either
    // way.
    for (const auto& arguments :
         {std::vector<std::string>{m.chemin, exemple}, {exemple, m.chemin}}) {
      const Resultat r = lancer(arguments);
      EXPECT_EQ(r.statut, 1) << m.chemin;
      EXPECT_EQ(r.sortie, invalides) << m.chemin;
      EXPECT_EQ(r.erreurs, "plagiat : " + m.raison + "\n") << m.chemin;
    }
  }
  // Les deux invalides : deux lignes, une seule pour un même chemin donné deux fois.
  const Resultat deux = lancer({chemin("absent.c"), chemin("vide.c")});
  // The reasons come in argument order, one line per file.
  EXPECT_EQ(deux.erreurs, "plagiat : " + chemin("absent.c") +
                              " : fichier ou dossier absent\nplagiat : " + chemin("vide.c") +
                              " : fichier vide\n");
  EXPECT_EQ(lancer({chemin("vide.c"), chemin("vide.c")}).erreurs,
            "plagiat : " + chemin("vide.c") + " : fichier vide\n");
}

// --help et --version seuls sur la ligne de commande ; avec un second argument, ce sont des
// fichiers comme les autres.
TEST_F(Cli, AideEtVersion) {
  const Resultat aide = lancer({"--help"});
  EXPECT_EQ(aide.statut, 0);
  EXPECT_EQ(aide.sortie.rfind("usage : plagiat FICHIER1 FICHIER2\n", 0), 0u) << aide.sortie;
  EXPECT_EQ(aide.erreurs, "");
  const Resultat version = lancer({"--version"});
  EXPECT_EQ(version.statut, 0);
  EXPECT_EQ(version.sortie, std::string("plagiat ") + PLAGIAT_VERSION + "\n");

  // A second argument makes --help an ordinary path. As no such file exists, the error adds a hint
  // that these options are given alone.
  const Resultat fichiers = lancer({"--help", exemple});
  EXPECT_EQ(fichiers.statut, 1);
  EXPECT_EQ(fichiers.sortie, invalides);
  EXPECT_EQ(
      fichiers.erreurs,
      "plagiat : --help : fichier ou dossier absent (--help et --version se donnent seuls)\n");
  // Un fichier qui s'appelle --version se compare.
  fichier("--version", contenu(exemple));
  const std::string ici = dossier;
  // Reached through its folder, the file is read as a path; its content is that of the example, so
  // the recorded output applies.
  const Resultat nomme = lancer({ici + "/--version", exemple});
  EXPECT_EQ(nomme.sortie, contenu(fixtures + "/exemple.attendu"));

  // Une option mal tapée seule : le message d'avant, et l'option proche sur l'erreur standard.
  const struct {
    const char* argument;
    const char* erreur;
  } cas[] = {
      {"--hepl", "plagiat : option inconnue : --hepl (vouliez-vous dire --help ?)\n"},
      {"--versoin", "plagiat : option inconnue : --versoin (vouliez-vous dire --version ?)\n"},
      {"-h", "plagiat : option inconnue : -h (plagiat --help, seul, donne l'aide)\n"},
  };
  // The first two are transposed spellings and get a suggestion; -h gets the general hint. In the
  // three cases standard output keeps the message for too few arguments.
  for (const auto& c : cas) {
    const Resultat r = lancer({c.argument});
    EXPECT_EQ(r.statut, 1) << c.argument;
    EXPECT_EQ(r.sortie, "Veuillez ajouter 2 fichiers\n") << c.argument;
    EXPECT_EQ(r.erreurs, c.erreur) << c.argument;
  }
}

// Une lecture qui échoue après avoir remis une partie du texte ne passe pas pour sa fin.
TEST_F(Cli, ErreurDeLectureEnChemin) {
  // The preloaded library makes a read fail partway. The ASan option is needed in sanitizer
  // builds, whose runtime otherwise refuses to start when another library is loaded before it.
  const std::vector<std::string> environnement = {
      std::string("LD_PRELOAD=") + PLAGIAT_ECHEC_LECTURE, "ASAN_OPTIONS=verify_asan_link_order=0"};
  const Resultat r = lancerBinaire(PLAGIAT_BINAIRE_plagiat, {exemple, exemple}, std::nullopt,
                                   std::nullopt, environnement);
  EXPECT_EQ(r.statut, 1);
  EXPECT_EQ(r.sortie, invalides);
}

TEST_F(Cli, LeTexteSArreteAuPremierNul) {
  // The length 27 is 19 characters of code, the NUL, 6 characters of braces and the literal's own
  // terminator. If reading went past the first NUL, two more blocks would show up in the output.
  const std::string a = fichier("a.c", std::string("void f() { x = 1; }\0{ }{ }", 27));
  const Resultat r = lancer({a, a});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.sortie,
            "Fichier 1 après parsage : \n{ aff } \n\n\n"
            "Fichier 2 après parsage : \n{ aff } \n\n\n"
            "Similitudes entre fonction 1 et fonction 1 : 1.000000\n"
            "\nForte chance de plagiat\n\n\n\n\n\n");
}

TEST_F(Cli, TubeNomme) {
  const std::string tube = chemin("tube");
  ASSERT_EQ(mkfifo(tube.c_str(), 0600), 0);
  // Plus gros qu'un tampon de tube, pour que la lecture se fasse en plusieurs fois.
  std::string texte = contenu(exemple);
  // The loop stops at 16,667 lines of 18 bytes, 300,006 in total, above the usual 64 KiB pipe
  // capacity on Linux. The filler is made of comments, so the recorded output still applies.
  std::string gros;
  while (gros.size() < 300000) gros += "/* remplissage */\n";
  gros += texte;
  // Opening a named pipe for writing blocks until a reader opens it, so the writer needs its own
  // thread while lancer waits for the child.
  std::thread ecrivain([&] { ecrire(tube, gros); });
  const Resultat r = lancer({tube, exemple});
  // Joined before the checks, because destroying a thread that is still joinable ends the whole
  // test program.
  ecrivain.join();
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.sortie, contenu(fixtures + "/exemple.attendu"));
}

TEST_F(Cli, SortiePleine) {
  // Writes to /dev/full fail as if the disk were full, so the program has to notice the error and
  // return 1.
  const Resultat r = lancer({exemple, exemple}, "/dev/full");
  EXPECT_EQ(r.statut, 1);
  // Needed beside the next check: on an empty string, find gives npos and size() - 1 wraps to the
  // same value, so that check alone would pass.
  EXPECT_NE(r.erreurs, "");
  EXPECT_EQ(r.erreurs.find('\n'), r.erreurs.size() - 1) << "une seule ligne : " << r.erreurs;
}

namespace {

std::string entetes(const std::string& analyse1, const std::string& analyse2) {
  return "Fichier 1 après parsage : \n" + analyse1 + "\n\nFichier 2 après parsage : \n" + analyse2 +
         "\n\n";
}

const std::string fort = "\nForte chance de plagiat\n\n\n\n\n\n";
const std::string aucun = "\nPas de plagiat détecté\n\n\n\n\n\n";

// La mémoire d'un fichier hostile reste bornée par la taille des entrées.
void dansLaBorne(const Resultat& r, std::size_t octets) {
  if (sanitise) return;
  // Four times the input plus 16 MiB. For the 49.2 MB of the first run in SansBlocComplet, that
  // allows about 213.6 MB.
  EXPECT_LE(r.memoireKo * 1024, static_cast<long>(4 * octets + (16 << 20)));
}

}  // namespace

TEST_F(Cli, SansBlocComplet) {
  const std::size_t fois = 7'000'000;  // 49 Mo sur une seule ligne
  const std::string ligne = fichier("ligne.c", repeter("x = 1; ", fois));
  // Opening braces without a close, or closing ones without an open, form no complete block, so no
  // similarity line is expected and the verdict is that nothing was found.
  const std::string ouvrantes = fichier("ouvrantes.c", std::string(200'000, '{'));
  const std::string fermantes = fichier("fermantes.c", std::string(200'000, '}'));
  const Resultat r1 = lancer({ligne, ouvrantes});
  EXPECT_EQ(r1.statut, 0);
  // EXPECT_TRUE on the comparison rather than EXPECT_EQ, which would print both huge strings on a
  // failure.
  EXPECT_TRUE(r1.sortie == entetes(repeter("aff ", fois), repeter("{ ", 200'000)) + aucun);
  dansLaBorne(r1, 7 * fois + 200'000);
  const Resultat r2 = lancer({fermantes, ouvrantes});
  EXPECT_EQ(r2.statut, 0);
  EXPECT_TRUE(r2.sortie == entetes(repeter("} ", 200'000), repeter("{ ", 200'000)) + aucun);
}

TEST_F(Cli, CinqMillionsDePaires) {
  const std::size_t blocs = 5'000'000;
  const std::string paires = fichier("paires.c", repeter("{ }", blocs));
  const std::string unBloc = fichier("un.c", "int f(void) { }\n");
  const Resultat r = lancer({paires, unBloc});
  EXPECT_EQ(r.statut, 0);
  std::string attendu = entetes(repeter("{ } \n", blocs), "{ } \n");
  // Functions are numbered from 1 in the output, and the second file has a single one.
  for (std::size_t i = 1; i <= blocs; ++i) {
    attendu += "Similitudes entre fonction " + std::to_string(i) + " et fonction 1 : 1.000000\n";
  }
  attendu += fort;
  // Compared first, so a mismatch at least reports two readable sizes.
  EXPECT_EQ(r.sortie.size(), attendu.size());
  EXPECT_TRUE(r.sortie == attendu);
  // The inputs are 15,000,000 bytes of "{ }" and 16 bytes for un.c, so the bound is about 77 MB.
  // The expected output exceeds 270 MB, at 54 bytes or more per similarity line, so it cannot be
  // held in memory whole.
  dansLaBorne(r, 3 * blocs + 16);
}

TEST_F(Cli, FinsDeFichierOuvertes) {
  // Un commentaire, une chaîne ou une ligne de préprocesseur ouverts à la fin avalent le reste.
  const std::string fins[] = {"/* { ", "\" { ", "\n#define X {", "// {"};
  for (const auto& fin : fins) {
    // Each ending contains an opening brace. If it were not swallowed, an unclosed block would
    // appear after the first one in the analysed text.
    const std::string a = fichier("a.c", "void f() { x = 1; } " + fin);
    const Resultat r = lancer({a, a});
    EXPECT_EQ(r.statut, 0) << fin;
    EXPECT_EQ(r.sortie, entetes("{ aff } \n", "{ aff } \n") +
                            "Similitudes entre fonction 1 et fonction 1 : 1.000000\n" + fort)
        << fin;
  }
}

TEST_F(Cli, RetoursChariotSeuls) {
  // The if follows spaces, not the carriage return directly; in the reference model a keyword
  // glued to a line break is not recognised.
  const std::string a = fichier("a.c", "void f()\r{\r  if (a)\r    x = 1;\r}\r");
  const Resultat r = lancer({a, a});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.sortie, entetes("{ cond aff } \n", "{ cond aff } \n") +
                          "Similitudes entre fonction 1 et fonction 1 : 1.000000\n" + fort);
}

TEST_F(Cli, OctetsAleatoires) {
  // The fixed seed gives the same bytes on every run, so a failure can be reproduced.
  std::mt19937 aleatoire(2026);
  std::string octets(1 << 20, '\0');
  for (char& c : octets) c = static_cast<char>(aleatoire() % 255 + 1);  // sans NUL
  const std::string a = fichier("binaire.c", octets);
  const Resultat r = lancer({a, exemple});
  EXPECT_EQ(r.statut, 0);
  EXPECT_EQ(r.erreurs, "");
  EXPECT_EQ(r.sortie.rfind("Fichier 1 après parsage : \n", 0), 0u);
  // Either verdict is accepted, as the aim is a clean finish on arbitrary bytes and not a given
  // score.
  EXPECT_TRUE(r.sortie.ends_with(fort) || r.sortie.ends_with(aucun));
}

TEST_F(Cli, LienSymboliqueBrise) {
  const std::string lien = chemin("lien.c");
  // symlink succeeds even though its target does not exist; the failure must come when plagiat
  // opens the link.
  ASSERT_EQ(symlink(chemin("absent.c").c_str(), lien.c_str()), 0);
  const Resultat r = lancer({lien, exemple});
  EXPECT_EQ(r.statut, 1);
  EXPECT_EQ(r.sortie, invalides);
}

TEST_F(Cli, MemoireInsuffisante) {
  if (sanitise) GTEST_SKIP() << "les sanitizers réservent un grand espace d'adressage";
  // 20,000,000 lines of 11 bytes make 220 MB, more than twice the 96 MiB allowed to the process.
  const std::string gros = fichier("gros.c", repeter("{ x = 1; }\n", 20'000'000));
  const Resultat r = lancer({gros, gros}, std::nullopt, rlim_t{96} << 20);
  EXPECT_EQ(r.statut, 1);
  // Nothing may be printed before memory runs out, so a reader does not mistake a partial result
  // for a full one.
  EXPECT_EQ(r.sortie, "");
  EXPECT_EQ(r.erreurs, "plagiat : mémoire insuffisante\n");
}

TEST_F(Cli, ManuelEtCompletion) {
  const Resultat aide = lancer({"--help"});
  ASSERT_EQ(aide.statut, 0);
  // The help text just printed serves as the reference against which the manual and the completion
  // script are checked.
  essai::verifierManuelEtCompletion("plagiat", aide.sortie, "_plagiat");
  // Seules les options se complètent, et seulement en premier argument.
  const std::string script = std::string(PLAGIAT_RACINE) + "/completion/plagiat";
  EXPECT_EQ(essai::completer(script, "_plagiat", {"plagiat", "--v"}),
            std::vector<std::string>{"--version"});
  // An option is meaningful just when given alone, so nothing is offered once a file has been
  // typed.
  EXPECT_EQ(essai::completer(script, "_plagiat", {"plagiat", "a.c", "--"}),
            std::vector<std::string>{});
}
