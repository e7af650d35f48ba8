#!/usr/bin/env bash
# Un ajout coupé net sur une archive PostgreSQL, FOIS fois de chaque sorte : plagiat-archive tué
# par kill -9, puis le serveur lui-même tué par kill -9 (le postmaster et ses processus), à un
# instant tiré au hasard de l'ajout d'une classe de 1 000 soumissions générées. Après chaque
# coupure (le serveur relancé, sa reprise faite), verifier doit trouver l'archive saine, et la
# liste doit être celle d'avant, ou celle d'avant avec toute la classe ; sort en échec sinon.
# Le serveur est le sien : une grappe neuve dans un dossier provisoire
# (tests/aides/serveur_postgresql.sh, sous nobody si l'on est root).
#
#   bash bench/archive/coupures_postgresql.sh [FOIS]   (20 par défaut)
set -euo pipefail
racine="$(cd "$(dirname "$0")/../.." && pwd)"
construction="${CONSTRUCTION:-$racine/build-bancs}"
fois="${1:-20}"
cmake -S "$racine" -B "$construction" -DCMAKE_BUILD_TYPE=Release -DPLAGIAT_BANCS=ON \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$construction" -j >/dev/null
outil="$construction/plagiat-archive"
dossier="$(mktemp -d)"
serveur="$(mktemp -d)"
aide="$racine/tests/aides/serveur_postgresql.sh"
trap 'bash "$aide" arreter "$serveur"; rm -rf "$dossier" "$serveur"' EXIT
admin="$(bash "$aide" demarrer "$serveur")"
psql -XAtq "$admin" -c "CREATE DATABASE coupures"
connexion="$admin dbname=coupures"
binaires="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"
"$construction/bench/generer" classe "$dossier/classe" 1000 7
"$outil" ajouter "$connexion" depart "$dossier/classe" >/dev/null

# Le postmaster et ses processus fils, tués par leurs numéros ; puis le serveur relancé.
tuer_le_serveur() {
  local maitre
  maitre="$(head -n 1 "$serveur/grappe/postmaster.pid")"
  local fils
  fils="$(ps -o pid= --ppid "$maitre" || true)"
  kill -9 "$maitre" $fils 2>/dev/null || true
  while kill -0 "$maitre" 2>/dev/null; do sleep 0.1; done
  for p in $fils; do while kill -0 "$p" 2>/dev/null; do sleep 0.1; done; done
  if [ "$(id -u)" = 0 ]; then sous=(runuser -u nobody --); else sous=(); fi
  "${sous[@]}" "$binaires/pg_ctl" -D "$serveur/grappe" -l "$serveur/serveur.log" -w -t 120 start \
    -o "-c listen_addresses='' -c unix_socket_directories='$serveur' -c max_connections=200" \
    >/dev/null
}

# Les étiquettes et leur nombre de soumissions, sans les dates ni le total.
liste() { "$outil" lister "$connexion" | sed -n 's/^\(.* : [0-9]* soumissions\?\), ajoutée.*/\1/p'; }
echecs=0
entieres=0
for sorte in ecrivain serveur; do
  for ((n = 1; n <= fois; n++)); do
    avant="$(liste)"
    e="coupure $sorte $n"
    "$outil" ajouter "$connexion" "$e" "$dossier/classe" >/dev/null 2>&1 &
    ecrivain=$!
    sleep "$(awk -v g="$RANDOM" 'BEGIN { srand(g); printf "%.2f", 0.1 + 1.1 * rand() }')"
    if [ "$sorte" = ecrivain ]; then
      kill -9 "$ecrivain" 2>/dev/null || true
      wait "$ecrivain" 2>/dev/null || true
    else
      tuer_le_serveur
      wait "$ecrivain" 2>/dev/null || true
    fi
    apres="$(liste)"
    if ! "$outil" verifier "$connexion" >/dev/null 2>&1; then
      echo "$e : verifier trouve des défauts"
      echecs=$((echecs + 1))
    elif [ "$apres" = "$avant" ]; then
      :
    elif [ "$(grep -v "^$e :" <<<"$apres")" = "$avant" ] &&
      grep -qx "$e : 1000 soumissions" <<<"$apres"; then
      entieres=$((entieres + 1))
      "$outil" retirer "$connexion" "$e" >/dev/null
    else
      echo "$e : liste inattendue"
      diff <(echo "$avant") <(echo "$apres") | head -n 5 || true
      echecs=$((echecs + 1))
    fi
  done
done
echo "$((2 * fois)) coupures ($fois de l'écrivain, $fois du serveur) : $entieres classes entières, \
les autres absentes ; $echecs défauts"
[ "$echecs" = 0 ]
