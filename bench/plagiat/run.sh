#!/usr/bin/env bash
# Essais de charge : génère les entrées (toujours les mêmes) dans un dossier temporaire, lance
# plagiat (construction Release) sur chacune, sortie vers /dev/null, et affiche le temps réel
# et la mémoire résidente maximale.
set -euo pipefail
racine="$(cd "$(dirname "$0")/../.." && pwd)"
construction="${CONSTRUCTION:-$racine/build-bancs}"
cmake -S "$racine" -B "$construction" -DCMAKE_BUILD_TYPE=Release -DPLAGIAT_BANCS=ON >/dev/null
cmake --build "$construction" -j >/dev/null
plagiat="$construction/plagiat"
generer="$construction/bench/generer"

dossier="$(mktemp -d)"
trap 'rm -rf "$dossier"' EXIT
"$generer" ordinaire 50000000 1 >"$dossier/ordinaire.c"
"$generer" un-bloc >"$dossier/un-bloc.c"
"$generer" queue >"$dossier/queue.c"
"$generer" petites 3000 1 >"$dossier/petites1.c"
"$generer" petites 3000 2 >"$dossier/petites2.c"
"$generer" longs 60 1 >"$dossier/longs1.c"
"$generer" longs 60 2 >"$dossier/longs2.c"
"$generer" classe "$dossier/classe" 400 1

printf '| %-40s | %8s | %9s | %12s | %10s | %s\n' entrée Mo "temps (s)" "mémoire (Mo)" "borne (Mo)" débit
printf '|%s|%s|%s|%s|%s|%s\n' ------------------------------------------ ---------- ----------- -------------- ------------ ------------
# essai NOM A B UNITÉS NOM_UNITÉ : le débit est UNITÉS par seconde (0 : les Mo lus).
essai() {
  local nom="$1" a="$2" b="$3" unites="$4" nomUnites="$5"
  local octets mesure secondes ko
  octets=$(($(stat -c %s "$a") + $(stat -c %s "$b")))
  mesure=$( { /usr/bin/time -f '%e %M' "$plagiat" "$a" "$b" >/dev/null; } 2>&1 | tail -n 1)
  read -r secondes ko <<<"$mesure"
  awk -v nom="$nom" -v o="$octets" -v s="$secondes" -v ko="$ko" -v u="$unites" -v nu="$nomUnites" 'BEGIN {
    if (u == 0) u = o / 1e6
    printf "| %-40s | %8.1f | %9.2f | %12.1f | %10.1f | %.0f %s/s\n", nom, o / 1e6, s, ko / 1024,
      4 * o / 1048576 + 16, u / (s > 0 ? s : 0.01), nu }'
}
essai "ordinaire 50 Mo contre un bloc" "$dossier/ordinaire.c" "$dossier/un-bloc.c" 0 Mo
essai "queue non fermée contre elle-même" "$dossier/queue.c" "$dossier/queue.c" 0 Mo
essai "3 000 contre 3 000 petites fonctions" "$dossier/petites1.c" "$dossier/petites2.c" 9000000 lignes
# Nombre de comparaisons de jetons que demandent ces 3 600 paires (générateur déterministe).
essai "60 longs blocs contre 60" "$dossier/longs1.c" "$dossier/longs2.c" 23982593334 comparaisons

# plagiat-classe sur toute une classe, tous les cœurs : 400 soumissions, 79 800 paires.
mesure=$( { /usr/bin/time -f '%e %M' "$construction/plagiat-classe" --html "$dossier/rapport.html" \
  "$dossier/classe" >/dev/null; } 2>&1 | tail -n 1)
read -r secondes ko <<<"$mesure"
awk -v s="$secondes" -v ko="$ko" -v o="$(du -sb "$dossier/classe" | cut -f1)" -v c="$(nproc)" 'BEGIN {
  printf "| %-40s | %8.1f | %9.2f | %12.1f | %10s | %.0f paires/s (%d cœurs)\n",
    "classe de 400 soumissions, rapport HTML", o / 1e6, s, ko / 1024, "-", 79800 / (s > 0 ? s : 0.01), c }'
echo
echo "Bancs d'essai unitaires (octets/s, comparaisons/s) : $construction/bench/bancs"
