#!/usr/bin/env python3
"""Repère les paires d'étudiants réels presque identiques (copie entre eux ou source commune),
sans passer par plagiat-classe : suite des jetons, noms remplacés par ID, lignes du code
distribué retirées ; une paire est retenue si difflib trouve un rapport >= SEUIL et que les
deux textes ont au moins MIN_JETONS jetons propres (en dessous, deux solutions identiques d'un
exercice minuscule peuvent venir de deux personnes : elles restent des paires indépendantes).

naturelles.py [SEUIL] [MIN_JETONS] : écrit paires_naturelles.csv (exercice, a, b, rapport).
"""
import csv
import difflib
import os
import re
import sys
ICI = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, ICI)
from commun import EXERCICES, sans_commentaires

SEUIL = float(sys.argv[1]) if len(sys.argv) > 1 else 0.9
MIN_JETONS = int(sys.argv[2]) if len(sys.argv) > 2 else 250
MOTS = set("""auto break case char const continue default do double else enum extern float for goto
if int long register return short signed sizeof static struct switch typedef union unsigned void
volatile while bool string""".split())


def jetons(texte, base):
    lignes = [l for l in sans_commentaires(texte).splitlines()
              if l.strip() and not l.strip().startswith("#") and re.sub(r"\s+", "", l) not in base]
    sortie = []
    for j in re.findall(r'"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'|[A-Za-z_]\w*|\d[\w.]*|\S', "\n".join(lignes)):
        sortie.append(j if (j in MOTS or not re.match(r"[A-Za-z_]", j)) else "ID")
    return sortie


copies = {(r["exercice"], r["copie"]) for r in csv.DictReader(open(os.path.join(ICI, "copies.csv")))}
resultat = []
for ex in EXERCICES:
    base = set()
    modele = os.path.join(ICI, "modeles", ex + ".c")
    if os.path.exists(modele):
        base = {re.sub(r"\s+", "", l) for l in sans_commentaires(open(modele, errors="replace").read()).splitlines() if l.strip()}
    dossier = os.path.join(ICI, "classes", ex)
    noms = sorted(f[:-2] for f in os.listdir(dossier) if (ex, f[:-2]) not in copies)
    seqs = {n: jetons(open(os.path.join(dossier, n + ".c"), errors="replace").read(), base) for n in noms}
    for i, a in enumerate(noms):
        for b in noms[i + 1:]:
            sa, sb = seqs[a], seqs[b]
            if min(len(sa), len(sb)) < MIN_JETONS:
                continue
            m = difflib.SequenceMatcher(None, sa, sb, autojunk=False)
            if m.real_quick_ratio() < SEUIL or m.quick_ratio() < SEUIL:
                continue
            r = m.ratio()
            if r >= SEUIL:
                resultat.append([ex, a, b, "%.3f" % r, min(len(sa), len(sb))])
    print(ex, sum(1 for x in resultat if x[0] == ex))
with open(os.path.join(ICI, "paires_naturelles.csv"), "w", newline="") as f:
    w = csv.writer(f)
    w.writerow(["exercice", "a", "b", "rapport", "jetons"])
    w.writerows(resultat)
