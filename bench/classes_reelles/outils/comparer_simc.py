#!/usr/bin/env python3
"""Mêmes mesures qu'evaluer.py, mais pour sim_c (paquet Debian similarity-tester), pour comparer.

comparer_simc.py [--exercices train|heldout|all] : score d'une paire = moyenne des deux
pourcentages « A consists for P % of B material » de « sim_c -p -a -e -t 1 » (0 si absent).
"""
import csv
import os
import re
import subprocess
import sys
import time
ICI = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, ICI)
import evaluer  # noqa: E402
from commun import ENTRAINEMENT, EXERCICES, RESERVE  # noqa: E402

choix = sys.argv[sys.argv.index("--exercices") + 1] if "--exercices" in sys.argv else "all"
exercices = {"train": ENTRAINEMENT, "heldout": RESERVE, "all": EXERCICES}[choix]
etiquettes = [(r["exercice"], r["a"], r["b"], r["kind"]) for r in csv.DictReader(open(os.path.join(ICI, "etiquettes.csv")))]
ecartees = evaluer.naturelles()
print("exercice      cop.  ind.    AUC  AUC.f  top20   méd.   >=50  sig.ind sig.cop   durée  min.l min.m min.f")
toutes, n = [], 0
for ex in exercices:
    dossier = os.path.join(ICI, "classes", ex)
    noms = sorted(f[:-2] for f in os.listdir(dossier) if f.endswith(".c"))
    debut = time.monotonic()
    r = subprocess.run(["sim_c", "-p", "-a", "-e", "-t", "1", "-T"] + [n_ + ".c" for n_ in noms],
                       cwd=dossier, capture_output=True, text=True, errors="replace")
    duree = time.monotonic() - debut
    pct = {}
    for m in re.finditer(r"^(\S+)\.c consists for (\d+) % of (\S+)\.c material", r.stdout, re.M):
        pct[(m.group(1), m.group(3))] = max(pct.get((m.group(1), m.group(3)), 0), int(m.group(2)))
    copies = {b: a for (e, a, b, g) in etiquettes if e == ex}
    genre = {(a, b): g for (e, a, b, g) in etiquettes if e == ex}
    paires = []
    for i, a in enumerate(noms):
        for b in noms[i + 1:]:
            s = (pct.get((a, b), 0) + pct.get((b, a), 0)) / 2
            if a in copies or b in copies:
                c, autre = (a, b) if a in copies else (b, a)
                if copies[c] == autre:
                    paires.append((s, genre[(autre, c)], None))
                continue
            if (ex, frozenset((a, b))) in ecartees:
                continue
            paires.append((s, None, None))
    res = evaluer.resume(paires, 1)
    print(evaluer.ligne(ex, res, duree), flush=True)
    toutes += paires
    n += 1
print(evaluer.ligne("cumul", evaluer.resume(toutes, n), 0.0))
