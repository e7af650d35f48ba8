#!/usr/bin/env bash
# Grandes classes : plagiat-classe (construction Release) sur des classes générées de 400,
# 1 600 et 5 000 soumissions (toujours les mêmes), sortie texte par défaut vers /dev/null, sur
# tous les cœurs, sur deux, et sur un seul pour la classe de 400 ; à côté, sim_c -pa (paquet
# similarity-tester) sur les mêmes fichiers s'il est installé. Affiche le temps réel, la mémoire
# résidente maximale et, pour la mémoire, l'exposant de sa croissance entre les deux plus grandes
# classes.
#
#   bench/classe/classes.sh                     les trois tailles, tous les cœurs et -j 2
#   TAILLES="400 1600" FILS="15" bench/classe/classes.sh
#   SIM=0 bench/classe/classes.sh               sans sim_c
#   HTML="400" (par défaut)              tailles mesurées aussi avec --html (le rapport écrit)
#   UN_FIL="400" (par défaut)            tailles mesurées aussi sur un seul fil (-j 1)
#   REPRISES=3 (par défaut)              un seul fil et sim_c sur ces tailles : le meilleur de
#                                        autant de passes, les temps de la machine variant
set -euo pipefail
racine="$(cd "$(dirname "$0")/../.." && pwd)"
construction="${CONSTRUCTION:-$racine/build-bancs}"
cmake -S "$racine" -B "$construction" -DCMAKE_BUILD_TYPE=Release -DPLAGIAT_BANCS=ON >/dev/null
cmake --build "$construction" -j >/dev/null
classe="$construction/plagiat-classe"
generer="$construction/bench/generer"
tailles="${TAILLES:-400 1600 5000}"
fils="${FILS:-$(nproc) 2}"
sim="${SIM:-1}"
un_fil="${UN_FIL:-400}"
html="${HTML-400}"
reprises="${REPRISES:-3}"

dossier="$(mktemp -d)"
trap 'rm -rf "$dossier"' EXIT

# mesurer COMMANDE... : "secondes kilo-octets" du temps réel et de la mémoire maximale.
mesurer() {
  /usr/bin/time -o "$dossier/temps" -f '%e %M' "$@" >/dev/null 2>&1
  tail -n 1 "$dossier/temps"
}

# meilleure N CHAMP COMMANDE... : la ligne de COMMANDE au plus petit CHAMP-ième champ (le
# temps) sur N passes.
meilleure() {
  local n="$1" champ="$2"
  shift 2
  for _ in $(seq "$n"); do "$@"; done | sort -g -k"$champ,$champ" | head -n 1
}

printf '| %12s | %8s | %10s | %12s | %12s |\n' soumissions "-j" "temps (s)" "mémoire (Mo)" "paires/s"
printf '|%s|%s|%s|%s|%s|\n' -------------- ---------- ------------ -------------- --------------
declare -A memoire
for n in $tailles; do
  "$generer" classe "$dossier/c$n" "$n" 1
  paires=$((n * (n - 1) / 2))
  fils_ici="$fils"
  passes=1
  case " $un_fil " in *" $n "*) fils_ici="$fils 1" passes="$reprises" ;; esac
  for j in $fils_ici; do
    r=1
    [ "$j" = 1 ] && r="$passes"
    read -r s ko <<<"$(meilleure "$r" 1 mesurer "$classe" -j "$j" "$dossier/c$n")"
    memoire[$n]="$ko"
    awk -v n="$n" -v j="$j" -v s="$s" -v ko="$ko" -v p="$paires" 'BEGIN {
      printf "| %12d | %8d | %10.2f | %12.1f | %12.0f |\n", n, j, s, ko / 1024, p / (s > 0 ? s : 0.01) }'
    case " $html " in *" $n "*)
      [ "$j" = 1 ] && continue
      read -r s ko <<<"$(meilleure "$passes" 1 mesurer "$classe" -j "$j" --force --html "$dossier/rapport.html" "$dossier/c$n")"
      awk -v n="$n" -v j="$j" -v s="$s" -v ko="$ko" -v p="$paires" 'BEGIN {
        printf "| %12d | %8s | %10.2f | %12.1f | %12.0f |\n", n, j " --html", s, ko / 1024, p / (s > 0 ? s : 0.01) }'
      ;;
    esac
  done
  # Sur un seul fil, la comparaison seule aussi (sans la lecture, l'analyse ni l'écriture).
  case " $un_fil " in *" $n "*)
    read -r p s debit <<<"$(meilleure "$passes" 2 "$construction/bench/debit_classe" "$dossier/c$n" 1)"
    awk -v n="$n" -v s="$s" -v d="$debit" 'BEGIN {
      printf "| %12d | %8s | %10.2f | %12s | %12.0f |\n", n, "1 (comp.)", s, "-", d }'
    ;;
  esac
  if [ "$sim" = 1 ] && command -v sim_c >/dev/null; then
    read -r s ko <<<"$(meilleure "$passes" 1 mesurer sh -c 'sim_c -pa "$@"' sim_c "$dossier/c$n"/*/*.c)"
    awk -v n="$n" -v s="$s" -v ko="$ko" -v p="$paires" 'BEGIN {
      printf "| %12d | %8s | %10.2f | %12.1f | %12.0f |\n", n, "sim_c -pa", s, ko / 1024, p / (s > 0 ? s : 0.01) }'
  fi
  rm -rf "$dossier/c$n"
done
# L'exposant de la mémoire entre les deux plus grandes classes (la dernière mesure de chacune).
read -r -a t <<<"$tailles"
if [ "${#t[@]}" -ge 2 ]; then
  petite="${t[${#t[@]}-2]}" grande="${t[${#t[@]}-1]}"
  awk -v a="$petite" -v b="$grande" -v ma="${memoire[$petite]}" -v mb="${memoire[$grande]}" 'BEGIN {
    printf "\nMémoire de %d à %d soumissions : exposant %.2f (1 : linéaire, 2 : comme les paires)\n",
      a, b, log(mb / ma) / log(b / a) }'
fi
