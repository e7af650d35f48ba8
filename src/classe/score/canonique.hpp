// Flux canonique d'un texte C, sur lequel se pavent deux soumissions : ce que deux écritures
// d'un même programme ont en commun une fois les lexèmes abstraits et les instructions mises
// sous une forme unique. Ses symboles, codés chacun par un entier, forment le flux que
// comparent les paires.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "classe/score/lexique.hpp"

namespace plagiat {

// La version de la forme canonique : elle change avec ce que donne canoniser pour un même
// texte, et une archive des années passées dit de laquelle viennent ses flux et ses empreintes.
constexpr int versionDeLaForme = 1;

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

// Un entier par texte de symbole, le même pour le même texte, deux différents pour deux
// symboles différents du flux.
std::uint32_t code(std::string_view texte);

// Le texte du symbole de ce code, ou "" pour un code qu'aucun symbole du flux ne donne.
std::string symboleDuCode(std::uint32_t code);

// Le flux canonique d'un texte, codé : le code de chaque symbole et la ligne source d'où il
// vient.
struct FluxCanonique {
  std::vector<std::uint32_t> codes;
  std::vector<std::uint64_t> lignes;
};
FluxCanonique fluxCanonique(std::string_view texte);

}  // namespace plagiat
