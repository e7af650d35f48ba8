// Lexèmes d'un texte C, d'où se tire son flux canonique : la mise en page n'y laisse aucune
// trace.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace plagiat {

enum class Genre : std::uint8_t { Id, Nombre, Chaine, Caractere, Op };

// Un lexème : son genre, son texte (dans la source) et la ligne où il commence.
struct Lexeme {
  Genre genre;
  std::string_view texte;
  std::uint64_t ligne;
};

// Les lexèmes de la source, sur ses octets tels quels. Blancs, fins de ligne échappées,
// commentaires et lignes de préprocesseur (un "#" premier sur sa ligne, suites comprises)
// disparaissent ; chaînes et caractères (avec leurs échappements), nombres, identificateurs
// et opérateurs (le plus long d'abord) font chacun un lexème. Un commentaire, une chaîne ou
// un caractère ouverts à la fin vont jusqu'à elle (jusqu'à la fin de ligne pour une chaîne).
std::vector<Lexeme> lexer(std::string_view source);

}  // namespace plagiat
