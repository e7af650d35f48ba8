#!/usr/bin/env bash
# Aire sous la courbe ROC du score de plagiat-classe sur un jeu étiqueté fait de programmes
# C réels de cette machine (exemples de /usr/share/doc et d'ailleurs) : chaque programme
# contre sa copie déguisée (bench/classe/roc/deguiser.py), et des paires de programmes
# indépendants ; puis le score moyen de chaque programme contre une réécriture qui garde sa
# structure. Usage : bash bench/classe/roc/roc.sh [PLAGIAT_CLASSE] [DOSSIERS...]
set -euo pipefail
ici="$(cd "$(dirname "$0")" && pwd)"
binaire="${1:-$ici/../../../build/plagiat-classe}"
shift || true
sources=("$@")
[ ${#sources[@]} -gt 0 ] || sources=(/usr/share/doc /usr/include /usr/src)

dossier="$(mktemp -d)"
trap 'rm -rf "$dossier"' EXIT
# Un exemplaire de chaque programme (même contenu, même programme), de 1 à 60 ko, avec
# au moins trois fonctions.
k=0
declare -A vus
while IFS= read -r f; do
  case "$f" in *.gz) texte="$(zcat -- "$f" 2>/dev/null || true)" ;; *) texte="$(cat -- "$f")" ;; esac
  taille=${#texte}
  [ "$taille" -ge 1000 ] && [ "$taille" -le 60000 ] || continue
  empreinte="$(printf '%s' "$texte" | md5sum | cut -c1-32)"
  [ -z "${vus[$empreinte]:-}" ] || continue
  vus[$empreinte]=1
  [ "$(printf '%s' "$texte" | grep -c '^}')" -ge 3 ] || continue
  printf '%s\n' "$texte" >"$dossier/p$k.c"
  python3 "$ici/deguiser.py" "$dossier/p$k.c" "$k" >"$dossier/c$k.c"
  python3 "$ici/deguiser.py" "$dossier/p$k.c" "$k" --reecrire >"$dossier/r$k.c"
  k=$((k + 1))
done < <(find "${sources[@]}" \( -name '*.c' -o -name '*.c.gz' \) -type f 2>/dev/null | sort)
echo "$k programmes, $k copies déguisées, $k réécritures"

"$binaire" --format csv --tout "$dossier" >"$dossier/paires.csv"
python3 - "$dossier/paires.csv" <<'PY'
import csv, sys
positifs, negatifs, reecritures, blocs = [], [], [], ([], [])
for r in csv.DictReader(open(sys.argv[1], encoding="utf-8", errors="replace")):
    a, b, s = r["a"], r["b"], float(r["score"])
    ia, ib = a[1:-2], b[1:-2]
    if {a[0], b[0]} == {"p", "c"} and ia == ib:
        positifs.append(s)
        blocs[0].append(float(r["score_blocs"]))
    elif {a[0], b[0]} == {"p", "r"} and ia == ib:
        reecritures.append(s)
    elif a[0] == "p" and b[0] == "p":
        negatifs.append(s)
        blocs[1].append(float(r["score_blocs"]))
# Aire sous la courbe : probabilité qu'une copie ait un score plus haut qu'une paire
# indépendante (égalités pour moitié).
import bisect
def aire(positifs, negatifs):
    negatifs = sorted(negatifs)
    gagnes = sum(bisect.bisect_left(negatifs, s) + 0.5 * (bisect.bisect_right(negatifs, s) - bisect.bisect_left(negatifs, s)) for s in positifs)
    return gagnes / (len(positifs) * len(negatifs))
seuil = sorted(negatifs)[int(0.95 * len(negatifs))]
print("copies : %d, paires indépendantes : %d" % (len(positifs), len(negatifs)))
print("aire sous la courbe ROC : %.3f (score des blocs : %.3f)" % (aire(positifs, negatifs), aire(*blocs)))
print("copies au-dessus du 95e centile des paires indépendantes (%.1f %%) : %.0f %%" %
      (seuil, 100 * sum(s > seuil for s in positifs) / len(positifs)))
print("score moyen des réécritures qui gardent la structure : %.1f %%" % (sum(reecritures) / len(reecritures)))
PY
