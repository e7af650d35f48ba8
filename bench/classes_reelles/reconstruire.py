#!/usr/bin/env python3
"""Reconstruit le jeu étiqueté (classes/, modeles/, etiquettes.csv) depuis manifeste.csv et
copies.csv.

reconstruire.py [--cache DOSSIER]... [--miroirs DOSSIER]... [--sortie DOSSIER]
                [--besoins] [--remplir-cache DOSSIER]

Chaque fichier du manifeste (dépôt, commit, chemin, empreinte git « blob ») est cherché :
  1. dans chaque dossier --cache, sous le nom cle_cache(dépôt, commit, chemin) (sha256 de
     « dépôt\\ncommit\\nchemin », voir commun.py) ou sous le nom de son empreinte git ;
  2. dans chaque dossier --miroirs (aucun par défaut), copies git de dépôts
     rangées en PROPRIETAIRE+NOM/repo, un clone sans copie de travail par dépôt : « git show commit:chemin ».
Le contenu doit avoir l'empreinte git attendue, sinon il est refusé.

--besoins          n'écrit rien : liste ce qui manque (dépôt, commit, chemin, nom de cache),
                   puis les dépôts à rapatrier, et sort avec le statut 1 s'il manque quelque chose.
--remplir-cache D  copie chaque fichier trouvé dans D sous son nom de cache (pour une session
                   qui n'aura pas les miroirs).

Les copies déguisées sont refaites par deguiser.py avec la graine de copies.csv : le résultat
est le même d'une machine à l'autre tant que clang-format a la même version (14 ici).
"""
import csv
import os
import shutil
import sys

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, ICI)
from commun import cle_cache, lire  # noqa: E402
import deguiser  # noqa: E402

FORCES = {"legere": "copie_legere", "moyenne": "copie_moyenne", "forte": "copie_forte"}


def options(nom):
    valeurs, args = [], sys.argv[1:]
    for k, a in enumerate(args):
        if a == nom and k + 1 < len(args):
            valeurs.append(args[k + 1])
    return valeurs


def main():
    caches = options("--cache")
    miroirs = options("--miroirs") or []
    sortie = (options("--sortie") or [ICI])[0]
    remplir = (options("--remplir-cache") or [None])[0]
    manifeste = list(csv.DictReader(open(os.path.join(ICI, "manifeste.csv"))))
    copies = list(csv.DictReader(open(os.path.join(ICI, "copies.csv"))))

    textes, manquants = {}, []
    for r in manifeste:
        octets = lire(r["depot"], r["commit"], r["chemin"], r["blob"], caches, miroirs)
        if octets is None:
            manquants.append(r)
        else:
            textes[(r["exercice"], r["etudiant"])] = octets
            if remplir:
                os.makedirs(remplir, exist_ok=True)
                with open(os.path.join(remplir, cle_cache(r["depot"], r["commit"], r["chemin"])), "wb") as f:
                    f.write(octets)
    if "--besoins" in sys.argv:
        for r in manquants:
            print("%s\t%s\t%s\t%s" % (r["depot"], r["commit"], r["chemin"],
                                      cle_cache(r["depot"], r["commit"], r["chemin"])))
        depots = sorted({r["depot"] for r in manquants})
        print("# %d fichiers manquants, %d dépôts à rapatrier :" % (len(manquants), len(depots)))
        for d in depots:
            print("# " + d)
        sys.exit(1 if manquants else 0)
    if manquants:
        sys.stderr.write("%d fichiers introuvables (voir --besoins) ; ils sont omis, avec leurs copies\n"
                         % len(manquants))

    for dossier in ("classes", "modeles"):
        shutil.rmtree(os.path.join(sortie, dossier), ignore_errors=True)
    modeles = {}
    for (ex, etudiant), octets in sorted(textes.items()):
        if etudiant == "_modele":
            os.makedirs(os.path.join(sortie, "modeles"), exist_ok=True)
            chemin = os.path.join(sortie, "modeles", ex + ".c")
            modeles[ex] = octets.decode("utf-8", "surrogateescape")
        else:
            os.makedirs(os.path.join(sortie, "classes", ex), exist_ok=True)
            chemin = os.path.join(sortie, "classes", ex, etudiant + ".c")
        with open(chemin, "wb") as f:
            f.write(octets)

    etiquettes = []
    for c in copies:
        original = textes.get((c["exercice"], c["original"]))
        if original is None:
            continue
        texte = deguiser.deguiser(original.decode("utf-8", "surrogateescape"), c["graine"], c["force"],
                                  modeles.get(c["exercice"]))
        with open(os.path.join(sortie, "classes", c["exercice"], c["copie"] + ".c"), "wb") as f:
            f.write(texte.encode("utf-8", "surrogateescape"))
        etiquettes.append([c["exercice"], c["original"], c["copie"], FORCES[c["force"]]])
    with open(os.path.join(sortie, "etiquettes.csv"), "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["exercice", "a", "b", "kind"])
        w.writerows(etiquettes)
    n = sum(1 for k in textes if k[1] != "_modele")
    print("%d soumissions réelles, %d copies, %d modèles écrits dans %s" % (n, len(etiquettes), len(modeles), sortie))


if __name__ == "__main__":
    main()
