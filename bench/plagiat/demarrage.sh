#!/usr/bin/env bash
# Démarrage : plagiat (construction Release, liée comme le paquet) sur une paire de fichiers
# d'étudiant d'environ 200 lignes, face à sim_c -p (paquet similarity-tester, écrit en C) sur
# la même paire, 200 lancements chacun, tour à tour. Sort en échec si la médiane de plagiat
# dépasse celle de sim_c.
set -euo pipefail
racine="$(cd "$(dirname "$0")/../.." && pwd)"
construction="${CONSTRUCTION:-$racine/build-bancs}"
fois="${FOIS:-200}"
command -v sim_c >/dev/null || { echo "sim_c introuvable : apt-get install similarity-tester" >&2; exit 2; }
cmake -S "$racine" -B "$construction" -DCMAKE_BUILD_TYPE=Release -DPLAGIAT_BANCS=ON \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$construction" -j >/dev/null
dossier="$(mktemp -d)"
trap 'rm -rf "$dossier"' EXIT
"$construction/bench/generer" ordinaire 3300 1 >"$dossier/a.c"
"$construction/bench/generer" ordinaire 3300 2 >"$dossier/b.c"
echo "paire : $(wc -l <"$dossier/a.c") et $(wc -l <"$dossier/b.c") lignes ; $fois lancements chacun"
cd "$dossier"
"$construction/bench/demarrage" "$fois" "$construction/plagiat" a.c b.c -- sim_c -p a.c b.c \
  >mesures.tsv
printf '| %-8s | %12s | %12s | %12s |\n' outil "médiane (ms)" "1er décile" "9e décile"
printf '|%s|%s|%s|%s|\n' ---------- -------------- -------------- --------------
awk -F'\t' '{ n = $1; sub(".*/", "", n); printf "| %-8s | %12.3f | %12.3f | %12.3f |\n", n, $2, $3, $4 }' mesures.tsv
awk -F'\t' 'NR == 1 { p = $2 } NR == 2 { s = $2 } END {
  printf "rapport des médianes plagiat / sim_c : %.2f\n", p / s
  if (p > s) { print "plagiat démarre plus lentement que sim_c"; exit 1 } }' mesures.tsv
