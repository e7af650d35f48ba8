#!/usr/bin/env python3
"""Mesure comment plagiat-classe sépare les copies du travail indépendant, sur les classes
réelles de classes/ (voir reconstruire.py).

evaluer.py BINAIRE [--modele] [--exercices train|heldout|all|EX1,EX2...] [--champ CHAMP]
           [--json FICHIER] [--garder-naturelles] [options de plagiat-classe...]

Pour chaque classe : BINAIRE --format json --tout [--modele modeles/EX.c] [options] classes/EX
(--modele : le code distribué de l'exercice, s'il y en a un). Les options inconnues d'evaluer.py
sont passées telles quelles au binaire.

Positifs : chaque paire (original, copie) d'etiquettes.csv. Négatifs : les paires de deux
étudiants réels de la même classe ; toute autre paire où figure une copie est écartée. Les
paires d'étudiants réels presque identiques de paires_naturelles.csv (copie entre eux ou source
commune, voir outils/naturelles.py) sont écartées aussi, sauf avec --garder-naturelles.
--champ : le champ du JSON qui sert de score (score par défaut, ou score_blocs...).

Affiche par exercice, puis en cumulant les classes :
  AUC        aire sous la courbe ROC, toutes copies contre paires indépendantes
  AUC forte  la même avec les seules copies fortes
  top20      copies parmi les 20 paires les mieux classées de la classe (il y en a 9 à trouver) ;
             en cumul : copies parmi les 20 × (nombre de classes) meilleures paires mises ensemble
  médiane    score médian des paires indépendantes
  >=50       part des paires indépendantes de score au moins 50
  sig.ind / sig.cop  si le JSON a un booléen « signalee » : part des paires indépendantes
             signalées, part des copies signalées
  durée      temps de calcul de la classe
"""
import bisect
import csv
import json
import os
import statistics
import subprocess
import sys
import time

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, ICI)
from commun import ENTRAINEMENT, EXERCICES, RESERVE  # noqa: E402


def aire(positifs, negatifs):
    """Probabilité qu'un positif ait un score plus haut qu'un négatif (égalités pour moitié)."""
    if not positifs or not negatifs:
        return float("nan")
    negatifs = sorted(negatifs)
    gagnes = 0.0
    for s in positifs:
        bas, haut = bisect.bisect_left(negatifs, s), bisect.bisect_right(negatifs, s)
        gagnes += bas + 0.5 * (haut - bas)
    return gagnes / (len(positifs) * len(negatifs))


def lire_arguments(argv):
    if len(argv) < 2 or argv[1] in ("-h", "--help"):
        sys.exit(__doc__)
    binaire, reste = argv[1], argv[2:]
    avec_modele, choix, champ, sortie_json, passe = False, "all", "score", None, []
    global GARDER_NATURELLES
    k = 0
    while k < len(reste):
        a = reste[k]
        if a == "--modele":
            avec_modele = True
        elif a == "--exercices":
            k += 1
            choix = reste[k]
        elif a == "--champ":
            k += 1
            champ = reste[k]
        elif a == "--garder-naturelles":
            GARDER_NATURELLES = True
        elif a == "--json":
            k += 1
            sortie_json = reste[k]
        else:
            passe.append(a)
        k += 1
    exercices = {"train": ENTRAINEMENT, "heldout": RESERVE, "all": EXERCICES}.get(choix)
    if exercices is None:
        exercices = choix.split(",")
    return binaire, avec_modele, exercices, champ, sortie_json, passe


GARDER_NATURELLES = False


def naturelles():
    chemin = os.path.join(ICI, "paires_naturelles.csv")
    if GARDER_NATURELLES or not os.path.exists(chemin):
        return set()
    return {(r["exercice"], frozenset((r["a"], r["b"]))) for r in csv.DictReader(open(chemin))}


def nom(chemin):
    base = os.path.basename(chemin.rstrip("/"))
    return base[:-2] if base.endswith(".c") else base


def evaluer_classe(binaire, ex, avec_modele, passe, champ, etiquettes):
    dossier = os.path.join(ICI, "classes", ex)
    commande = [binaire, "--format", "json", "--tout"]
    modele = os.path.join(ICI, "modeles", ex + ".c")
    if avec_modele and os.path.exists(modele):
        commande += ["--modele", modele]
    commande += passe + [dossier]
    debut = time.monotonic()
    r = subprocess.run(commande, capture_output=True)
    duree = time.monotonic() - debut
    if r.returncode != 0:
        sys.stderr.write("%s : statut %d\n%s\n" % (ex, r.returncode, r.stderr.decode("utf-8", "replace")[-2000:]))
        return None
    donnees = json.loads(r.stdout.decode("utf-8", "replace"))
    copies = {b: (a, genre) for (e, a, b, genre) in etiquettes if e == ex}
    ecartees = naturelles()
    paires = []  # (score, genre ou None pour une paire indépendante, signalée)
    for p in donnees["paires"]:
        a, b = nom(p["a"]), nom(p["b"])
        s = float(p[champ])
        sig = p.get("signalee")
        if a in copies or b in copies:
            c, autre = (a, b) if a in copies else (b, a)
            if copies[c][0] == autre:
                paires.append((s, copies[c][1], sig))
            continue
        if (ex, frozenset((a, b))) in ecartees:
            continue
        paires.append((s, None, sig))
    return paires, duree


def resume(paires, nb_classes):
    neg = [s for s, g, _ in paires if g is None]
    pos = [s for s, g, _ in paires if g is not None]
    forts = [s for s, g, _ in paires if g == "copie_forte"]
    # au classement, à score égal, une paire indépendante passe devant (compte prudent)
    tri = sorted(paires, key=lambda x: (-x[0], x[1] is not None))
    haut = tri[:20 * nb_classes]
    res = {
        "copies": len(pos), "independantes": len(neg),
        "auc": aire(pos, neg), "auc_forte": aire(forts, neg),
        "top": sum(1 for x in haut if x[1] is not None), "top_sur": min(len(haut), 20 * nb_classes),
        "mediane": statistics.median(neg) if neg else float("nan"),
        "part50": sum(1 for s in neg if s >= 50) / len(neg) if neg else float("nan"),
    }
    if any(sig is not None for _, _, sig in paires):
        res["sig_ind"] = sum(1 for _, g, sig in paires if g is None and sig) / max(1, len(neg))
        res["sig_cop"] = sum(1 for _, g, sig in paires if g is not None and sig) / max(1, len(pos))
    # scores des copies par force
    for g in ("copie_legere", "copie_moyenne", "copie_forte"):
        v = [s for s, gg, _ in paires if gg == g]
        res["min_" + g] = min(v) if v else float("nan")
    return res


def ligne(nom_ex, r, duree):
    sig = ("%6.1f%% %6.1f%%" % (100 * r["sig_ind"], 100 * r["sig_cop"])) if "sig_ind" in r else "     -       -"
    return "%-13s %4d %5d  %5.3f  %5.3f  %3d/%-3d %6.1f %6.1f%% %s %7.2fs  %5.1f %5.1f %5.1f" % (
        nom_ex, r["copies"], r["independantes"], r["auc"], r["auc_forte"], r["top"], r["top_sur"],
        r["mediane"], 100 * r["part50"], sig, duree,
        r["min_copie_legere"], r["min_copie_moyenne"], r["min_copie_forte"])


def main():
    binaire, avec_modele, exercices, champ, sortie_json, passe = lire_arguments(sys.argv)
    etiquettes = [(r["exercice"], r["a"], r["b"], r["kind"])
                  for r in csv.DictReader(open(os.path.join(ICI, "etiquettes.csv")))]
    print("exercice      cop.  ind.    AUC  AUC.f  top20   méd.   >=50  sig.ind sig.cop   durée"
          "  min.l min.m min.f")
    toutes, resultats, duree_totale = [], {}, 0.0
    for ex in exercices:
        sortie = evaluer_classe(binaire, ex, avec_modele, passe, champ, etiquettes)
        if sortie is None:
            continue
        paires, duree = sortie
        r = resume(paires, 1)
        r["duree"] = duree
        resultats[ex] = r
        duree_totale += duree
        toutes.extend(paires)
        print(ligne(ex, r, duree), flush=True)
    if resultats:
        r = resume(toutes, len(resultats))
        r["duree"] = duree_totale
        r["top20_somme"] = sum(x["top"] for x in resultats.values())
        resultats["_cumul"] = r
        print(ligne("cumul", r, duree_totale))
        print("copies dans le top 20 de leur classe, en somme : %d/%d" % (
            r["top20_somme"], sum(x["copies"] for k, x in resultats.items() if k != "_cumul")))
    if sortie_json:
        with open(sortie_json, "w") as f:
            json.dump(resultats, f, indent=1, ensure_ascii=False)


if __name__ == "__main__":
    main()
