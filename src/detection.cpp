#include "detection.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

namespace plagiat {

namespace {

// Nombre de positions k < n où a[k] == b[k]. Les paquets de 255 laissent le compteur tenir
// sur un octet, ce qui permet au compilateur de vectoriser la boucle.
std::size_t nbEgaux(const Jeton* a, const Jeton* b, std::size_t n) {
  std::size_t total = 0;
  while (n > 0) {
    const std::size_t paquet = std::min<std::size_t>(n, 255);
    std::uint8_t egaux = 0;
    for (std::size_t k = 0; k < paquet; ++k)
      egaux = static_cast<std::uint8_t>(egaux + (a[k] == b[k]));
    total += egaux;
    a += paquet;
    b += paquet;
    n -= paquet;
  }
  return total;
}

float rapport(std::size_t egaux, std::size_t compares) {
  return static_cast<float>(egaux) / static_cast<float>(compares);
}

// Tampon de sortie : les lignes s'y écrivent sans appel au flux, vidé par gros morceaux.
struct Tampon {
  static constexpr std::size_t capacite = 1 << 16;
  static constexpr std::size_t ligneMax = 128;
  std::ostream& sortie;
  std::array<char, capacite> octets;
  std::size_t rempli = 0;

  char* curseur() { return octets.data() + rempli; }
  void avancer(char* fin) { rempli = static_cast<std::size_t>(fin - octets.data()); }
  // Vide le tampon s'il n'a plus la place d'une ligne ; faux si le flux a échoué.
  bool place() {
    if (rempli + ligneMax <= capacite) return true;
    return vider();
  }
  bool vider() {
    sortie.write(octets.data(), static_cast<std::streamsize>(rempli));
    rempli = 0;
    return static_cast<bool>(sortie);
  }
};

char* copier(char* p, std::string_view s) {
  return std::copy(s.begin(), s.end(), p);
}

char* ecrireEntier(char* p, std::int64_t n) {
  return std::to_chars(p, p + 24, n).ptr;
}

}  // namespace

std::size_t longueurBloc(LigneDeBloc ligne) {
  if (ligne.size() < 2 || ligne[0] == Jeton::Ouvrante) return ligne.size();
  std::int64_t profondeur = 1;
  for (std::size_t k = 1; k < ligne.size(); ++k) {
    if (ligne[k] == Jeton::Ouvrante) ++profondeur;
    if (ligne[k] == Jeton::Fermante && --profondeur == 0) return k + 1;
  }
  return ligne.size();
}

float compare(LigneDeBloc a, LigneDeBloc b) {
  const std::size_t la = longueurBloc(a);
  const std::size_t lb = longueurBloc(b);
  if (la == lb) return rapport(nbEgaux(a.data() + 1, b.data() + 1, la - 1), la - 1);

  const bool aPlusCourt = la < lb;
  const Jeton* court = (aPlusCourt ? a : b).data();
  const Jeton* long_ = (aPlusCourt ? b : a).data();
  const std::size_t ls = std::min(la, lb);
  const std::size_t lg = std::max(la, lb);
  // Le meilleur rapport est celui du plus grand nombre d'égalités : à diviseur égal, la
  // division arrondie est croissante. Rien ne dépasse ls - 1 égalités.
  std::size_t meilleur = 0;
  for (std::size_t o = 0; o <= lg - ls && meilleur < ls - 1; ++o) {
    meilleur = std::max(meilleur, nbEgaux(court + 1, long_ + o + 1, ls - 1));
  }
  const float best = rapport(meilleur, ls - 1);

  const double d = static_cast<double>(lg - ls);
  const float fls = static_cast<float>(ls);
  const float flg = static_cast<float>(lg);
  if (d >= static_cast<double>(flg) * 0.6666666666666666) return (best / fls) * (fls / flg);
  return best;
}

char* ecrireSixDecimales(char* p, float s) {
  // s × 10⁶ est exact en double (24 + 14 bits) : l'arrondi au plus proche pair de ce
  // produit donne les mêmes chiffres que "%f".
  const double millioniemes = std::nearbyint(static_cast<double>(s) * 1e6);
  if (!(millioniemes >= 0 && millioniemes <= 1e15)) {
    return std::to_chars(p, p + 64, static_cast<double>(s), std::chars_format::fixed, 6).ptr;
  }
  const auto entier = static_cast<std::uint64_t>(millioniemes);
  p = std::to_chars(p, p + 24, entier / 1000000).ptr;
  *p++ = '.';
  std::uint64_t decimales = entier % 1000000;
  for (int k = 5; k >= 0; --k) {
    p[k] = static_cast<char>('0' + decimales % 10);
    decimales /= 10;
  }
  return p + 6;
}

float stuctDetecte(const TableDesBlocs& t1, const TableDesBlocs& t2, std::ostream& sortie) {
  Tampon tampon{sortie, {}};
  CumulDetection cumul;
  bool enEchec = false;
  std::int64_t i = 0;
  pourChaqueLigne(t1, [&](LigneDeBloc a) {
    if (enEchec) return;
    ++i;
    std::array<char, 64> prefixe;
    char* finPrefixe = copier(prefixe.data(), "Similitudes entre fonction ");
    finPrefixe = copier(ecrireEntier(finPrefixe, i), " et fonction ");
    const std::string_view debut(prefixe.data(),
                                 static_cast<std::size_t>(finPrefixe - prefixe.data()));
    std::int64_t j = 0;
    pourChaqueLigne(t2, [&](LigneDeBloc b) {
      if (enEchec) return;
      ++j;
      const float s = compare(a, b);
      char* p = copier(tampon.curseur(), debut);
      p = copier(ecrireEntier(p, j), " : ");
      p = ecrireSixDecimales(p, s);
      *p++ = '\n';
      tampon.avancer(p);
      enEchec = !tampon.place();
      cumuler(cumul, s);
    });
  });
  if (!enEchec) tampon.vider();
  return scoreDeDetection(cumul, t1.lignes * t2.lignes);
}

void cumuler(CumulDetection& cumul, float s) {
  if (static_cast<double>(s) >= seuilDeSimilitude) {
    cumul.trouve = s;
  } else {
    cumul.somme += s;
  }
}

float scoreDeDetection(const CumulDetection& cumul, std::int64_t paires) {
  if (cumul.trouve != 0) return cumul.trouve;
  return cumul.somme / static_cast<float>(paires);
}

std::string_view verdict(float score) {
  if (static_cast<double>(score) > seuilDeSimilitude) return "Forte chance de plagiat";
  return "Pas de plagiat détecté";
}

}  // namespace plagiat
