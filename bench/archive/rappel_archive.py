#!/usr/bin/env python3
"""Rappel de la recherche dans l'archive des années passées.

rappel_archive.py CONSTRUCTION [--classes 5] [--taille 200] [--nouvelle 100] [--copies 30]
rappel_archive.py CONSTRUCTION --reelles DOSSIER

Archive CLASSES classes générées de TAILLE soumissions (bench/generer), puis fait une classe
nouvelle de NOUVELLE soumissions générées où sont plantées COPIES copies déguisées de
soumissions archivées (bench/classe/roc/deguiser.py, légères, moyennes et fortes tour à tour). Compare
ce que signale `plagiat-classe --archive` entre la classe et l'archive à ce que signale
`plagiat-classe` sur tous les fichiers donnés ensemble, en une seule classe : le rappel des
paires nouvelle-archive que ce dernier signale, les scores de ces paires, et les paires
signalées par l'archive seule. Sort en échec sous 99 % de rappel, sur un score différent ou
une paire signalée de trop.

Avec --reelles, sur le jeu de classes réelles que rebâtit bench/classes_reelles (DOSSIER/classes
/EXERCICE/*.c et DOSSIER/copies.csv) : pour chaque exercice, ses copies déguisées et dix autres
soumissions font la classe nouvelle, le reste (les originaux des copies compris) l'archive,
sous l'étiquette de l'exercice.
"""
import json
import os
import time
import random
import shutil
import subprocess
import sys
import tempfile

ICI = os.path.dirname(os.path.abspath(__file__))


def options():
    valeurs = {"--classes": 5, "--taille": 200, "--nouvelle": 100, "--copies": 30, "--reelles": ""}
    args = sys.argv[2:]
    for k in range(0, len(args), 2):
        valeurs[args[k]] = args[k + 1] if args[k] == "--reelles" else int(args[k + 1])
    return valeurs


def classes_reelles(reelles, dossier, archive_outil, archive, nouvelle, ensemble):
    """Archive et classe nouvelle tirées du jeu réel ; rend le nombre de soumissions archivées.
    Les soumissions nouvelles s'appellent n-EXERCICE-NOM des deux côtés : l'ordre des noms,
    dont dépend le pavage, est le même avec l'archive et en une seule classe."""
    import csv
    copies = list(csv.DictReader(open(os.path.join(reelles, "copies.csv"))))
    alea = random.Random(3)
    archivees = 0
    for exercice in sorted(os.listdir(os.path.join(reelles, "classes"))):
        source = os.path.join(reelles, "classes", exercice)
        fichiers = sorted(os.listdir(source))
        ici = {c["copie"]: c["original"] for c in copies if c["exercice"] == exercice}
        autres = [f for f in fichiers if f[:-2] not in ici and f[:-2] not in ici.values()]
        alea.shuffle(autres)
        nouveaux = set(autres[:10] + [c + ".c" for c in ici])
        vieux = os.path.join(dossier, "vieux", exercice)
        os.makedirs(vieux)
        for f in fichiers:
            if f in nouveaux:
                shutil.copy(os.path.join(source, f), os.path.join(nouvelle, f"n-{exercice}-{f}"))
                shutil.copy(os.path.join(source, f), os.path.join(ensemble, f"n-{exercice}-{f}"))
            else:
                shutil.copy(os.path.join(source, f), os.path.join(vieux, f))
                shutil.copy(os.path.join(source, f), os.path.join(ensemble, f"a-{exercice}-{f}"))
                archivees += 1
        lancer(archive_outil, "ajouter", archive, exercice, vieux)
    return archivees


def lancer(*commande, sortie=None):
    r = subprocess.run(commande, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if r.returncode != 0:
        sys.exit(f"échec de {' '.join(commande)} : {r.stderr.decode(errors='replace')}")
    return r.stdout


def deguiser(source, graine, force):
    """Légère : une réécriture qui garde la structure ; moyenne et forte : le déguisement
    complet, une ou deux fois."""
    script = os.path.join(ICI, "..", "classe", "roc", "deguiser.py")
    if force == 0:
        return lancer(sys.executable, script, source, str(graine), "--reecrire")
    texte = lancer(sys.executable, script, source, str(graine))
    if force == 2:
        with tempfile.NamedTemporaryFile("wb", suffix=".c", delete=False) as f:
            f.write(texte)
        texte = lancer(sys.executable, script, f.name, str(graine + 1))
        os.unlink(f.name)
    return texte


def paires_signalees(json_texte, nom_b):
    """(a, b) -> score des paires signalées ; nom_b(paire) donne le nom de b."""
    donnees = json.loads(json_texte)
    return {(p["a"], nom_b(p)): p["score"] for p in donnees["paires"] if p["signalee"]}, {
        (p["a"], nom_b(p)): p["score"] for p in donnees["paires"]}


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    construction = os.path.abspath(sys.argv[1])
    o = options()
    generer = os.path.join(construction, "bench", "generer")
    archive_outil = os.path.join(construction, "plagiat-archive")
    classe_outil = os.path.join(construction, "plagiat-classe")
    alea = random.Random(17)
    dossier = tempfile.mkdtemp()
    try:
        archive = os.path.join(dossier, "passees.plagiat")
        ensemble = os.path.join(dossier, "ensemble")
        nouvelle = os.path.join(dossier, "nouvelle")
        os.makedirs(ensemble)
        if o["--reelles"]:
            os.makedirs(nouvelle)
            nombre = classes_reelles(o["--reelles"], dossier, archive_outil, archive, nouvelle,
                                     ensemble)
            # Les noms de l'archive : a-EXERCICE-NOM en une seule classe, NOM sous EXERCICE.
            nom_b = lambda p: f"a-{p['etiquette']}-{p['b']}" if "etiquette" in p else p["b"]
            prefixe = ""
        else:
            archivees = []
            for k in range(1, o["--classes"] + 1):
                c = os.path.join(dossier, f"a{k}")
                lancer(generer, "classe", c, str(o["--taille"]), str(k))
                lancer(archive_outil, "ajouter", archive, f"a{k}", c)
                for nom in sorted(os.listdir(c)):
                    archivees.append((f"a{k}", nom))
                    shutil.copytree(os.path.join(c, nom), os.path.join(ensemble, f"a{k}-{nom}"))
            nombre = len(archivees)
            lancer(generer, "classe", nouvelle, str(o["--nouvelle"]), "100001")
            for n in range(o["--copies"]):
                etiquette, nom = alea.choice(archivees)
                source = os.path.join(dossier, etiquette, nom, "tp.c")
                os.makedirs(os.path.join(nouvelle, f"copie{n}"))
                with open(os.path.join(nouvelle, f"copie{n}", "tp.c"), "wb") as f:
                    f.write(deguiser(source, 1000 + n, n % 3))
            for nom in os.listdir(nouvelle):
                shutil.copytree(os.path.join(nouvelle, nom), os.path.join(ensemble, f"n-{nom}"))
            nom_b = lambda p: f"{p['etiquette']}-{p['b']}" if "etiquette" in p else p["b"]
            prefixe = "n-"

        # L'archive : a est de la classe nouvelle, b de l'archive.
        debut = time.monotonic()
        par_archive = lancer(classe_outil, "--format", "json", "--archive", archive, nouvelle)
        duree_archive = time.monotonic() - debut
        signalees_a, toutes_a = paires_signalees(par_archive, nom_b)
        est_archivee = lambda nom: nom.startswith("a")
        signalees_a = {(f"{prefixe}{a}", b): s for (a, b), s in signalees_a.items()
                       if est_archivee(b)}
        toutes_a = {(f"{prefixe}{a}", b): s for (a, b), s in toutes_a.items() if est_archivee(b)}
        # Tout ensemble : les paires entre une soumission nouvelle et une archivée.
        par_ensemble = lancer(classe_outil, "--format", "json", ensemble)
        signalees_e, _ = paires_signalees(par_ensemble, lambda p: p["b"])
        attendues = {}
        for (a, b), s in signalees_e.items():
            if a.startswith("a") and b.startswith("n-"):
                attendues[(b, a)] = s
            elif a.startswith("n-") and b.startswith("a"):
                attendues[(a, b)] = s
        trouvees = [p for p in attendues if p in signalees_a]
        scores_differents = [p for p in attendues if p in toutes_a and toutes_a[p] != attendues[p]]
        de_trop = [p for p in signalees_a if p not in attendues]
        rappel = len(trouvees) / len(attendues) if attendues else 1.0
        print(f"archive : {nombre} soumissions ; classe nouvelle : {len(os.listdir(nouvelle))} ; "
              f"avec l'archive : {len(toutes_a)} paires calculées en {duree_archive:.1f} s")
        print(f"paires nouvelle-archive signalées sur tous les fichiers : {len(attendues)} ; "
              f"trouvées et signalées par l'archive : {len(trouvees)} (rappel {100 * rappel:.1f} %)")
        # Proposées : la recherche les a trouvées, avec le même score ; signalées ou non selon le
        # seuil de la classe nouvelle seule, qui n'est pas celui de tous les fichiers ensemble.
        proposees = [p for p in attendues if p in toutes_a and toutes_a[p] == attendues[p]]
        print(f"proposées par l'archive avec le même score : {len(proposees)} "
              f"({100 * len(proposees) / max(len(attendues), 1):.1f} %)")
        print(f"scores différents : {len(scores_differents)} ; signalées de trop : {len(de_trop)}")
        for p in scores_differents[:5]:
            print(f"  score {p} : {toutes_a[p]} contre {attendues[p]}")
        manquees = [p for p in attendues if p not in signalees_a]
        if o["--reelles"] and manquees:
            parts = {}
            for p in manquees:
                exercice = p[1].split("-")[1]
                parts[exercice] = parts.get(exercice, 0) + 1
            print("manquées par exercice : " + ", ".join(
                f"{e} {n}" for e, n in sorted(parts.items(), key=lambda x: -x[1])))
        for p in manquees[:5]:
            etat = f"trouvée, score {toutes_a[p]}, non signalée" if p in toutes_a else "non proposée"
            print(f"  manquée {p} : {attendues[p]} sur tous les fichiers ; par l'archive : {etat}")
        for p in de_trop[:5]:
            print(f"  de trop {p} : {signalees_a[p]}")
        if rappel < 0.99 or scores_differents or de_trop:
            sys.exit(1)
    finally:
        shutil.rmtree(dossier)


if __name__ == "__main__":
    main()
