#!/usr/bin/env bash
# Un serveur PostgreSQL provisoire pour les tests et les bancs de l'archive sur serveur : une
# grappe neuve (initdb) dans DOSSIER, lancée par pg_ctl sous un utilisateur sans privilèges
# (nobody si l'on est root), qui n'écoute que sur une socket Unix de DOSSIER.
#
#   bash tests/aides/serveur_postgresql.sh demarrer DOSSIER   écrit la chaîne de connexion
#   bash tests/aides/serveur_postgresql.sh arreter DOSSIER
#
# DOSSIER doit être traversable par cet utilisateur (un mktemp -d hors d'un dossier fermé).
set -euo pipefail
commande="${1:?usage : serveur_postgresql.sh demarrer|arreter DOSSIER}"
dossier="$(cd "${2:?usage : serveur_postgresql.sh demarrer|arreter DOSSIER}" && pwd)"
binaires="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
[ -x "$binaires/initdb" ] || { echo "serveur_postgresql.sh : PostgreSQL absent (paquet postgresql)" >&2; exit 1; }
if [ "$(id -u)" = 0 ]; then
  sous() { runuser -u nobody -- "$@"; }
else
  sous() { "$@"; }
fi
case "$commande" in
  demarrer)
    [ "$(id -u)" = 0 ] && chown nobody "$dossier"
    chmod 755 "$dossier"
    sous "$binaires/initdb" -D "$dossier/grappe" -U plagiat -A trust -E UTF8 --locale=C.UTF-8 \
      >"$dossier/initdb.log" 2>&1 || { cat "$dossier/initdb.log" >&2; exit 1; }
    sous "$binaires/pg_ctl" -D "$dossier/grappe" -l "$dossier/serveur.log" -w -t 60 start \
      -o "-c listen_addresses='' -c unix_socket_directories='$dossier' -c max_connections=200 -c fsync=on" \
      >/dev/null || { cat "$dossier/serveur.log" >&2; exit 1; }
    echo "host=$dossier user=plagiat dbname=postgres"
    ;;
  arreter)
    sous "$binaires/pg_ctl" -D "$dossier/grappe" -m fast -w stop >/dev/null 2>&1 || true
    ;;
  *)
    echo "serveur_postgresql.sh : commande inconnue $commande" >&2
    exit 1
    ;;
esac
