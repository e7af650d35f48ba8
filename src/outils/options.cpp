/*
 * Turns the text of option values into checked numbers, returning an empty optional for anything
 * out of range or not fully consumed. The integer readers share one template and write their own
 * error message, while the threshold reader leaves the message to its caller.
 */
#include "outils/options.hpp"

#include <charconv>
#include <string>
#include <system_error>

namespace plagiat {

namespace {

// Un entier décimal de `min` à `max`, toute la valeur et rien d'autre.
template <class Entier>
std::optional<Entier> lireEntier(std::string_view v, Entier min, Entier max) {
  Entier n = 0;
  const auto [fin, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // The end test refuses "8x", and a number too large for the type sets ec.
  if (ec != std::errc() || fin != v.data() + v.size() || n < min || n > max) return std::nullopt;
  return n;
}

}  // namespace

std::optional<std::size_t> lireTailleMax(std::string_view valeur, std::string& erreur) {
  const std::optional<std::size_t> n = lireEntier<std::size_t>(valeur, 1, 1'000'000);
  if (!n) {
    erreur = "taille invalide : " + std::string(valeur) +
             " (de 1 à 1\u202f000\u202f000 millions d'octets)";
    return std::nullopt;
  }
  return *n * 1'000'000;
}

std::optional<double> lireSeuil(std::string_view valeur) {
  std::string v(valeur);
  // Les espaces autour, et celles que met un clavier français devant "%" (insécables, fines).
  const auto retirer = [&](std::string_view espace) {
    // Erases by the length of the sequence, as the non-breaking spaces take several bytes in
    // UTF-8.
    for (std::size_t k; (k = v.find(espace)) != std::string::npos;) v.erase(k, espace.size());
  };
  retirer(" ");
  retirer("\u00a0");
  retirer("\u202f");
  const bool enPourcent = !v.empty() && v.back() == '%';
  if (enPourcent) v.pop_back();
  if (const std::size_t virgule = v.find(','); virgule != std::string::npos) v[virgule] = '.';
  double s = 0;
  const auto [fin, ec] = std::from_chars(v.data(), v.data() + v.size(), s);
  // The negated range also refuses "nan".
  if (v.empty() || ec != std::errc() || fin != v.data() + v.size() || !(s >= 0 && s <= 100)) {
    return std::nullopt;
  }
  // "80" gives 0.8, "0.8" and "1" stay as they are, and "1 %" gives 0.01.
  if (enPourcent || s > 1) s /= 100;
  return s == 0 ? 0.0 : s;  // "-0" est 0
}

std::optional<unsigned> lireFils(std::string_view valeur, std::string& erreur) {
  const std::optional<unsigned> n = lireEntier<unsigned>(valeur, 1, 1024);
  if (!n) erreur = "nombre de fils invalide : " + std::string(valeur) + " (de 1 à 1024)";
  return n;
}

}  // namespace plagiat
