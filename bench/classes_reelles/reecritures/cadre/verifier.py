#!/usr/bin/env python3
"""Vérifie que chaque réécriture se comporte comme son original.

    verifier.py [EXERCICE...]                  toutes les lignes des manifestes cités (tous sinon)
    verifier.py --paire ORIGINAL.c AUTRE.c EXERCICE    une seule paire, avec le pilote de l'exercice

Pour chaque ligne de manifestes/<exercice>.csv : compile l'original et la réécriture avec le
bouchon cs50.c, exécute le pilote pilotes/<exercice>.py sur ses cas (l'original deux fois, pour
écarter un original non déterministe), compare sortie standard, statut et fichiers écrits.
Une ligne par réécriture : « ok » ou la première différence. Code de sortie 1 si une diffère.
"""
import argparse
import csv
import importlib.util
import os
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, ICI)
import commun  # noqa: E402


def charger_pilote(dossier, exercice):
    chemin = os.path.join(dossier, exercice + ".py")
    spec = importlib.util.spec_from_file_location("pilote_" + exercice, chemin)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def comparer(original, reecriture, pilote, cas, args, exercice):
    """Rend None si les deux programmes se comportent pareil, sinon la première différence."""
    extra = [os.path.join(args.modeles, f) for f in getattr(pilote, "MODELE", [])]
    options = getattr(pilote, "OPTIONS_GCC", [])
    with tempfile.TemporaryDirectory(prefix="verif-bin-") as tmp:
        # sources écrites par le pilote (ex. un main qui appelle les fonctions de l'étudiant)
        for nom, texte in getattr(pilote, "SOURCES_EXTRA", {}).items():
            chemin = os.path.join(tmp, nom)
            with open(chemin, "w") as f:
                f.write(texte)
            if nom.endswith(".c"):
                extra.append(chemin)
        binaires = []
        for i, source in enumerate((original, reecriture)):
            d = os.path.join(tmp, str(i))
            os.mkdir(d)
            try:
                binaires.append(commun.compiler(source, d, args.entetes, extra, options,
                                                inclure=[tmp]))
            except commun.ErreurCompilation as e:
                return "ne compile pas : %s" % e

        def un_cas(c):
            a = commun.executer(binaires[0], c)
            a2 = commun.executer(binaires[0], c)
            if commun.difference(a, a2):
                return "original non déterministe (%s)" % c.decrire()
            d = commun.difference(a, commun.executer(binaires[1], c))
            return d and "%s (%s)" % (d, c.decrire())

        with ThreadPoolExecutor(args.j) as pool:
            for d in pool.map(un_cas, cas):
                if d:
                    return d
    return None


def main():
    p = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    p.add_argument("exercices", nargs="*")
    racine_def = os.path.dirname(ICI)
    jeu_def = os.path.dirname(racine_def)  # bench/classes_reelles, où reconstruire.py écrit
    p.add_argument("--racine", default=racine_def,
                   help="dossier des manifestes/ et des pilotes/ (par défaut celui du cadre)")
    p.add_argument("--textes", default=None,
                   help="dossier <exercice>/<réécriture>.c des réécritures (par défaut RACINE/textes)")
    p.add_argument("--originaux", default=os.path.join(jeu_def, "classes"),
                   help="dossier <exercice>/<etudiant>.c des originaux")
    p.add_argument("--modeles", default=os.path.join(jeu_def, "modeles"),
                   help="dossier du code distribué, par exercice")
    p.add_argument("--entetes", default=os.environ.get("ENTETES_COURS", os.path.join(
        jeu_def, "entetes")),
                   help="entêtes du cours (cs50.h, ...) ; ou variable ENTETES_COURS")
    p.add_argument("--paire", nargs=2, metavar=("ORIGINAL", "AUTRE"))
    p.add_argument("-j", type=int, default=os.cpu_count() or 2)
    args = p.parse_args()

    pilotes = os.path.join(args.racine, "pilotes")
    if args.paire:
        if len(args.exercices) != 1:
            p.error("--paire demande exactement un exercice (pour son pilote)")
        ex = args.exercices[0]
        pilote = charger_pilote(pilotes, ex)
        cas = pilote.cas()
        d = comparer(args.paire[0], args.paire[1], pilote, cas, args, ex)
        print("%s : %s" % (os.path.basename(args.paire[1]), d or "ok (%d cas)" % len(cas)))
        return 1 if d else 0

    manifestes = os.path.join(args.racine, "manifestes")
    exercices = args.exercices or sorted(f[:-4] for f in os.listdir(manifestes) if f.endswith(".csv"))
    echecs = 0
    for ex in exercices:
        fichier = os.path.join(manifestes, ex + ".csv")
        if not os.path.isfile(fichier):
            print("%s : pas de manifeste" % ex)
            echecs += 1
            continue
        pilote = charger_pilote(pilotes, ex)
        cas = pilote.cas()
        with open(fichier, newline="") as f:
            lignes = list(csv.DictReader(f))
        for ligne in lignes:
            nom = ligne["reecriture"]
            original = os.path.join(args.originaux, ex, ligne["original"] + ".c")
            reecriture = os.path.join(args.textes or os.path.join(args.racine, "textes"), ex, nom)
            manque = [x for x in (original, reecriture) if not os.path.isfile(x)]
            if manque:
                d = "fichier absent : %s" % ", ".join(manque)
            else:
                d = comparer(original, reecriture, pilote, cas, args, ex)
            print("%s/%s : %s" % (ex, nom, d or "ok (%d cas)" % len(cas)))
            echecs += bool(d)
    return 1 if echecs else 0


if __name__ == "__main__":
    sys.exit(main())
