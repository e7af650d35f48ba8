#!/usr/bin/env bash
# L'archive des soumissions passées à grande échelle : 100 classes de 1 000 soumissions
# générées (bench/generer, environ 300 lignes chacune) ajoutées une à une par plagiat-archive
# (construction Release, tous les cœurs), puis une classe de 400 ajoutée à ces 100 000.
# Affiche le temps total des ajouts, la place par soumission en plus de ses sources
# compressées, le temps de l'ajout de la classe de 400, puis ceux de lister et verifier, et ce
# que coûte de chercher cette classe dans l'archive (plagiat-classe --archive) ; sort en échec
# au-delà de 5 minutes, de 2 Ko ou de 10 s, ou pour la recherche de 30 s ou 1 Go.
#
#   bash bench/archive/archive.sh [CLASSES]     (100 par défaut ; CLASSES × 1 000 soumissions)
set -euo pipefail
racine="$(cd "$(dirname "$0")/../.." && pwd)"
construction="${CONSTRUCTION:-$racine/build-bancs}"
classes="${1:-100}"
cmake -S "$racine" -B "$construction" -DCMAKE_BUILD_TYPE=Release -DPLAGIAT_BANCS=ON \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$construction" -j >/dev/null
outil="$construction/plagiat-archive"
dossier="$(mktemp -d)"
trap 'rm -rf "$dossier"' EXIT
archive="$dossier/passees.plagiat"

# secondes COMMANDE... : le temps réel de la commande, sortie vers /dev/null.
secondes() {
  /usr/bin/time -f '%e' -o "$dossier/temps" "$@" >/dev/null
  cat "$dossier/temps"
}
total=0
for ((k = 1; k <= classes; k++)); do
  rm -rf "$dossier/classe"
  "$construction/bench/generer" classe "$dossier/classe" 1000 "$k"
  s="$(secondes "$outil" ajouter "$archive" "annee $k" "$dossier/classe")"
  total="$(awk -v t="$total" -v s="$s" 'BEGIN { print t + s }')"
done
rm -rf "$dossier/classe"
"$construction/bench/generer" classe "$dossier/classe" 400 100001
# La classe de 400 cherchée dans l'archive (avant de l'y ajouter) : temps et mémoire maximale.
/usr/bin/time -f '%e %M' -o "$dossier/recherche" "$construction/plagiat-classe" \
  --archive "$archive" "$dossier/classe" >"$dossier/trouvees.txt"
read -r recherche memoire <"$dossier/recherche"
head -n 1 "$dossier/trouvees.txt"
quatre_cents="$(secondes "$outil" ajouter "$archive" "nouvelle" "$dossier/classe")"
"$outil" lister "$archive" | tail -n 1
lister="$(secondes "$outil" lister "$archive")"
verifier="$(secondes "$outil" verifier "$archive")"

# La place des sources compressées, lue dans l'archive même.
read -r soumissions sources octets < <(python3 - "$archive" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
n = db.execute("SELECT count(*) FROM soumission").fetchone()[0]
s = db.execute("SELECT sum(length(source)), sum(taille) FROM fichier").fetchone()
print(n, s[0], s[1])
PY
)
taille="$(stat -c %s "$archive")"
awk -v n="$soumissions" -v src="$sources" -v o="$octets" -v f="$taille" -v t="$total" \
  -v q="$quatre_cents" -v c="$(nproc)" -v k="$classes" -v l="$lister" -v v="$verifier" \
  -v r="$recherche" -v m="$memoire" 'BEGIN {
  par = (f - src) / n
  printf "%d classes de 1 000 ajoutées en %.1f s (%.0f soumissions/s, %d cœurs)\n", k, t, k * 1000 / t, c
  printf "archive : %.1f Mo pour %d soumissions ; sources : %.1f Mo, compressées en %.1f Mo\n",
    f / 1e6, n, o / 1e6, src / 1e6
  printf "place par soumission en plus de ses sources compressées : %.0f octets\n", par
  printf "ajout d'"'"'une classe de 400 à l'"'"'archive : %.2f s\n", q
  printf "lister : %.2f s ; verifier (tout recalculé des sources, un fil) : %.1f s\n", l, v
  printf "classe de 400 cherchée dans l'"'"'archive (plagiat-classe --archive) : %.1f s, %.0f Mo\n", r, m / 1024
  if (t > 300 || par > 2048 || q > 10 || r > 30 || m > 1048576) exit 1 }'
