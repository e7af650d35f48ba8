#include "classe/score/dependances.hpp"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "classe/score/sous_arbres.hpp"

namespace plagiat {

namespace {

// Ce qu'un nom est pour l'instruction qui le contient.
enum class Role : std::uint8_t {
  Lu,        // lu
  Cible,     // écrit : le premier nom de ce sous-arbre, les suivants sont lus
  CibleLue,  // lu puis écrit (x += 1, x++, &x)
  Declare,   // écrit par sa déclaration
  Aucun,     // ni lu ni écrit : le nom d'une fonction appelée ou définie
};

bool estInstruction(Nature n) {
  switch (n) {
    case Nature::Declaration:
    case Nature::Parametre:
    case Nature::InstructionExpression:
    case Nature::Si:
    case Nature::TantQue:
    case Nature::Faire:
    case Nature::Pour:
    case Nature::Selon:
    case Nature::Cas:
    case Nature::Retour:
      return true;
    default:
      return false;
  }
}

// Le rôle du c-ième enfant `e` d'un nœud `p` de rôle `r`.
Role roleDeLEnfant(const Noeud& p, Role r, std::size_t c, const Noeud& e) {
  switch (p.nature) {
    case Nature::Affectation:
      if (c > 0) return Role::Lu;
      return p.variante == Variante::Aucune ? Role::Cible : Role::CibleLue;
    case Nature::MiseAJour:
      return Role::CibleLue;
    case Nature::Pointeur:
      return p.variante == Variante::Adresse ? Role::CibleLue : r;
    case Nature::Indice:
    case Nature::AccesAuChamp:
      return c == 0 ? r : Role::Lu;
    case Nature::Parentheses:
      return r;
    case Nature::DeclarateurInitialise:
      return c == 0 ? Role::Declare : Role::Lu;
    case Nature::Declaration:
    case Nature::Parametre:
    case Nature::DeclarateurDePointeur:
    case Nature::DeclarateurEntreParentheses:
      return Role::Declare;
    case Nature::DeclarateurDeTableau:
      return c == 0 ? Role::Declare : Role::Lu;
    case Nature::DeclarateurDeFonction:
      return c == 0 ? Role::Aucun : r;
    case Nature::Appel:
      return c == 0 && e.nature == Nature::Identificateur ? Role::Aucun : Role::Lu;
    default:
      // Un nom écrit ne l'est qu'au premier ; la suite d'une cible est lue.
      return r == Role::Cible || r == Role::CibleLue || r == Role::Declare ? Role::Lu : r;
  }
}

void dependancesDeLaFonction(std::span<const Noeud> a, std::vector<std::uint64_t>& sortie) {
  const std::size_t n = a.size();
  std::vector<Role> role(n, Role::Lu);
  std::vector<std::size_t> proprio(n, 0);  // l'instruction qui contient le nœud
  std::vector<std::uint64_t> formes(n, 0);
  std::vector<bool> formee(n, false);
  const auto formeDe = [&](std::size_t s) {
    if (!formee[s]) {
      formes[s] = forme(a, s, 3);
      formee[s] = true;
    }
    return formes[s];
  };
  std::uint32_t noms = 0;
  for (const Noeud& x : a) noms = std::max(noms, x.nom);
  constexpr std::size_t aucune = SIZE_MAX;
  std::vector<std::size_t> derniere(static_cast<std::size_t>(noms) + 1, aucune);
  // Les écritures de l'instruction en cours : elles valent après ses lectures.
  std::vector<std::uint32_t> ecrites;
  std::size_t ecrivante = aucune;
  for (std::size_t i = 0; i < n; ++i) {
    if (estInstruction(a[i].nature)) proprio[i] = i;
    // Le rôle des enfants, connu du parent.
    const std::size_t fin = std::min(n, i + a[i].taille);
    std::size_t c = 0;
    for (std::size_t j = i + 1; j < fin; j += a[j].taille, ++c) {
      role[j] = roleDeLEnfant(a[i], role[i], c, a[j]);
      proprio[j] = proprio[i];
    }
    if (a[i].nature != Nature::Identificateur || a[i].nom == 0) continue;
    const std::size_t s = proprio[i];
    if (ecrivante != s) {
      for (const std::uint32_t v : ecrites) derniere[v] = ecrivante;
      ecrites.clear();
      ecrivante = s;
    }
    const Role r = role[i];
    if (r == Role::Aucun) continue;
    if (r == Role::Lu || r == Role::CibleLue) {
      const std::size_t d = derniere[a[i].nom];
      if (d != aucune) sortie.push_back(meler(meler(0xde9, formeDe(d)), formeDe(s)));
    }
    if (r != Role::Lu) ecrites.push_back(a[i].nom);
  }
}

}  // namespace

Sac dependancesDe(const ArbresDesFonctions& arbres, const Sac& retire) {
  std::vector<std::uint64_t> couples;
  for (const Fonction& f : arbres.fonctions) dependancesDeLaFonction(arbres.arbre(f), couples);
  return sacDe(std::move(couples), retire);
}

}  // namespace plagiat
