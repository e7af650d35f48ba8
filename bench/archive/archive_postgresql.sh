#!/usr/bin/env bash
# L'archive des soumissions passées sur un serveur PostgreSQL, à grande échelle : CLASSES classes
# de 1 000 soumissions générées (bench/generer) ajoutées une à une par plagiat-archive à la base
# vide CONNEXION (construction Release), puis une classe de 400 cherchée dans ces archivées
# (plagiat-classe --archive) et ajoutée. Affiche le temps total des ajouts, la place sur le
# serveur, le temps et la mémoire de la recherche, celui de l'ajout de la classe de 400 et de
# lister ; sort en échec au-delà de 5 minutes pour 100 classes (au prorata), ou pour la
# recherche de 60 s.
#
#   bash bench/archive/archive_postgresql.sh CONNEXION [CLASSES] [PARALLELES]
#
# CLASSES : 100 par défaut ; PARALLELES : les ajouts faits à la fois (1 par défaut ; au-delà, le
# temps des ajouts est celui de l'horloge, de la première à la dernière).
#
# CONNEXION : la chaîne de connexion d'une base vide (postgresql://... ou clé=valeur), le mot
# de passe dans PGPASSFILE ou ~/.pgpass ; psql la mesure.
set -euo pipefail
racine="$(cd "$(dirname "$0")/../.." && pwd)"
construction="${CONSTRUCTION:-$racine/build-bancs}"
connexion="${1:?usage : bash bench/archive/archive_postgresql.sh CONNEXION [CLASSES]}"
classes="${2:-100}"
paralleles="${3:-1}"
cmake -S "$racine" -B "$construction" -DCMAKE_BUILD_TYPE=Release -DPLAGIAT_BANCS=ON \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$construction" -j >/dev/null
outil="$construction/plagiat-archive"
dossier="$(mktemp -d)"
trap 'rm -rf "$dossier"' EXIT

secondes() {
  /usr/bin/time -f '%e' -o "$dossier/temps" "$@" >/dev/null
  cat "$dossier/temps"
}
total=0
if ((paralleles == 1)); then
  for ((k = 1; k <= classes; k++)); do
    rm -rf "$dossier/classe"
    "$construction/bench/generer" classe "$dossier/classe" 1000 "$k"
    s="$(secondes "$outil" ajouter "$connexion" "annee $k" "$dossier/classe")"
    total="$(awk -v t="$total" -v s="$s" 'BEGIN { print t + s }')"
  done
else
  debut="$(date +%s.%N)"
  for ((k = 1; k <= classes; k += paralleles)); do
    for ((p = 0; p < paralleles && k + p <= classes; p++)); do
      (
        rm -rf "$dossier/classe$p"
        "$construction/bench/generer" classe "$dossier/classe$p" 1000 "$((k + p))"
        "$outil" ajouter -j "$(($(nproc) / paralleles + 1))" "$connexion" "annee $((k + p))" \
          "$dossier/classe$p" >/dev/null
      ) &
    done
    wait
  done
  total="$(awk -v d="$debut" -v f="$(date +%s.%N)" 'BEGIN { print f - d }')"
fi
rm -rf "$dossier"/classe*
"$construction/bench/generer" classe "$dossier/classe" 400 100001
/usr/bin/time -f '%e %M' -o "$dossier/recherche" "$construction/plagiat-classe" \
  --archive "$connexion" "$dossier/classe" >"$dossier/trouvees.txt"
read -r recherche memoire <"$dossier/recherche"
head -n 1 "$dossier/trouvees.txt"
quatre_cents="$(secondes "$outil" ajouter "$connexion" "nouvelle" "$dossier/classe")"
"$outil" lister "$connexion" | tail -n 1
lister="$(secondes "$outil" lister "$connexion")"
place="$(psql -XAtq "$connexion" -c "SELECT pg_database_size(current_database())")"
awk -v t="$total" -v k="$classes" -v q="$quatre_cents" -v l="$lister" -v r="$recherche" \
  -v m="$memoire" -v p="$place" 'BEGIN {
  printf "%d classes de 1 000 ajoutées en %.1f s (%.0f soumissions/s)\n", k, t, k * 1000 / t
  printf "base : %.1f Mo sur le serveur\n", p / 1e6
  printf "ajout d'"'"'une classe de 400 : %.2f s ; lister : %.2f s\n", q, l
  printf "classe de 400 cherchée dans l'"'"'archive (plagiat-classe --archive) : %.1f s, %.0f Mo\n", r, m / 1024
  if (t > 3 * k || r > 60) exit 1 }'
