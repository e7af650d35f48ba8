#!/usr/bin/env bash
# Des écritures et des lectures à la fois sur une archive PostgreSQL : ECRIVAINS plagiat-archive
# qui ajoutent chacun des classes générées (une sur trois retirée aussitôt après), et LECTEURS
# qui listent l'archive et y cherchent une classe (plagiat-classe --archive), pendant SECONDES.
# Puis verifier doit trouver l'archive saine, et chaque classe ajoutée et pas retirée doit y
# être une fois, entière ; sort en échec sinon, ou si une commande a échoué.
#
#   bash bench/archive/concurrence_postgresql.sh CONNEXION [SECONDES] [ECRIVAINS] [LECTEURS]
#
# CONNEXION : une base vide (120 s, 8 et 8 par défaut).
set -euo pipefail
racine="$(cd "$(dirname "$0")/../.." && pwd)"
construction="${CONSTRUCTION:-$racine/build-bancs}"
connexion="${1:?usage : bash bench/archive/concurrence_postgresql.sh CONNEXION [SECONDES] [ECRIVAINS] [LECTEURS]}"
duree="${2:-120}"
ecrivains="${3:-8}"
lecteurs="${4:-8}"
cmake -S "$racine" -B "$construction" -DCMAKE_BUILD_TYPE=Release -DPLAGIAT_BANCS=ON \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$construction" -j >/dev/null
outil="$construction/plagiat-archive"
dossier="$(mktemp -d)"
trap 'rm -rf "$dossier"' EXIT
for ((w = 0; w < ecrivains; w++)); do
  "$construction/bench/generer" classe "$dossier/classe$w" 100 "$((w + 1))"
done
"$construction/bench/generer" classe "$dossier/cherchee" 50 100001
"$outil" ajouter "$connexion" depart "$dossier/classe0" >/dev/null
fin=$(($(date +%s) + duree))

ecrire() {
  local w="$1" n=0
  while (($(date +%s) < fin)); do
    local e="ecrivain $w classe $n"
    if ! "$outil" ajouter -j 2 "$connexion" "$e" "$dossier/classe$w" >/dev/null 2>>"$dossier/erreurs"; then
      echo "échec de l'ajout $e" >>"$dossier/erreurs"
    elif ((n % 3 == 2)); then
      "$outil" retirer "$connexion" "$e" >/dev/null 2>>"$dossier/erreurs" ||
        echo "échec du retrait $e" >>"$dossier/erreurs"
    else
      echo "$e" >>"$dossier/gardees$w"
    fi
    n=$((n + 1))
  done
}
lire() {
  local r="$1" n=0
  while (($(date +%s) < fin)); do
    if ((n % 2 == 0)); then
      "$outil" lister "$connexion" >/dev/null 2>>"$dossier/erreurs" || echo "échec de lister" >>"$dossier/erreurs"
    else
      "$construction/plagiat-classe" -j 2 --archive "$connexion" "$dossier/cherchee" >/dev/null \
        2>>"$dossier/erreurs" || echo "échec de la recherche $r" >>"$dossier/erreurs"
    fi
    n=$((n + 1))
    echo >>"$dossier/lectures"
  done
}
for ((w = 0; w < ecrivains; w++)); do ecrire "$w" & done
for ((r = 0; r < lecteurs; r++)); do lire "$r" & done
wait
touch "$dossier/erreurs" "$dossier/lectures"
cat "$dossier"/gardees* | sort >"$dossier/attendues"
"$outil" lister "$connexion" | sed -n 's/^\(ecrivain [0-9]* classe [0-9]*\) : \([0-9]*\) soumissions.*/\1 \2/p' |
  sort >"$dossier/listees"
ajouts="$(wc -l <"$dossier/attendues")"
echo "$ajouts classes gardées par $ecrivains écrivains, $(wc -l <"$dossier/lectures") lectures par $lecteurs lecteurs en $duree s"
sed 's/$/ 100/' "$dossier/attendues" | diff - "$dossier/listees" >"$dossier/ecarts" || true
/usr/bin/time -f '%e' -o "$dossier/temps" "$outil" verifier "$connexion" | tail -n 1
echo "verifier : $(cat "$dossier/temps") s"
if [ -s "$dossier/ecarts" ]; then
  echo "classes en trop, en moins ou incomplètes :"
  head "$dossier/ecarts"
  exit 1
fi
if grep -q . "$dossier/erreurs"; then
  echo "échecs :"
  sort "$dossier/erreurs" | uniq -c | head
  exit 1
fi
echo "chaque classe gardée est là une fois, entière ; aucune commande n'a échoué"
