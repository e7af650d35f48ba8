#!/usr/bin/env python3
"""Inventaire des exercices présents dans les dépôts rapatriés (dossier donné en argument).

inventaire.py [RACINE_MIROIRS] : affiche, pour chaque dépôt, les exercices trouvés à HEAD.
"""
import os
import re
import subprocess
import sys

RACINE = sys.argv[1] if len(sys.argv) > 1 else "miroirs"


def depots(racine=RACINE):
    """(propriétaire/nom, dossier git) de chaque miroir."""
    for nom in sorted(os.listdir(racine)):
        if "+" not in nom:
            continue
        for sous in ("repo/.git", "repo"):
            d = os.path.join(racine, nom, sous)
            if os.path.isdir(d) and os.path.exists(os.path.join(d, "HEAD")):
                yield nom.replace("+", "/", 1), d
                break


def git(dossier, *args):
    return subprocess.run(["git", "--git-dir", dossier, *args], capture_output=True).stdout


def exercice_de(chemin):
    """Exercice d'un chemin, ou None."""
    bas = chemin.lower()
    nom = os.path.basename(bas)
    dossiers = bas.split("/")[:-1]
    if any(d in ("staff", "distribution", "dist", "solution_staff", "lecture", "lectures", "src", "notes", "test", "tests") for d in dossiers):
        return None
    if nom == "mario.c":
        if "more" in bas:
            return "mario_more"
        if "less" in bas:
            return "mario_less"
        return None
    simples = {"cash.c": "cash", "credit.c": "credit", "readability.c": "readability",
               "caesar.c": "caesar", "substitution.c": "substitution", "wordle.c": "wordle",
               "plurality.c": "plurality", "runoff.c": "runoff", "volume.c": "volume",
               "inheritance.c": "inheritance", "tideman.c": "tideman", "recover.c": "recover",
               "scrabble.c": "scrabble", "population.c": "population"}
    if nom in simples:
        return simples[nom]
    if nom == "dictionary.c" and "speller" in bas:
        return "speller"
    if nom == "helpers.c" and "filter" in bas:
        return "filter"
    return None


def fichiers(dossier, commit="HEAD"):
    """(chemin, blob) des fichiers .c d'un commit."""
    sortie = git(dossier, "ls-tree", "-r", commit).decode("utf-8", "replace")
    for ligne in sortie.splitlines():
        meta, chemin = ligne.split("\t", 1)
        mode, genre, blob = meta.split()
        if genre == "blob" and chemin.endswith(".c"):
            yield chemin, blob


if __name__ == "__main__":
    from collections import Counter
    total = Counter()
    for depot, d in depots():
        ex = sorted({exercice_de(c) for c, _ in fichiers(d)} - {None})
        total.update(ex)
        print(depot, " ".join(ex))
    print(total)
