#!/usr/bin/env python3
"""Choisit les soumissions de chaque exercice dans les miroirs git et écrit manifeste.csv.

collecter.py [--max N] : un fichier par propriétaire de dépôt et par exercice (version HEAD),
de 15 à 400 lignes, assez différent du code distribué, sans doublon (contenu exact, ou
contenu sans commentaires ni blancs). Les noms des étudiants sont anonymes (e001, e002...).
Les modèles (code distribué) viennent de modeles_choisis ci-dessous.
"""
import csv
import hashlib
import os
import random
import re
import subprocess
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from commun import EXERCICES, ICI, empreinte_git, empreinte_normalisee, sans_commentaires, lire_miroir
from inventaire import depots, fichiers, exercice_de, git

MAX = int(sys.argv[sys.argv.index("--max") + 1]) if "--max" in sys.argv else 55
MIROIRS = os.environ.get("MIROIRS", "miroirs")

# Code distribué : (dépôt, commit, chemin), première version la plus partagée dans l'historique
# des dépôts (voir outils/premieres_versions.py).
MODELES = {}
if os.path.exists(os.path.join(ICI, "outils", "modeles_choisis.csv")):
    for r in csv.DictReader(open(os.path.join(ICI, "outils", "modeles_choisis.csv"))):
        MODELES[r["exercice"]] = (r["depot"], r["commit"], r["chemin"])

# Mots qui doivent figurer dans une soumission (la bonne variante de l'exercice).
EXIGENCES = {
    "filter": ["sepia", "blur"], "cash": ["calculate_quarters"], "wordle": ["check_word"],
    "plurality": ["vote", "print_winner"], "runoff": ["tabulate", "eliminate"],
    "tideman": ["lock_pairs", "sort_pairs"], "volume": ["HEADER_SIZE"],
    "inheritance": ["create_family", "free_family"], "speller": ["load", "check", "unload"],
    "recover": ["fopen", "fread"], "mario_less": ["main"], "mario_more": ["main"],
    "credit": ["main"], "readability": ["main"], "caesar": ["main"], "substitution": ["main"],
}
MAUVAIS_DOSSIERS = re.compile(r"(^|/)(old|backup|bak|copy|copie|archive|draft|practice|test|tmp|staff)[^/]*/", re.I)


def lignes_utiles(texte):
    return [l.strip() for l in sans_commentaires(texte).splitlines() if l.strip()]


def main():
    modeles = {}
    for ex, (depot, commit, chemin) in MODELES.items():
        modeles[ex] = lire_miroir(MIROIRS, depot, commit, chemin).decode("utf-8", "replace")
    candidats = {ex: {} for ex in EXERCICES}
    for depot, d in depots(MIROIRS):
        proprio = depot.split("/")[0].lower()
        tete = git(d, "rev-parse", "HEAD").decode().strip()
        par_ex = {}
        for chemin, blob in fichiers(d):
            ex = exercice_de(chemin)
            if ex in candidats and not MAUVAIS_DOSSIERS.search(chemin):
                par_ex.setdefault(ex, []).append((chemin.count("/"), len(chemin), chemin, blob))
        for ex, liste in par_ex.items():
            for _, _, chemin, blob in sorted(liste):
                octets = git(d, "cat-file", "blob", blob)
                texte = octets.decode("utf-8", "replace")
                n = len(texte.splitlines())
                if not 15 <= n <= 400 or b"\0" in octets:
                    continue
                if not all(re.search(r"\b%s\b" % m, texte) for m in EXIGENCES.get(ex, [])):
                    continue
                utiles = lignes_utiles(texte)
                if ex in modeles:
                    base = set(lignes_utiles(modeles[ex]))
                    if sum(1 for l in utiles if l not in base) < 5:
                        continue
                elif len(utiles) < 10:
                    continue
                # un seul dépôt par propriétaire : le premier dans l'ordre alphabétique
                if proprio not in candidats[ex]:
                    candidats[ex][proprio] = (depot, tete, chemin, blob, texte)
                break
    lignes = []
    for ex in EXERCICES:
        vus, gardes = set(), []
        ordre = sorted(candidats[ex], key=lambda p: hashlib.sha256((ex + p).encode()).hexdigest())
        for p in ordre:
            depot, tete, chemin, blob, texte = candidats[ex][p]
            cles = {blob, empreinte_normalisee(texte)}
            if cles & vus:
                continue
            vus |= cles
            gardes.append((depot, tete, chemin, blob))
            if len(gardes) == MAX:
                break
        noms = ["e%03d" % k for k in range(1, len(gardes) + 12)]
        random.Random("noms-" + ex).shuffle(noms)
        for (depot, tete, chemin, blob), nom in zip(gardes, noms):
            lignes.append([ex, nom, depot, tete, chemin, blob])
        if ex in MODELES:
            depot, commit, chemin = MODELES[ex]
            octets = lire_miroir(MIROIRS, depot, commit, chemin)
            lignes.append([ex, "_modele", depot, commit, chemin, empreinte_git(octets)])
        print("%-13s %3d candidats, %3d gardés%s" % (ex, len(candidats[ex]), len(gardes),
              ", modèle" if ex in MODELES else ""))
    with open(os.path.join(ICI, "manifeste.csv"), "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["exercice", "etudiant", "depot", "commit", "chemin", "blob"])
        w.writerows(lignes)
    # noms libres pour les copies : ceux qui restent dans le tirage
    with open(os.path.join(ICI, "outils", "noms_libres.csv"), "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["exercice", "nom"])
        for ex in EXERCICES:
            pris = {l[1] for l in lignes if l[0] == ex}
            n = sum(1 for l in lignes if l[0] == ex and l[1] != "_modele")
            noms = ["e%03d" % k for k in range(1, n + 12)]
            random.Random("noms-" + ex).shuffle(noms)
            for nom in noms:
                if nom not in pris:
                    w.writerow([ex, nom])


if __name__ == "__main__":
    main()
