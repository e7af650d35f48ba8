// Bancs d'essai des étapes de l'analyse et de la comparaison, sur des entrées générées.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "analysis.hpp"
#include "detection.hpp"

using namespace plagiat;

namespace {

// Environ `octets` octets de fonctions C ordinaires.
std::string source(std::size_t octets) {
  std::string s;
  // The size is tested before a whole function is appended, so the text ends on a complete
  // function and may exceed octets by part of one.
  for (int k = 0; s.size() < octets; ++k) {
    s += "int f" + std::to_string(k) + "(int n, int *t)\n{\n  int total = 0; /* somme */\n";
    s += "  for (int i = 0; i < n; i++) {\n    if (t[i] > 0) {\n      total += t[i];\n";
    s += "    } else {\n      printf(\"negatif %d\\n\", t[i]); // trace\n    }\n  }\n";
    s += "  while (n-- > 0)\n    total = total * 3;\n  return total;\n}\n\n";
  }
  return s;
}

void octetsTraites(benchmark::State& etat, std::size_t octets) {
  // The library divides this total by the measured time to report a throughput, so octets must be
  // the size handled by one iteration.
  etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations() * octets));
}

void BM_espacer(benchmark::State& etat) {
  // The 4 MiB input is built before the loop and so stays out of the measured time.
  const std::string s = source(1 << 22);
  for (auto _ : etat) benchmark::DoNotOptimize(espacer(s));
  octetsTraites(etat, s.size());
}
BENCHMARK(BM_espacer);

void BM_parse(benchmark::State& etat) {
  // parse is given text already passed through espacer, and the throughput below counts the bytes
  // of that text, not those of the generated source.
  const std::string normalise = espacer(source(1 << 22));
  for (auto _ : etat) benchmark::DoNotOptimize(parse(normalise));
  octetsTraites(etat, normalise.size());
}
BENCHMARK(BM_parse);

void BM_squelette(benchmark::State& etat) {
  const std::string s = source(1 << 22);
  for (auto _ : etat) benchmark::DoNotOptimize(squelette(s));
  octetsTraites(etat, s.size());
}
BENCHMARK(BM_squelette);

void BM_tableau(benchmark::State& etat) {
  // Both earlier stages run before the loop, so only tableau is timed.
  const std::string analyse = parse(espacer(source(1 << 22)));
  for (auto _ : etat) benchmark::DoNotOptimize(tableau(analyse));
  octetsTraites(etat, analyse.size());
}
BENCHMARK(BM_tableau);

std::vector<Jeton> blocAlterne(std::size_t longueur, int graine) {
  std::vector<Jeton> b{Jeton::Ouvrante};
  // Stopping at longueur - 1 leaves room for the closing token; a longueur below 2 still gives two
  // tokens.
  for (std::size_t k = 1; k + 1 < longueur; ++k) {
    // As 7 leaves 1 modulo 3, the values cycle with period 3 and graine only shifts the phase:
    // graine 1 gives 2, 0, 1 and graine 2 gives 0, 1, 2.
    b.push_back(static_cast<Jeton>((k * 7 + static_cast<std::size_t>(graine)) % 3));
  }
  b.push_back(Jeton::Fermante);
  return b;
}

// Blocs de longueurs différentes, sans pénalité : toute la fenêtre de décalages est parcourue.
void BM_compare(benchmark::State& etat) {
  const auto court = blocAlterne(static_cast<std::size_t>(etat.range(0)), 1);
  const auto long_ = blocAlterne(static_cast<std::size_t>(etat.range(1)), 2);
  for (auto _ : etat) benchmark::DoNotOptimize(compare(court, long_));
  const auto ls = static_cast<std::int64_t>(court.size());
  const auto lg = static_cast<std::int64_t>(long_.size());
  // Counts lg - ls + 1 offsets of ls - 1 comparisons each: lengths 20 and 25 give 6 * 19 = 114 per
  // iteration. The shorter length must come first in Args, or the count turns wrong.
  etat.counters["comparaisons"] =
      benchmark::Counter(static_cast<double>(etat.iterations() * (lg - ls + 1) * (ls - 1)),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_compare)->Args({20, 25})->Args({1000, 1400})->Args({4000, 8000});

void BM_stuctDetecte(benchmark::State& etat) {
  const TableDesBlocs table = tableau(squelette(source(300'000)));
  for (auto _ : etat) {
    // A new stream for each iteration keeps the output from piling up across iterations; its
    // construction is part of the measured time.
    std::ostringstream sortie;
    benchmark::DoNotOptimize(stuctDetecte(table, table, sortie));
  }
  etat.counters["paires"] =
      benchmark::Counter(static_cast<double>(etat.iterations() * table.lignes * table.lignes),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_stuctDetecte);

}  // namespace
