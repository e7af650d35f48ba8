#!/usr/bin/env bash
# Lecture d'un export de plateforme : une classe de 400 soumissions (bench/generer) mise en
# export par tests/fixtures/faire_export.py, chaque étudiant ayant déposé un .zip de ses
# fichiers et un compte rendu qui n'est pas du C (environ 10 Mo en tout). plagiat-classe
# (construction Release, tous les cœurs) sur l'export puis sur le même devoir dépaqueté, la
# médiane de 3 passes chacun ; sort en échec si l'export coûte 1 s de plus, ou si les deux
# classements diffèrent.
set -euo pipefail
racine="$(cd "$(dirname "$0")/../.." && pwd)"
construction="${CONSTRUCTION:-$racine/build-bancs}"
cmake -S "$racine" -B "$construction" -DCMAKE_BUILD_TYPE=Release -DPLAGIAT_BANCS=ON \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$construction" -j >/dev/null
dossier="$(mktemp -d)"
trap 'rm -rf "$dossier"' EXIT
"$construction/bench/generer" classe "$dossier/classe" 400 1
python3 "$racine/tests/fixtures/faire_export.py" classe "$dossier/classe" "$dossier/export.zip" \
  "$dossier/deplie" --remplissage 25000
echo "export : $(stat -c %s "$dossier/export.zip") octets, $(unzip -l "$dossier/export.zip" 2>/dev/null | tail -n 1 | awk '{print $2}') entrées"
# mediane ENTREE SORTIE : la médiane du temps réel de 3 passes, en secondes.
mediane() {
  for _ in 1 2 3; do
    /usr/bin/time -f '%e' -o "$dossier/temps" "$construction/plagiat-classe" --format csv "$1" \
      >"$2" 2>/dev/null
    cat "$dossier/temps"
  done | sort -n | sed -n 2p
}
export_s="$(mediane "$dossier/export.zip" "$dossier/export.csv")"
deplie_s="$(mediane "$dossier/deplie" "$dossier/deplie.csv")"
# Mêmes paires, mêmes scores : seuls les chemins des preuves changent (rendu.zip/ et rendu/).
cmp <(cut -d, -f1-11 "$dossier/export.csv") <(cut -d, -f1-11 "$dossier/deplie.csv") ||
  { echo "les deux classements diffèrent" >&2; exit 1; }
awk -v e="$export_s" -v d="$deplie_s" -v c="$(nproc)" 'BEGIN {
  printf "export .zip (zips dedans) : %.2f s ; même classe dépaquetée : %.2f s (%d cœurs)\n", e, d, c
  printf "l'"'"'export coûte %.2f s de plus\n", e - d
  if (e - d >= 1) exit 1 }'
