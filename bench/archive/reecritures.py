#!/usr/bin/env python3
"""Les réécritures d'assistant retrouvées par l'archive des années passées : pour chaque
exercice, sa classe réelle archivée sous une étiquette, puis les réécritures de l'exercice
comparées à l'archive comme une classe nouvelle (plagiat-classe --archive). Compte les
réécritures dont l'original est proposé (paire présente) et signalé.

reecritures.py DOSSIER_DES_OUTILS --classes DOSSIER --reecritures DOSSIER [--exercices EX...]

DOSSIER_DES_OUTILS : celui de plagiat-classe et plagiat-archive ; --classes : classes/<ex>/ et
modeles/<ex>.c ; --reecritures : textes/<ex>/ et manifestes/<ex>.csv (reecriture,original,...).
"""
import csv
import os
import subprocess
import sys
import tempfile

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(ICI, "..", "classes_reelles"))
from commun import ENTRAINEMENT  # noqa: E402


def main():
    a = sys.argv[1:]
    if len(a) < 5:
        sys.exit(__doc__)
    outils = a[0]
    classes = a[a.index("--classes") + 1]
    reecritures = a[a.index("--reecritures") + 1]
    exercices = a[a.index("--exercices") + 1:] if "--exercices" in a else ENTRAINEMENT
    total = proposees = signalees = 0
    print("%-13s %5s %9s %9s" % ("exercice", "réé.", "proposées", "signalées"))
    for ex in exercices:
        manifeste = os.path.join(reecritures, "manifestes", ex + ".csv")
        if not os.path.exists(manifeste):
            continue
        with open(manifeste, newline="") as f:
            lignes = list(csv.DictReader(f))
        with tempfile.TemporaryDirectory() as d:
            archive = os.path.join(d, "a.plagiat")
            subprocess.run([os.path.join(outils, "plagiat-archive"), "ajouter", archive, ex,
                            os.path.join(classes, "classes", ex)], check=True,
                           capture_output=True)
            nouvelle = os.path.join(d, "nouvelle")
            os.mkdir(nouvelle)
            for l in lignes:
                with open(os.path.join(reecritures, "textes", ex, l["reecriture"]), "rb") as s, \
                        open(os.path.join(nouvelle, l["reecriture"]), "wb") as c:
                    c.write(s.read())
            commande = [os.path.join(outils, "plagiat-classe"), "--format", "csv", "--tout",
                        "--archive", archive]
            modele = os.path.join(classes, "modeles", ex + ".c")
            if os.path.exists(modele):
                commande += ["--modele", modele]
            r = subprocess.run(commande + [nouvelle], check=True, capture_output=True)
            paires = list(csv.DictReader(r.stdout.decode("utf-8", "replace").splitlines()))
        p = s = 0
        for l in lignes:
            original = l["original"] + ".c"
            for x in paires:
                if {x["a"], x["b"]} == {l["reecriture"], original} and x.get("etiquette_b"):
                    p += 1
                    s += x["signalee"] == "oui"
                    break
        total += len(lignes)
        proposees += p
        signalees += s
        print("%-13s %5d %9d %9d" % (ex, len(lignes), p, s))
    print("%-13s %5d %9d %9d" % ("cumul", total, proposees, signalees))


if __name__ == "__main__":
    main()
