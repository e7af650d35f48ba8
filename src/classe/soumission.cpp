/*
 * Builds a submission from its texts, then excludes the blocks close to a block of the model.
 * Blocks and flux come from separate readings of each text and meet only through file and line
 * numbers, which is how excluding a block also removes its symbols. Any change to flux must be
 * matched in origines and followed by a new indexing.
 */
#include "soumission.hpp"

#include <algorithm>

#include "canonique.hpp"
#include "detection.hpp"

namespace plagiat {

namespace {

// Les blocs d'un fichier, avec les lignes de leurs accolades : la première ouvrante de la
// ligne de la table, et la fermante qui la termine.
void ajouterBlocs(Soumission& s, std::size_t fichier, const std::vector<std::uint64_t>& lignes) {
  std::size_t debut = 0;
  pourChaqueLigne(s.fichiers[fichier].table, [&](LigneDeBloc l) {
    Bloc b;
    b.ligne = l;
    b.longueur = longueurBloc(l);
    b.fichier = fichier;
    const auto ouvrante = std::find(l.begin(), l.end(), Jeton::Ouvrante) - l.begin();
    // lignes covers the whole file while ouvrante counts from the start of the row, hence the
    // added debut.
    b.premiere = lignes[debut + static_cast<std::size_t>(ouvrante)];
    b.derniere = lignes[debut + l.size() - 1];
    s.blocs.push_back(b);
    debut += l.size();
  });
}

}  // namespace

Soumission preparer(std::string nom, std::vector<std::pair<std::string, std::string>> fichiers) {
  Soumission s;
  s.nom = std::move(nom);
  for (auto& [nomFichier, texte] : fichiers) {
    const std::string_view avantNul(texte.data(), std::min(texte.find('\0'), texte.size()));
    SqueletteSitue situe = squeletteSitue(avantNul);
    s.fichiers.push_back(
        {std::move(nomFichier), std::move(texte), tableau(std::move(situe.jetons))});
    const std::size_t f = s.fichiers.size() - 1;
    ajouterBlocs(s, f, situe.lignes);
    const FluxCanonique flux = fluxCanonique(s.fichiers[f].texte);
    s.flux.insert(s.flux.end(), flux.codes.begin(), flux.codes.end());
    for (const std::uint64_t ligne : flux.lignes) s.origines.push_back({f, ligne});
  }
  s.graines = indexer(s.flux);
  return s;
}

void exclureModele(Soumission& s, std::span<const Bloc> modele) {
  bool exclus = false;
  for (Bloc& b : s.blocs) {
    for (const Bloc& m : modele) {
      if (static_cast<double>(compare(b.ligne, m.ligne)) >= seuilDeSimilitude) {
        b.compte = false;
        exclus = true;
        // One close model block is enough; the others could not change the outcome.
        break;
      }
    }
  }
  if (!exclus) return;
  // Le flux perd aussi les symboles des lignes de ces blocs.
  const auto dansUnBlocExclu = [&](const Origine& o) {
    return std::any_of(s.blocs.begin(), s.blocs.end(), [&](const Bloc& b) {
      return !b.compte && b.fichier == o.fichier && o.ligne >= b.premiere && o.ligne <= b.derniere;
    });
  };
  std::size_t garde = 0;
  for (std::size_t k = 0; k < s.flux.size(); ++k) {
    if (dansUnBlocExclu(s.origines[k])) continue;
    // garde is at most k, so moving entries down never overwrites one still to be read.
    s.flux[garde] = s.flux[k];
    s.origines[garde++] = s.origines[k];
  }
  s.flux.resize(garde);
  s.origines.resize(garde);
  s.graines = indexer(s.flux);
}

}  // namespace plagiat
