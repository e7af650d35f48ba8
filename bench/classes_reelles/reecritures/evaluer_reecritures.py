#!/usr/bin/env python3
"""Mesure si plagiat-classe trouve les réécritures d'un programme d'étudiant glissées dans sa
classe réelle, à côté des copies déguisées mécaniquement (etiquettes.csv).

evaluer_reecritures.py BINAIRE --classes DOSSIER --reecritures DOSSIER
                       [--exercices EX...] [--reserve] [--modele] [--json FICHIER]
                       [--naturelles FICHIER] [--champ COLONNE] [--detail]
                       [-- options de plagiat-classe...]

--classes      dossier des classes réelles : classes/<exercice>/<etudiant>.c (ou un dossier
               par étudiant), modeles/<exercice>.c, etiquettes.csv (exercice,a,b,kind)
--reecritures  dossier des réécritures : textes/<exercice>/<réécriture>.c et
               manifestes/<exercice>.csv (reecriture,original,mouvements)
--exercices    exercices à mesurer (par défaut ceux d'entraînement) ; ceux de la réserve
               sont refusés sans --reserve
--modele       passe le code distribué de l'exercice (modeles/<exercice>.c, s'il existe)
--naturelles   paires d'étudiants réels presque identiques, écartées des négatifs (par
               défaut paires_naturelles.csv du dossier parent de ce script)
--champ       la colonne du CSV qui sert de score (score par défaut, pavage, marques,
               sous_arbres, dependances, ecart ; vide compte 0)
--detail       affiche aussi une ligne par réécriture
Ce qui suit « -- » est passé tel quel à plagiat-classe.

Pour chaque exercice, une classe temporaire réunit tous les étudiants réels, les copies
mécaniques comprises, et chaque réécriture de l'exercice comme une soumission de plus ; puis
BINAIRE --format csv --tout [--modele modeles/EX.c] [options] CLASSE.

Positifs « réécriture » : la paire (réécriture, son original). Positifs « copie » : les paires
(a, b) d'etiquettes.csv, par force. Négatifs : les paires de deux étudiants réels qui ne sont
ni une paire étiquetée ni une paire naturelle ; toute autre paire où figure une réécriture ou
une copie mécanique est écartée.

Colonnes (par exercice, puis en cumul sur toutes les paires de tous les exercices) :
  réé.        réécritures mesurées          ind.      paires indépendantes (négatifs)
  AUC.r       aire sous la courbe ROC, réécritures contre négatifs (égalités pour moitié)
  sig.r       part des réécritures signalées    sig.ind   part des négatifs signalés
  >p99        part des réécritures de score strictement supérieur au 99e centile des
              négatifs de leur propre classe (rang le plus proche)
  méd.r/méd.ind  score médian des réécritures / des négatifs
  AUC.c, sig.c   la même chose pour toutes les copies mécaniques ;
  AUC.f, sig.f   pour les seules copies fortes (copie_forte)
"""
import csv
import json
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ICI = os.path.dirname(os.path.abspath(__file__))
PARENT = os.path.dirname(ICI)
sys.path.insert(0, PARENT)
from commun import ENTRAINEMENT, RESERVE  # noqa: E402
from evaluer import aire  # noqa: E402

REECRITURE = "reecriture"
FORTE = "copie_forte"


def erreur(message):
    sys.stderr.write("evaluer_reecritures : %s\n" % message)
    sys.exit(2)


def lire_arguments(argv):
    if "--" in argv:
        k = argv.index("--")
        argv, passe = argv[:k], argv[k + 1:]
    else:
        passe = []
    if len(argv) < 2 or argv[1] in ("-h", "--help"):
        sys.exit(__doc__)
    args = {"binaire": argv[1], "classes": None, "reecritures": None, "exercices": None,
            "reserve": False, "modele": False, "json": None,
            "naturelles": os.path.join(PARENT, "paires_naturelles.csv"), "champ": "score",
            "detail": False,
            "passe": passe}
    k, reste = 0, argv[2:]
    while k < len(reste):
        a = reste[k]
        if a in ("--classes", "--reecritures", "--json", "--naturelles", "--champ"):
            if k + 1 >= len(reste):
                erreur("%s attend une valeur" % a)
            args[a[2:]] = reste[k + 1]
            k += 2
        elif a == "--exercices":
            k += 1
            liste = []
            while k < len(reste) and not reste[k].startswith("--"):
                liste.extend(x for x in reste[k].split(",") if x)
                k += 1
            if not liste:
                erreur("--exercices attend au moins un exercice")
            args["exercices"] = liste
        elif a in ("--reserve", "--modele", "--detail"):
            args[a[2:]] = True
            k += 1
        else:
            erreur("option inconnue : %s (les options de plagiat-classe vont après « -- »)" % a)
    if not args["classes"] or not args["reecritures"]:
        erreur("--classes et --reecritures sont obligatoires")
    if args["exercices"] is None:
        args["exercices"] = list(ENTRAINEMENT)
    reserve = [e for e in args["exercices"] if e in RESERVE]
    if reserve and not args["reserve"]:
        erreur("exercices de la réserve refusés sans --reserve : %s" % ", ".join(reserve))
    return args


def nom(chemin):
    base = os.path.basename(chemin.rstrip("/"))
    return base[:-2] if base.endswith(".c") else base


def lire_manifeste(dossier, ex):
    """Réécritures d'un exercice dont le texte existe : [(nom, chemin, original)]."""
    chemin = os.path.join(dossier, "manifestes", ex + ".csv")
    if not os.path.exists(chemin):
        return [], []
    presentes, absentes = [], []
    with open(chemin, newline="") as f:
        for r in csv.DictReader(f):
            texte = os.path.join(dossier, "textes", ex, r["reecriture"])
            if os.path.isfile(texte):
                presentes.append((nom(r["reecriture"]), texte, r["original"]))
            else:
                absentes.append(r["reecriture"])
    return presentes, absentes


def naturelles(chemin):
    if not chemin or not os.path.exists(chemin):
        return set()
    with open(chemin, newline="") as f:
        return {(r["exercice"], frozenset((r["a"], r["b"]))) for r in csv.DictReader(f)}


def centile_99(valeurs):
    """99e centile au rang le plus proche : la valeur de rang ceil(0,99 n) des valeurs triées."""
    if not valeurs:
        return float("nan")
    v = sorted(valeurs)
    return v[max(1, math.ceil(0.99 * len(v))) - 1]


def construire_classe(destination, dossier_classe, reecritures):
    for entree in sorted(os.listdir(dossier_classe)):
        source = os.path.join(dossier_classe, entree)
        if os.path.isdir(source):
            shutil.copytree(source, os.path.join(destination, entree))
        else:
            shutil.copy2(source, os.path.join(destination, entree))
    for nom_r, texte, _ in reecritures:
        cible = os.path.join(destination, nom_r + ".c")
        if os.path.exists(cible):
            erreur("la réécriture %s porte le nom d'une soumission de la classe" % nom_r)
        shutil.copy2(texte, cible)


def evaluer_exercice(args, ex, etiquettes, ecartees):
    dossier_classe = os.path.join(args["classes"], "classes", ex)
    if not os.path.isdir(dossier_classe):
        sys.stderr.write("%s : pas de classe, exercice ignoré\n" % ex)
        return None
    reecritures, absentes = lire_manifeste(args["reecritures"], ex)
    for r in absentes:
        sys.stderr.write("%s : %s est au manifeste mais pas dans textes/, ignorée\n" % (ex, r))
    reels = {nom(e) for e in os.listdir(dossier_classe)}
    copies = {b: (a, genre) for (e, a, b, genre) in etiquettes if e == ex}
    gardees = []
    for nom_r, texte, original in reecritures:
        if original not in reels or original in copies:
            sys.stderr.write("%s : l'original %s de %s n'est pas un étudiant réel de la classe, "
                             "réécriture ignorée\n" % (ex, original, nom_r))
            continue
        gardees.append((nom_r, texte, original))
    originaux = {nom_r: original for nom_r, _, original in gardees}

    commande = [args["binaire"], "--format", "csv", "--tout"]
    modele = os.path.join(args["classes"], "modeles", ex + ".c")
    avec_modele = args["modele"] and os.path.exists(modele)
    if avec_modele:
        commande += ["--modele", modele]
    with tempfile.TemporaryDirectory(prefix="reecritures-") as temporaire:
        classe = os.path.join(temporaire, ex)
        os.mkdir(classe)
        construire_classe(classe, dossier_classe, gardees)
        debut = time.monotonic()
        r = subprocess.run(commande + args["passe"] + [classe], capture_output=True)
        duree = time.monotonic() - debut
    if r.returncode != 0:
        sys.stderr.write("%s : statut %d\n%s\n" % (ex, r.returncode,
                                                   r.stderr.decode("utf-8", "replace")[-2000:]))
        return None
    lignes = csv.DictReader(r.stdout.decode("utf-8", "replace").splitlines())
    if args["champ"] not in (lignes.fieldnames or []):
        erreur("pas de colonne %s dans la sortie de plagiat-classe" % args["champ"])
    paires = []  # (score, genre : None = négatif, "reecriture" ou la force d'une copie, signalée)
    detail = {}
    for p in lignes:
        a, b = nom(p["a"]), nom(p["b"])
        s, sig = float(p[args["champ"]] or 0), p["signalee"] == "oui"
        if a in originaux or b in originaux:
            rr, autre = (a, b) if a in originaux else (b, a)
            if originaux[rr] == autre:
                paires.append((s, REECRITURE, sig))
                detail[rr] = {"original": autre, "score": s, "signalee": sig,
                              "score_outil": float(p["score"]),
                              "score_blocs": float(p.get("score_blocs") or 0), "rang": int(p["rang"])}
            continue
        if a in copies or b in copies:
            c, autre = (a, b) if a in copies else (b, a)
            if copies[c][0] == autre:
                paires.append((s, copies[c][1], sig))
            continue
        if (ex, frozenset((a, b))) in ecartees:
            continue
        paires.append((s, None, sig))
    manquantes = sorted(set(originaux) - set(detail))
    if manquantes:
        sys.stderr.write("%s : pas de paire pour %s (soumission écartée par l'outil ?)\n"
                         % (ex, ", ".join(manquantes)))
    seuil = centile_99([s for s, g, _ in paires if g is None])
    for d in detail.values():
        d["au_dela_p99"] = d["score"] > seuil
    return {"paires": paires, "detail": detail, "seuil_p99": seuil, "duree": duree,
            "modele": avec_modele, "absentes": absentes}


def part(booleens):
    booleens = list(booleens)
    return sum(booleens) / len(booleens) if booleens else float("nan")


def mediane(valeurs):
    return statistics.median(valeurs) if valeurs else float("nan")


def resume(paires, details):
    neg = [x for x in paires if x[1] is None]
    ree = [x for x in paires if x[1] == REECRITURE]
    cop = [x for x in paires if x[1] not in (None, REECRITURE)]
    forte = [x for x in cop if x[1] == FORTE]
    scores = lambda liste: [s for s, _, _ in liste]  # noqa: E731
    return {
        "reecritures": len(ree), "independantes": len(neg), "copies": len(cop),
        "copies_fortes": len(forte),
        "auc_reecritures": aire(scores(ree), scores(neg)),
        "sig_reecritures": part(sig for _, _, sig in ree),
        "sig_independantes": part(sig for _, _, sig in neg),
        "au_dela_p99": part(d["au_dela_p99"] for d in details),
        "mediane_reecritures": mediane(scores(ree)),
        "mediane_independantes": mediane(scores(neg)),
        "auc_copies": aire(scores(cop), scores(neg)),
        "sig_copies": part(sig for _, _, sig in cop),
        "auc_fortes": aire(scores(forte), scores(neg)),
        "sig_fortes": part(sig for _, _, sig in forte),
    }


ENTETE = ("exercice      réé.  ind.  AUC.r  sig.r sig.ind  >p99  méd.r méd.ind"
          "  AUC.c  sig.c  AUC.f  sig.f  modèle   durée")


def pourcent(x):
    return "     -" if x != x else "%5.1f%%" % (100 * x)


def ligne(nom_ex, r, modele, duree):
    return "%-13s %4d %5d  %5.3f %s %s %s %6.1f %7.1f  %5.3f %s  %5.3f %s  %-6s %6.2fs" % (
        nom_ex, r["reecritures"], r["independantes"], r["auc_reecritures"],
        pourcent(r["sig_reecritures"]), pourcent(r["sig_independantes"]),
        pourcent(r["au_dela_p99"]), r["mediane_reecritures"], r["mediane_independantes"],
        r["auc_copies"], pourcent(r["sig_copies"]), r["auc_fortes"], pourcent(r["sig_fortes"]),
        modele, duree)


def main():
    args = lire_arguments(sys.argv)
    chemin_etiquettes = os.path.join(args["classes"], "etiquettes.csv")
    if not os.path.exists(chemin_etiquettes):
        erreur("pas d'etiquettes.csv dans %s" % args["classes"])
    with open(chemin_etiquettes, newline="") as f:
        etiquettes = [(r["exercice"], r["a"], r["b"], r["kind"]) for r in csv.DictReader(f)]
    ecartees = naturelles(args["naturelles"])

    print(ENTETE)
    resultats, toutes, tous_details, duree_totale = {}, [], [], 0.0
    for ex in args["exercices"]:
        sortie = evaluer_exercice(args, ex, etiquettes, ecartees)
        if sortie is None:
            continue
        details = list(sortie["detail"].values())
        r = resume(sortie["paires"], details)
        r.update(duree=sortie["duree"], modele=sortie["modele"], seuil_p99=sortie["seuil_p99"],
                 absentes=sortie["absentes"], detail=sortie["detail"])
        resultats[ex] = r
        toutes.extend(sortie["paires"])
        tous_details.extend(details)
        duree_totale += sortie["duree"]
        print(ligne(ex, r, "oui" if sortie["modele"] else "non", sortie["duree"]), flush=True)
    if not resultats:
        erreur("aucun exercice mesuré")
    cumul = resume(toutes, tous_details)
    cumul["duree"] = duree_totale
    resultats["_cumul"] = cumul
    print(ligne("cumul", cumul, "", duree_totale))
    absentes = sum(len(r["absentes"]) for k, r in resultats.items() if k != "_cumul")
    if absentes:
        print("réécritures au manifeste sans texte (ignorées) : %d" % absentes)

    if args["detail"]:
        print("\nexercice      réécriture     original  score  blocs  rang  signalée  >p99")
        for ex, r in resultats.items():
            if ex == "_cumul":
                continue
            for nom_r, d in sorted(r["detail"].items()):
                print("%-13s %-14s %-8s %6.1f %6.1f %5d  %-8s  %s" % (
                    ex, nom_r, d["original"], d["score_outil"], d["score_blocs"], d["rang"],
                    "oui" if d["signalee"] else "non", "oui" if d["au_dela_p99"] else "non"))

    if args["json"]:
        with open(args["json"], "w") as f:
            json.dump(resultats, f, indent=1, ensure_ascii=False)


if __name__ == "__main__":
    main()
