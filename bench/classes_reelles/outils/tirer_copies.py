#!/usr/bin/env python3
"""Tire les copies déguisées de chaque classe et écrit copies.csv et etiquettes.csv.

tirer_copies.py [--par-force N] [--graine G] : N copies de chaque force par exercice (3 par
défaut), chacune faite d'un original différent, sous un nom anonyme libre de la classe.
"""
import csv
import os
import random
import sys
ICI = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, ICI)
from commun import EXERCICES



N = int(sys.argv[sys.argv.index("--par-force") + 1]) if "--par-force" in sys.argv else 3
GRAINE = sys.argv[sys.argv.index("--graine") + 1] if "--graine" in sys.argv else "2024"
FORCES = ["legere", "moyenne", "forte"]

etudiants = {}
for r in csv.DictReader(open(os.path.join(ICI, "manifeste.csv"))):
    if r["etudiant"] != "_modele":
        etudiants.setdefault(r["exercice"], []).append(r["etudiant"])
libres = {}
for r in csv.DictReader(open(os.path.join(ICI, "outils", "noms_libres.csv"))):
    libres.setdefault(r["exercice"], []).append(r["nom"])

lignes = []
for ex in EXERCICES:
    alea = random.Random("%s-%s" % (GRAINE, ex))
    originaux = alea.sample(sorted(etudiants[ex]), N * len(FORCES))
    noms = libres[ex][:N * len(FORCES)]
    for k, (original, nom) in enumerate(zip(originaux, noms)):
        lignes.append([ex, nom, original, FORCES[k % len(FORCES)], "%s-%s-%s" % (GRAINE, ex, nom)])
with open(os.path.join(ICI, "copies.csv"), "w", newline="") as f:
    w = csv.writer(f)
    w.writerow(["exercice", "copie", "original", "force", "graine"])
    w.writerows(lignes)
print(len(lignes), "copies")
