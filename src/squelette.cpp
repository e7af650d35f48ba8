// Le chemin rapide du squelette, celui que suivent plagiat et plagiat-classe : l'automate
// (automate.hpp) parcouru par morceaux de 64 Kio, chacun coupé en trois flux qui avancent
// ensemble. Un flux après le premier commence juste après un blanc et suppose l'état du code ;
// s'il se trompe, il est reparcouru depuis le bon état jusqu'à retrouver un de ses points
// notés. Il donne les mêmes jetons que le modèle de référence (reference.cpp).
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "analysis.hpp"
#include "automate.hpp"
#include "mots_cles.hpp"

namespace plagiat {

namespace {

// La source passe par morceaux dans l'automate. Chaque morceau est coupé en flux parcourus
// ensemble, pour que leurs consultations de table se recouvrent au lieu de s'attendre.
constexpr std::size_t morceau = 1 << 16;
constexpr std::size_t nbFlux = 3;
// Tous les `pas` octets, un flux note son état : de quoi le rattraper quand il est reparcouru.
constexpr std::size_t pas = 512;
constexpr std::size_t nbPoints = morceau / nbFlux / pas + 1;

struct Flux {
  const unsigned char* lu;
  const unsigned char* fin;
  std::uint32_t etat;
  std::uint8_t* ecrit;
  std::array<std::uint32_t, nbPoints> etats{};
  std::array<std::uint8_t*, nbPoints> ecrits{};
  std::size_t points = 0;
};

// Un octet : l'écriture des deux octets d'événements est inconditionnelle, seul le nombre
// retenu varie.
inline void avancer(const unsigned char*& lu, std::uint32_t& etat, std::uint8_t*& ecrit) {
  const std::uint32_t t = automate::table[etat << 5 | automate::sortes[*lu++]];
  etat = t & 0xFF;
  const auto paire = static_cast<std::uint16_t>(t >> 8);
  std::memcpy(ecrit, &paire, 2);
  ecrit += t >> 24;
}

void parcourir(Flux& f) {
  while (f.lu != f.fin) avancer(f.lu, f.etat, f.ecrit);
}

// `n` octets de chaque flux, pas à pas ensemble, sur des copies locales que le compilateur
// garde en registres.
void avancerEnsemble(std::array<Flux, nbFlux>& flux, std::size_t n) {
  std::array<const unsigned char*, nbFlux> lu;
  std::array<std::uint32_t, nbFlux> etat;
  std::array<std::uint8_t*, nbFlux> ecrit;
  for (std::size_t k = 0; k < nbFlux; ++k) {
    lu[k] = flux[k].lu;
    etat[k] = flux[k].etat;
    ecrit[k] = flux[k].ecrit;
  }
  for (std::size_t fait = pas; fait <= n; fait += pas) {
    for (std::size_t i = 0; i < pas; ++i) {
      for (std::size_t k = 0; k < nbFlux; ++k) avancer(lu[k], etat[k], ecrit[k]);
    }
    for (std::size_t k = 0; k < nbFlux; ++k) {
      Flux& f = flux[k];
      f.etats[f.points] = etat[k];
      f.ecrits[f.points++] = ecrit[k];
    }
  }
  for (std::size_t k = 0; k < nbFlux; ++k) {
    flux[k].lu = lu[k];
    flux[k].etat = etat[k];
    flux[k].ecrit = ecrit[k];
  }
}

// Reparcourt un flux depuis son état juste, dans `brouillon`, jusqu'à retrouver l'état qu'il
// avait noté : la suite de ses événements est alors juste, et seul le début est remplacé.
void reprendre(Flux& f, const unsigned char* debut, std::uint32_t etatJuste, std::uint8_t* zone,
               std::uint8_t* brouillon) {
  Flux r{debut, debut, etatJuste, brouillon};
  for (std::size_t c = 0; c < f.points; ++c) {
    r.fin += pas;
    parcourir(r);
    if (r.etat == f.etats[c]) {
      const auto avant = static_cast<std::size_t>(r.ecrit - brouillon);
      const auto apres = static_cast<std::size_t>(f.ecrit - f.ecrits[c]);
      std::memmove(zone + avant, f.ecrits[c], apres);
      std::memcpy(zone, brouillon, avant);
      f.ecrit = zone + avant + apres;
      return;
    }
  }
  r.fin = f.fin;
  parcourir(r);
  const auto ecrits = static_cast<std::size_t>(r.ecrit - brouillon);
  std::memcpy(zone, brouillon, ecrits);
  f.ecrit = zone + ecrits;
  f.etat = r.etat;
}

}  // namespace

// Au plus deux événements par octet, plus les deux octets toujours écrits.
constexpr std::size_t placeEvenements = 2 * morceau + 2;

struct Squeletteur::Etat {
  Traducteur traducteur;
  std::uint32_t etat = 0;
  std::unique_ptr<std::uint8_t[]> evenements{new std::uint8_t[placeEvenements]};
  std::unique_ptr<std::uint8_t[]> brouillon{new std::uint8_t[placeEvenements]};

  void traduire(const std::uint8_t* debut, const std::uint8_t* fin) {
    for (; debut != fin; ++debut) traducteur.traduire(static_cast<Evenement>(*debut));
  }

  // Un morceau d'au plus `morceau` octets. Un flux commence juste après un blanc et suppose
  // l'état qui suit tout blanc hors commentaire et chaîne : le code, sans mot en cours. Si le
  // flux précédent finit ailleurs, il est repris depuis le bon état.
  void parcourirMorceau(const unsigned char* partie, std::size_t taille) {
    std::array<std::size_t, nbFlux + 1> bornes{};
    bornes[nbFlux] = taille;
    for (std::size_t k = 1; k < nbFlux; ++k) {
      std::size_t b = std::max(bornes[k - 1], taille * k / nbFlux);
      while (b < taille && partie[b] != ' ' && partie[b] != '\t') ++b;
      bornes[k] = std::min(b + 1, taille);
    }
    std::array<Flux, nbFlux> flux;
    std::size_t commun = taille;
    for (std::size_t k = 0; k < nbFlux; ++k) {
      flux[k].lu = partie + bornes[k];
      flux[k].fin = partie + bornes[k + 1];
      flux[k].etat = k == 0 ? etat : 0;
      flux[k].ecrit = evenements.get() + 2 * bornes[k];
      commun = std::min(commun, bornes[k + 1] - bornes[k]);
    }
    avancerEnsemble(flux, commun);
    for (Flux& f : flux) parcourir(f);
    for (std::size_t k = 0; k < nbFlux; ++k) {
      std::uint8_t* zone = evenements.get() + 2 * bornes[k];
      if (k > 0 && flux[k - 1].etat != 0) {
        reprendre(flux[k], partie + bornes[k], flux[k - 1].etat, zone, brouillon.get());
      }
      traduire(zone, flux[k].ecrit);
    }
    etat = flux[nbFlux - 1].etat;
  }
};

Squeletteur::Squeletteur(std::size_t tailleAttendue) : etat_(new Etat) {
  // Chaque jeton vient d'au moins un octet de la source : réserver la taille attendue évite
  // toute recopie, et les pages inutilisées ne coûtent rien.
  etat_->traducteur.sortie.reserve(tailleAttendue);
}

Squeletteur::~Squeletteur() = default;

void Squeletteur::ajouter(std::string_view texte) {
  const auto* octets = reinterpret_cast<const unsigned char*>(texte.data());
  for (std::size_t debut = 0; debut < texte.size(); debut += morceau) {
    etat_->parcourirMorceau(octets + debut, std::min(morceau, texte.size() - debut));
  }
}

std::vector<Jeton> Squeletteur::terminer() {
  const automate::Transition fin = automate::finDeTexte(etat_->etat);
  etat_->traduire(fin.evenements, fin.evenements + fin.nombre);
  return std::move(etat_->traducteur.sortie);
}

std::vector<Jeton> squelette(std::string_view source) {
  Squeletteur s(source.size());
  s.ajouter(source);
  return s.terminer();
}

SqueletteSitue squeletteSitue(std::string_view source) {
  // Octet par octet, pour savoir où chaque jeton naît : les accolades émettent leur jeton sur
  // leur propre octet, les mots-clés sur l'octet qui les termine.
  Traducteur traducteur;
  std::vector<std::uint64_t> lignes;
  std::uint64_t ligne = 1;
  const auto emettre = [&](std::uint8_t e) {
    const std::size_t avant = traducteur.sortie.size();
    traducteur.traduire(static_cast<Evenement>(e));
    if (traducteur.sortie.size() > avant) lignes.push_back(ligne);
  };
  std::uint32_t etat = 0;
  const auto* lu = reinterpret_cast<const unsigned char*>(source.data());
  for (const auto* fin = lu + source.size(); lu != fin;) {
    const bool sautDeLigne = *lu == '\n';
    std::uint8_t evenements[2];
    std::uint8_t* ecrit = evenements;
    avancer(lu, etat, ecrit);
    for (const std::uint8_t* e = evenements; e != ecrit; ++e) emettre(*e);
    if (sautDeLigne) ++ligne;
  }
  const automate::Transition fin = automate::finDeTexte(etat);
  for (std::uint8_t k = 0; k < fin.nombre; ++k) emettre(fin.evenements[k]);
  return {std::move(traducteur.sortie), std::move(lignes)};
}

}  // namespace plagiat
