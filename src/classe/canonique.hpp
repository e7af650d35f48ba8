// Flux canonique d'un texte C pour le score de classe : ce que deux écritures d'un même
// programme ont en commun une fois les lexèmes abstraits et les instructions mises sous une
// forme unique.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "lexique.hpp"

namespace plagiat {

// Un symbole du flux : son texte ("COND", "LOOP", "ID", ";", ...) et la ligne source d'où
// il vient.
struct Symbole {
  std::string_view texte;
  std::uint64_t ligne;
};

// Abstraction : identificateurs ID, littéraux LIT, suites de mots de type TYPE, mots de
// stockage et qualificatifs retirés, for/while/do LOOP, if/switch/else COND, < > <= >= CMP,
// == != EQ, affectations composées OPASSIGN, ++ -- INC, "!" et parenthèses retirés. Dans le
// corps des fonctions : tout corps de contrôle entre accolades, for réécrit comme son while,
// branches d'un if/else et opérandes d'une comparaison dans un ordre fixe, x++ ++x x += 1
// x = x + 1 tous "x INC", instructions sans effet et prototypes retirés.
std::vector<Symbole> canoniser(const std::vector<Lexeme>& lexemes);

// Un entier par texte de symbole, le même pour le même texte.
std::uint32_t code(std::string_view texte);

}  // namespace plagiat
