// Le passage d'une soumission à sa forme archivée, et retour : ce qu'une archive garde d'une
// soumission se calcule par les règles de la classe (preparer, soumission.hpp), jamais par
// d'autres.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "classe/passe/archive.hpp"
#include "classe/score/soumission.hpp"

namespace plagiat {

// La soumission de ces fichiers (nom, tous les octets du texte), prête à archiver : son flux
// canonique, ses empreintes vannées et ses k-grammes distincts, selon les paramètres de
// l'archive.
SoumissionAArchiver aArchiver(std::string nom,
                              std::vector<std::pair<std::string, std::string>> fichiers,
                              const ParametresDArchive& parametres);

// Ce qu'une archive range d'un flux canonique : ses empreintes vannées, ses k-grammes
// distincts, croissants, dont elle compte les fréquences, et sa taille (SoumissionAArchiver).
struct Indexation {
  std::vector<std::uint64_t> empreintes;
  std::vector<std::uint64_t> kgrammes;
  std::size_t taille = 0;
};

// Le nombre de k-grammes sans barrière de cet index, répétés compris.
std::size_t tailleDe(const IndexDesKgrammes& index);
Indexation indexation(const std::vector<std::uint32_t>& flux, const ParametresDArchive& parametres);

// Les marques d'une soumission (marques.hpp : ses chaînes, constantes, appels et champs), telles
// qu'une archive les range parmi ses empreintes et ses k-grammes : chacune mêlée à un sel qui
// la tient à part des hachages des flux, distinctes, croissantes. Une archive qui garde les
// marques les ajoute aux empreintes et aux k-grammes de aArchiver ; retirer une soumission les
// retire de même, relues de ses fichiers.
std::uint64_t empreinteDeMarque(std::uint64_t marque);
std::vector<std::uint64_t> empreintesDesMarques(
    const std::vector<std::pair<std::string, std::string>>& fichiers);

// Ce qui empêche l'outil de lire une archive de ces paramètres : "" si rien, sinon la raison
// (une autre forme canonique, d'autres k-grammes que ceux de la rareté).
std::string ecartDeParametres(const ParametresDArchive& parametres);

// Les paramètres d'une archive nouvelle.
ParametresDArchive parametresNouveaux();

// Une soumission archivée de nouveau prête à comparer, comme si ses fichiers venaient d'être lus,
// avec son étiquette, le modèle retiré comme des autres.
Soumission recharger(SoumissionArchivee archivee, const Modele& modele = {});

}  // namespace plagiat
