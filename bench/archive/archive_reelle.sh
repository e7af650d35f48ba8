#!/usr/bin/env bash
# Une petite classe cherchée dans une archive de fichiers C ordinaires : les 1 000 premières
# solutions (par exercice puis par nom) du jeu de classes réelles que rebâtit
# bench/classes_reelles (DOSSIER/classes/EXERCICE/*.c) archivées une étiquette par exercice,
# puis une classe nouvelle de 80 soumissions, les solutions restantes et des copies déguisées
# (bench/classe/roc/deguiser.py) de solutions archivées, cherchée dans l'archive par
# plagiat-classe --archive. Affiche le temps de l'archivage et celui de la recherche (de bout
# en bout, mémoire maximale comprise) ; sort en échec si la recherche passe 10 s.
#
#   bash bench/archive/archive_reelle.sh DOSSIER [ARCHIVEES] [NOUVELLES]   (1 000 et 80 par défaut)
set -euo pipefail
racine="$(cd "$(dirname "$0")/../.." && pwd)"
construction="${CONSTRUCTION:-$racine/build-bancs}"
reelles="${1:?usage : bash bench/archive/archive_reelle.sh DOSSIER [ARCHIVEES] [NOUVELLES]}"
archivees="${2:-1000}"
nouvelles="${3:-80}"
cmake -S "$racine" -B "$construction" -DCMAKE_BUILD_TYPE=Release -DPLAGIAT_BANCS=ON \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$construction" -j 6 >/dev/null
dossier="$(mktemp -d)"
trap 'rm -rf "$dossier"' EXIT
archive="$dossier/passees.plagiat"

# Les solutions, dans l'ordre des exercices puis des noms : les premières à l'archive, sous
# l'étiquette de leur exercice ; les suivantes à la classe nouvelle, complétée de copies
# déguisées des archivées (une sur douze, tour à tour légères et complètes).
mapfile -t solutions < <(cd "$reelles/classes" && ls -d */*.c | sort)
if ((${#solutions[@]} < archivees)); then
  echo "$reelles : ${#solutions[@]} solutions, moins que $archivees" >&2
  exit 1
fi
mkdir -p "$dossier/vieux" "$dossier/nouvelle"
for ((k = 0; k < archivees; k++)); do
  exercice="${solutions[k]%%/*}"
  mkdir -p "$dossier/vieux/$exercice"
  cp "$reelles/classes/${solutions[k]}" "$dossier/vieux/$exercice/"
done
n=0
for ((k = archivees; k < ${#solutions[@]} && n < nouvelles; k++, n++)); do
  cp "$reelles/classes/${solutions[k]}" "$dossier/nouvelle/${solutions[k]//\//-}"
done
for ((k = 0; n < nouvelles; k += 12, n++)); do
  force=()
  if ((n % 2 == 0)); then force=(--reecrire); fi
  python3 "$racine/bench/classe/roc/deguiser.py" "$reelles/classes/${solutions[k % archivees]}" \
    "$((5000 + n))" "${force[@]}" >"$dossier/nouvelle/copie$n.c"
done

debut="$(date +%s.%N)"
for exercice in "$dossier/vieux"/*; do
  "$construction/plagiat-archive" ajouter "$archive" "$(basename "$exercice")" "$exercice" \
    >/dev/null
done
fin="$(date +%s.%N)"
/usr/bin/time -f '%e %M' -o "$dossier/recherche" "$construction/plagiat-classe" \
  --archive "$archive" "$dossier/nouvelle" >"$dossier/trouvees.txt"
read -r recherche memoire <"$dossier/recherche"
head -n 1 "$dossier/trouvees.txt"
awk -v a="$archivees" -v n="$nouvelles" -v t="$(awk -v d="$debut" -v f="$fin" 'BEGIN { print f - d }')" \
  -v r="$recherche" -v m="$memoire" 'BEGIN {
  printf "archive de %d fichiers C ordinaires faite en %.1f s\n", a, t
  printf "classe de %d cherchée dans l'"'"'archive (plagiat-classe --archive) : %.2f s, %.0f Mo\n", n, r, m / 1024
  if (r > 10) exit 1 }'
