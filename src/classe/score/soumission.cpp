/*
 * Turns the texts of a submission into blocks and one coded flux, then takes out what it shares
 * with a model. Each text is read twice: its tokens give the blocks, its canonical codes are
 * appended to flux while origines gains one entry per code. exclureModele tiles flux against the
 * model, finds through origines the block each symbol belongs to, then compacts flux and origines
 * together. The two vectors must keep the same length, and index is rebuilt once flux has changed.
 */
#include "classe/score/soumission.hpp"

#include <algorithm>
#include <tuple>

#include "classe/score/canonique.hpp"
#include "detection.hpp"

namespace plagiat {

namespace {

// Les blocs d'un fichier, avec les lignes de leurs accolades : la première ouvrante de la
// ligne de la table, et la fermante qui la termine.
void ajouterBlocs(Soumission& s, std::size_t fichier, const std::vector<std::uint64_t>& lignes) {
  // Runs along lignes, which has one entry per token, so rows must come in table order with no
  // gap. With rows of 4 then 6 tokens, the second starts at 4 and its last brace is entry 9.
  std::size_t debut = 0;
  pourChaqueLigne(s.fichiers[fichier].table, [&](LigneDeBloc l) {
    Bloc b;
    b.ligne = l;
    b.longueur = longueurBloc(l);
    b.fichier = fichier;
    const auto ouvrante = std::find(l.begin(), l.end(), Jeton::Ouvrante) - l.begin();
    b.premiere = lignes[debut + static_cast<std::size_t>(ouvrante)];
    b.derniere = lignes[debut + l.size() - 1];
    s.blocs.push_back(b);
    debut += l.size();
  });
}

}  // namespace

Soumission Soumission::copier() const {
  Soumission c;
  c.nom = nom;
  c.fichiers = fichiers;
  c.blocs = blocs;
  for (Bloc& b : c.blocs) {
    // La même place dans la table de la copie que dans celle de l'original.
    const Jeton* debut = fichiers[b.fichier].table.jetons.data();
    // Measured against the source table, since b.ligne still points there at this step; the same
    // offset is then applied to the copied tokens.
    const auto decalage = static_cast<std::size_t>(b.ligne.data() - debut);
    b.ligne = LigneDeBloc(c.fichiers[b.fichier].table.jetons.data() + decalage, b.ligne.size());
  }
  c.flux = flux;
  c.origines = origines;
  c.index = index;
  c.symbolesLus = symbolesLus;
  c.retires = retires;
  c.lignesRetirees = lignesRetirees;
  c.poids = poids;
  c.poidsTotal = poidsTotal;
  c.identifiant = identifiant;
  c.etiquette = etiquette;
  c.sacs = sacs;
  c.sacsPeses = sacsPeses;
  return c;
}

Soumission preparer(std::string nom, std::vector<std::pair<std::string, std::string>> fichiers) {
  Soumission s;
  s.nom = std::move(nom);
  for (auto& [nomFichier, texte] : fichiers) {
    // Without a NUL, find returns npos and min falls back to the whole size. The view points into
    // texte, so it has to be used before texte is moved below.
    const std::string_view avantNul(texte.data(), std::min(texte.find('\0'), texte.size()));
    SqueletteSitue situe = squeletteSitue(avantNul);
    s.fichiers.push_back(
        {std::move(nomFichier), std::move(texte), tableau(std::move(situe.jetons))});
    const std::size_t f = s.fichiers.size() - 1;
    ajouterBlocs(s, f, situe.lignes);
    const FluxCanonique flux = fluxCanonique(s.fichiers[f].texte);
    // An empty file adds neither codes nor a barrier: files of 5, 0 and 3 codes give 5 + 1 + 3 = 9
    // symbols. The barrier gets an origin too, which keeps origines aligned with flux.
    if (!s.flux.empty() && !flux.codes.empty()) {
      // Aucune suite commune ne passe d'un fichier au suivant.
      s.flux.push_back(barriere);
      s.origines.push_back({f, 0});
    }
    s.flux.insert(s.flux.end(), flux.codes.begin(), flux.codes.end());
    for (const std::uint64_t ligne : flux.lignes) s.origines.push_back({f, ligne});
  }
  s.index = indexer(s.flux, longueurMin);
  // Taken here because exclureModele later replaces index, while this count must still include the
  // removed symbols.
  s.symbolesLus = s.index.symboles;
  return s;
}

Modele preparerModele(const std::vector<Soumission>& fichiersDuModele) {
  Modele m;
  for (const Soumission& f : fichiersDuModele) {
    if (f.flux.empty()) continue;
    if (!m.flux.empty()) m.flux.push_back(barriere);
    m.flux.insert(m.flux.end(), f.flux.begin(), f.flux.end());
  }
  m.index = indexer(m.flux, longueurModele);
  return m;
}

Soumission preparer(Identite identite, std::vector<std::pair<std::string, std::string>> fichiers,
                    const Modele& modele) {
  Soumission s = preparer(std::move(identite.nom), std::move(fichiers));
  s.identifiant = std::move(identite.identifiant);
  s.etiquette = std::move(identite.etiquette);
  // Comes last: it needs the blocks, flux and origines already built.
  exclureModele(s, modele);
  return s;
}

void exclureModele(Soumission& s, const Modele& modele) {
  if (modele.index.symboles == 0 || s.index.symboles == 0) return;
  // s.index is built for longueurMin, so a temporary index is made with the model's own k, for
  // both sides to be cut into k-grams of the same length.
  const Pavage p = paver(s.flux, indexer(s.flux, modele.index.k), modele.flux, modele.index);
  if (p.tuiles.empty()) return;
  std::vector<bool> retire(s.flux.size(), false);
  for (const Tuile& t : p.tuiles) {
    // s was passed first to paver, so its side of a tile is debutA: a tile at 10 of length 7 marks
    // symbols 10 to 16.
    std::fill_n(retire.begin() + static_cast<std::ptrdiff_t>(t.debutA), t.longueur, true);
  }
  // Les blocs dont plus de la moitié des symboles est retirée : un symbole est à un bloc de son
  // fichier dont les lignes l'entourent.
  std::vector<std::size_t> symboles(s.blocs.size(), 0), retiresDuBloc(s.blocs.size(), 0);
  // Block numbers are sorted rather than the blocks, so s.blocs keeps its order and both counters
  // stay indexed by it.
  std::vector<std::size_t> parDebut(s.blocs.size());
  for (std::size_t k = 0; k < parDebut.size(); ++k) parDebut[k] = k;
  const auto avant = [&](const Bloc& b, std::size_t fichier, std::uint64_t ligne) {
    return std::tie(b.fichier, b.premiere) <= std::tie(fichier, ligne);
  };
  std::sort(parDebut.begin(), parDebut.end(), [&](std::size_t x, std::size_t y) {
    return std::tie(s.blocs[x].fichier, s.blocs[x].premiere) <
           std::tie(s.blocs[y].fichier, s.blocs[y].premiere);
  });
  for (std::size_t k = 0; k < s.flux.size(); ++k) {
    if (s.flux[k] == barriere) continue;
    const Origine& o = s.origines[k];
    // Binary search, valid only on the sorted order: the block just before apres is the last one
    // to start at or before this symbol's line.
    const auto apres = std::partition_point(parDebut.begin(), parDebut.end(), [&](std::size_t b) {
      return avant(s.blocs[b], o.fichier, o.ligne);
    });
    if (apres == parDebut.begin()) continue;
    const Bloc& b = s.blocs[*(apres - 1)];
    if (b.fichier != o.fichier || o.ligne > b.derniere) continue;
    ++symboles[*(apres - 1)];
    if (retire[k]) ++retiresDuBloc[*(apres - 1)];
  }
  for (std::size_t b = 0; b < s.blocs.size(); ++b) {
    // Strictly more than half: 3 removed out of 6 keeps the block, 4 out of 6 drops it. A block
    // without symbols is kept, as 0 > 0 is false.
    if (2 * retiresDuBloc[b] > symboles[b]) s.blocs[b].compte = false;
  }
  // Chaque suite retirée devient une seule barrière, jointe à celles qui la touchent.
  std::size_t garde = 0;
  // Compacts in place: garde never passes k, so no symbol is overwritten before it is read. With X
  // removed and | a barrier, a b X X | c becomes a b | c.
  for (std::size_t k = 0; k < s.flux.size(); ++k) {
    const bool barriereIci = retire[k] || s.flux[k] == barriere;
    if (retire[k]) {
      ++s.retires;
      const Origine& o = s.origines[k];
      // Looks at retire, not flux, whose earlier entries may already be overwritten. A removed
      // predecessor also guarantees that lignesRetirees is not empty.
      if (k > 0 && retire[k - 1] && s.lignesRetirees.back().fichier == o.fichier) {
        s.lignesRetirees.back().derniere = o.ligne;
      } else {
        s.lignesRetirees.push_back({o.fichier, o.ligne, o.ligne});
      }
    }
    if (barriereIci && garde > 0 && s.flux[garde - 1] == barriere) continue;
    s.flux[garde] = barriereIci ? barriere : s.flux[k];
    s.origines[garde++] = s.origines[k];
  }
  s.flux.resize(garde);
  s.origines.resize(garde);
  s.index = indexer(s.flux, longueurMin);
}

}  // namespace plagiat
