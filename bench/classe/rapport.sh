#!/usr/bin/env bash
# Le rapport HTML de plagiat-classe sur les classes générées de 400 et de 1 200 soumissions :
# sa taille, le temps de l'écrire (de la création de son fichier temporaire à son renommage, vus
# par strace : paquet strace), et le temps qu'il
# met à s'ouvrir dans Chromium sans interface, du début du chargement à la vue d'ensemble faite
# (performance.now() à la fin des scripts de la page, adresse #mesure, page/essai.js), sur trois
# ouvertures.
# usage : bash bench/classe/rapport.sh [DOSSIER_DES_BANCS]   (par défaut build-bancs, -DPLAGIAT_BANCS=ON)
set -euo pipefail
cd "$(dirname "$0")/../.."
construction="${1:-build-bancs}"
[ -x "$construction/bench/generer" ] || { echo "construire d'abord $construction avec -DPLAGIAT_BANCS=ON" >&2; exit 1; }
dossier="$(mktemp -d)"
trap 'rm -rf "$dossier"' EXIT
printf '| %-16s | %11s | %13s | %16s | %9s | %9s | %s\n' classe "source (Mo)" "total sous strace (s)" "écriture page (s)" "page (Mo)" signalées "ouverture, 3 fois (ms)"
for n in 400 1200; do
  "$construction/bench/generer" classe "$dossier/c$n" "$n" 1 >/dev/null
  total=$( { /usr/bin/time -f '%e' strace -f -tt -e trace=openat,rename -o "$dossier/trace" \
    "$construction/plagiat-classe" --format csv --html "$dossier/r$n.html" "$dossier/c$n" \
    >"$dossier/paires.csv"; } 2>&1 | tail -n 1)
  ecriture=$(grep -E "\.r$n\.html\.|rename" "$dossier/trace" | awk '
    function s(t) { split(t, h, ":"); return h[1] * 3600 + h[2] * 60 + h[3] }
    /O_EXCL/ && !debut { debut = s($2) } /rename\(/ { fin = s($2) } END { printf "%.2f", fin - debut }')
  signalees=$(grep -c ',oui$' "$dossier/paires.csv" || true)
  ouvertures=()
  for essai in 1 2 3; do
    ouvertures+=("$(timeout 120 chromium --headless --no-sandbox --disable-gpu --no-first-run \
      --user-data-dir="$dossier/profil$n$essai" --dump-dom "file://$dossier/r$n.html#mesure" 2>/dev/null |
      sed -n 's|.*<pre id="mesure">\([0-9]*\)</pre>.*|\1|p')")
  done
  printf '| %-16s | %11.1f | %15s | %17s | %9.1f | %9s | %s\n' "$n soumissions" \
    "$(du -sb "$dossier/c$n" | awk '{print $1 / 1e6}')" "$total" "$ecriture" \
    "$(stat -c %s "$dossier/r$n.html" | awk '{print $1 / 1e6}')" "$signalees" "${ouvertures[*]}"
done
