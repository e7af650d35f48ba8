// Une classe vue avec les années passées : les soumissions archivées qui ressemblent à l'une
// des siennes (recherche_archive.hpp) la rejoignent, pour être comparées à elle seule ; jamais
// entre elles. Les fréquences de rareté sont alors celles de la classe et des archives ensemble.
#pragma once
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "classe/passe/archive.hpp"
#include "classe/score/rarete.hpp"
#include "classe/score/soumission.hpp"

namespace plagiat {

// Ce que les archives ajoutent à une classe de n soumissions : les paires à comparer (a, une
// soumission de la classe ; b >= n, une soumission archivée ajoutée après elles), et les
// fréquences de leurs k-grammes dans les archives.
struct AnneesPassees {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> paires;
  Frequences frequences;
  // Par étiquette, les soumissions de la classe que l'archive a déjà (même nom, mêmes fichiers) :
  // la classe elle-même, archivée en cours d'année, qui n'est pas comparée à elle-même.
  std::map<std::string, std::size_t> dejaArchivees;
};

// Cherche dans chaque archive les candidates de chaque soumission de `classe`, les ajoute à la
// fin de `classe` une fois chacune (avec leur étiquette, le modèle retiré comme des autres),
// et rend leurs paires et les fréquences des archives pour les k-grammes de toutes. Ne la
// rejoignent ni les soumissions des `etiquettesExclues`, ni celles qui sont une soumission de la
// classe elle-même (même nom, mêmes fichiers), que `dejaArchivees` compte. Chaque archive est
// lue figée (LectureFigee) du début à la fin ; les archivées retenues sont préparées sur `fils`
// fils. Une ErreurDArchive dit pourquoi une archive ne peut être lue.
AnneesPassees joindreArchives(std::vector<Soumission>& classe,
                              std::span<ArchivePassee* const> archives, const Modele& modele,
                              double puissance = puissanceDeRarete,
                              const std::vector<std::string>& etiquettesExclues = {},
                              unsigned fils = 1);

}  // namespace plagiat
