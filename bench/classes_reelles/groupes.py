#!/usr/bin/env python3
"""Les groupes de plagiat-classe sur les classes réelles d'entraînement : combien, de quelles
tailles, et combien mêlent des familles différentes (une famille : un original et ses copies
déguisées d'etiquettes.csv ; deux familles dans un groupe, c'est deux solutions différentes
réunies).

groupes.py BINAIRE --classes DOSSIER [--modele] [--exercices EX...]

DOSSIER tient classes/, modeles/ et etiquettes.csv (reconstruire.py --sortie). Les exercices
de réserve (tideman, filter, recover, speller) ne sont pas mesurés ici.
"""
import csv
import json
import os
import subprocess
import sys
from collections import Counter

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, ICI)
from commun import ENTRAINEMENT, RESERVE  # noqa: E402


def main():
    args = sys.argv[1:]
    if not args or args[0].startswith("-"):
        sys.exit(__doc__)
    binaire, dossier, modele, exercices = args[0], None, False, list(ENTRAINEMENT)
    k = 1
    while k < len(args):
        if args[k] == "--classes":
            dossier, k = args[k + 1], k + 2
        elif args[k] == "--modele":
            modele, k = True, k + 1
        elif args[k] == "--exercices":
            exercices, k = [], k + 1
            while k < len(args) and not args[k].startswith("-"):
                exercices.append(args[k])
                k += 1
        else:
            sys.exit("option inconnue : " + args[k])
    if not dossier:
        sys.exit("--classes DOSSIER manque")
    if any(e in RESERVE for e in exercices):
        sys.exit("exercices de réserve : pas de mesure ici")
    famille = {}
    with open(os.path.join(dossier, "etiquettes.csv")) as f:
        for r in csv.DictReader(f):
            famille[(r["exercice"], r["a"] + ".c")] = r["a"]
            famille[(r["exercice"], r["b"] + ".c")] = r["a"]
    tailles, melanges, groupes, etrangers = Counter(), 0, 0, 0
    print("%-13s %7s %9s %8s %9s" % ("exercice", "groupes", "plus grand", "mêlés", "étrangers"))
    for ex in exercices:
        commande = [binaire, "--format", "json"]
        chemin_modele = os.path.join(dossier, "modeles", ex + ".c")
        if modele and os.path.exists(chemin_modele):
            commande += ["--modele", chemin_modele]
        commande.append(os.path.join(dossier, "classes", ex))
        sortie = json.loads(subprocess.run(commande, capture_output=True, check=True).stdout)
        g_ex, m_ex, e_ex, plus_grand = 0, 0, 0, 0
        for g in sortie.get("groupes", []):
            membres = g["membres"]
            familles = {famille[(ex, m)] for m in membres if (ex, m) in famille}
            g_ex += 1
            tailles[len(membres)] += 1
            plus_grand = max(plus_grand, len(membres))
            if len(familles) > 1:
                m_ex += 1
            if any((ex, m) not in famille for m in membres):
                e_ex += 1
        groupes, melanges, etrangers = groupes + g_ex, melanges + m_ex, etrangers + e_ex
        print("%-13s %7d %9d %8d %9d" % (ex, g_ex, plus_grand, m_ex, e_ex))
    print("%-13s %7d %9s %8d %9d" % ("cumul", groupes, max(tailles) if tailles else 0, melanges,
                                    etrangers))
    print("tailles : " + ", ".join("%d × %d" % (n, t) for t, n in sorted(tailles.items())))
    if groupes:
        print("groupes mêlant deux familles : %.1f %%" % (100.0 * melanges / groupes))


if __name__ == "__main__":
    main()
