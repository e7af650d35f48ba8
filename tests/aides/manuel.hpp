// Les pages de manuel et la complétion bash d'un outil, vérifiées comme les verrait un
// utilisateur : la page passe le lint et se lit avec man, chaque option de l'aide y figure et
// la complétion la propose.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace essai {

// La sortie standard d'une commande du shell (l'erreur standard la suit), et son statut.
inline std::pair<std::string, int> sortieDe(const std::string& commande) {
  std::FILE* f = popen((commande + " 2>&1").c_str(), "r");
  std::string texte;
  char tampon[4096];
  for (std::size_t n; (n = std::fread(tampon, 1, sizeof tampon, f)) > 0;) texte.append(tampon, n);
  const int statut = pclose(f);
  return {texte, statut};
}

// Les options qu'un texte d'aide nomme : les mots qui commencent par "-" après un blanc ou "[",
// faits de lettres minuscules et de tirets.
inline std::set<std::string> optionsNommees(const std::string& aide) {
  std::set<std::string> options;
  const auto lettre = [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; };
  for (std::size_t k = 0; k < aide.size(); ++k) {
    const bool debut = k == 0 || aide[k - 1] == ' ' || aide[k - 1] == '\n' || aide[k - 1] == '[';
    if (!debut || aide[k] != '-') continue;
    std::size_t fin = k + 1;
    if (fin < aide.size() && aide[fin] == '-') ++fin;
    if (fin >= aide.size() || aide[fin] < 'a' || aide[fin] > 'z') continue;
    while (fin < aide.size() && lettre(aide[fin])) ++fin;
    options.insert(aide.substr(k, fin - k));
  }
  return options;
}

// Ce que propose la complétion `fonction` du script pour les mots de la ligne, le dernier
// étant celui qu'on tape.
inline std::vector<std::string> completer(const std::string& script, const std::string& fonction,
                                          const std::vector<std::string>& mots) {
  std::string ligne;
  for (const std::string& m : mots) ligne += " '" + m + "'";
  const auto [texte, statut] =
      sortieDe("bash -c 'source \"$0\"; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); " + fonction +
               "; printf \"%s\\n\" \"${COMPREPLY[@]}\"' '" + script + "'" + ligne);
  EXPECT_EQ(statut, 0) << texte;
  std::vector<std::string> propositions;
  std::size_t debut = 0;
  for (std::size_t fin; (fin = texte.find('\n', debut)) != std::string::npos; debut = fin + 1) {
    if (fin > debut) propositions.push_back(texte.substr(debut, fin - debut));
  }
  return propositions;
}

// La page passe le lint de mandoc (ou, sans mandoc, les avertissements de man) et se lit
// avec man ; chaque option de `aide` y figure, et la complétion la propose après "-".
inline void verifierManuelEtCompletion(const std::string& outil, const std::string& aide,
                                       const std::string& fonction) {
  const std::string page = std::string(PLAGIAT_RACINE) + "/man/" + outil + ".1";
  const std::string script = std::string(PLAGIAT_RACINE) + "/completion/" + outil;
  const std::string mandoc = PLAGIAT_MANDOC;
  const auto [lint, statutLint] =
      sortieDe(mandoc.empty() ? "man --warnings -E UTF-8 -l '" + page + "' >/dev/null"
                              : "'" + mandoc + "' -Tlint -W warning '" + page + "'");
  EXPECT_EQ(statutLint, 0) << lint;
  EXPECT_EQ(lint, "");
  const auto [rendu, statut] = sortieDe("MANWIDTH=100 man -E UTF-8 -l '" + page + "'");
  EXPECT_EQ(statut, 0) << rendu;
  const std::set<std::string> options = optionsNommees(aide);
  EXPECT_GE(options.size(), 2u) << aide;
  const std::vector<std::string> proposees = completer(script, fonction, {outil, "-"});
  const std::set<std::string> completees(proposees.begin(), proposees.end());
  for (const std::string& o : options) {
    EXPECT_TRUE(optionsNommees(rendu).contains(o)) << o << " manque à la page de " << outil;
    EXPECT_TRUE(completees.contains(o) || o == "-h") << o << " manque à la complétion";
  }
}

}  // namespace essai
