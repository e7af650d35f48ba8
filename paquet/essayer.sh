#!/usr/bin/env bash
# Construit le paquet Debian sans GoogleTest, vérifie ses dépendances, puis lance les outils
# installés depuis une copie extraite du paquet : comparaison de l'exemple, classe des tests,
# --version, pages de manuel, complétion. `apt-get install --simulate` dit qu'il s'installe.
#
#   bash paquet/essayer.sh [DOSSIER_DE_CONSTRUCTION]     (build-paquet par défaut)
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
construction="${1:-$racine/build-paquet}"
echec() { echo "paquet : $*" >&2; exit 1; }

# Sans GoogleTest : les outils se construisent, et la configuration le dit.
cmake -S "$racine" -B "$construction" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON | grep -F "GoogleTest introuvable" ||
  echec "la configuration sans GoogleTest ne dit pas que les tests sont désactivés"
cmake --build "$construction" -j
rm -f "$construction"/plagiat_*.deb
(cd "$construction" && cpack -G DEB >/dev/null)
paquet="$(realpath "$construction"/plagiat_*.deb)"
echo "paquet : $paquet"

# Ses dépendances, calculées : la libc, libarchive et la bibliothèque C++ de plagiat-classe,
# SQLite et zstd de plagiat-archive.
depend="$(dpkg-deb -f "$paquet" Depends)"
echo "Depends: $depend"
for d in libc6 libarchive13 libstdc++6 libsqlite3-0 libzstd1 libpq5; do
  [[ $depend == *"$d "* || $depend == *"$d," || $depend == *"$d" ]] ||
    echec "$d manque aux dépendances : $depend"
done

copie="$(mktemp -d)"
trap 'rm -rf "$copie"' EXIT
dpkg-deb -x "$paquet" "$copie"
recommande="$(dpkg-deb -f "$paquet" Recommends)"
[[ $recommande == *bash-completion* ]] || echec "bash-completion n'est pas recommandé : $recommande"
for f in usr/bin/plagiat usr/bin/plagiat-classe usr/bin/plagiat-archive \
  usr/share/doc/plagiat/README.md usr/share/doc/plagiat/exemples/rapport.png \
  usr/share/doc/plagiat/exemples/classe/kevin.c usr/share/doc/plagiat/exemples/sujet/notes.c \
  usr/share/man/man1/plagiat.1.gz usr/share/man/man1/plagiat-classe.1.gz \
  usr/share/man/man1/plagiat-archive.1.gz usr/share/bash-completion/completions/plagiat \
  usr/share/bash-completion/completions/plagiat-classe \
  usr/share/bash-completion/completions/plagiat-archive; do
  [ -f "$copie/$f" ] || echec "$f manque au paquet"
done
# plagiat démarre sans charger la bibliothèque C++.
! ldd "$copie/usr/bin/plagiat" | grep -q 'libstdc++' || echec "plagiat charge libstdc++"
for outil in plagiat plagiat-classe plagiat-archive; do
  [ "$("$copie/usr/bin/$outil" --version)" = "$outil $(dpkg-deb -f "$paquet" Version)" ] ||
    echec "$outil --version ne donne pas la version du paquet"
  man -l "$copie/usr/share/man/man1/$outil.1.gz" >/dev/null || echec "man $outil illisible"
  bash -c "source '$copie/usr/share/bash-completion/completions/$outil'" ||
    echec "complétion de $outil"
done
sortie="$("$copie/usr/bin/plagiat" "$racine/exemples/original.c" "$racine/exemples/copie.c")"
[[ $sortie == *"Forte chance de plagiat"* ]] || echec "plagiat installé : $sortie"
classe="$("$copie/usr/bin/plagiat-classe" --seuil 0.9 "$racine/tests/fixtures/classe")"
[[ $classe == "4 soumissions, 6 paires ; 1 atteint 90,0 %."* ]] ||
  echec "plagiat-classe installé : $classe"
archive="$copie/passees.plagiat"
"$copie/usr/bin/plagiat-archive" ajouter "$archive" "2024 tp" "$racine/tests/fixtures/classe" \
  >/dev/null || echec "plagiat-archive installé : ajout"
[ "$("$copie/usr/bin/plagiat-archive" lister "$archive" | tail -n 1)" = \
  "1 étiquette, 4 soumissions." ] || echec "plagiat-archive installé : liste"
apt-get install --simulate "$paquet" >/dev/null || echec "le paquet ne s'installerait pas"
echo "paquet : installable, outils installés lancés avec succès"
