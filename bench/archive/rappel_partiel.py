#!/usr/bin/env python3
"""Rappel de la recherche dans l'archive pour les copies partielles, sur des fichiers C réels.

rappel_partiel.py CONSTRUCTION DOSSIER [--archive CIBLE] [--archivees 1000] [--graine 7]

DOSSIER/EXERCICE/*.c : des solutions ordinaires, plusieurs exercices. Les ARCHIVEES premières
(tirées au hasard) vont à l'archive, sous l'étiquette de leur exercice ; la classe nouvelle
prend quarante des autres, puis y plante des copies d'archivées, tour à tour :
  - entière, déguisée (bench/classes_reelles/deguiser.py, force moyenne) ;
  - une partie d'un fichier archivé (quelques-unes de ses fonctions), seule ;
  - une partie d'un fichier archivé glissée dans une solution nouvelle ;
  - une solution nouvelle qui contient tout un fichier archivé (le plus court possible).
Compare ce que propose `plagiat-classe --archive` à ce que donne `plagiat-classe` sur tous les
fichiers ensemble, en une seule classe : chaque paire nouvelle-archive de pavage au moins 50 %
doit être proposée (rappel), et son pavage à 2 points près (le pavage ne dépend que des deux
soumissions et des fréquences de rareté, que l'archive garde ; le score, lui, se rapporte à la
classe, qui n'est pas la même ici et là) ; chaque copie plantée doit être
proposée face à son original, et signalée si tout comparé la signale (une partie glissée dans
un fichier plus long peut rester sous 50 % des deux côtés). Sort en échec sous 99 % de rappel, sous 99 % de scores à 2
points près, ou pour une copie plantée non signalée.

--archive CIBLE : l'archive où ranger les archivées (un fichier à créer, ou une base
PostgreSQL vide : postgresql://... ou service=...) ; par défaut un fichier provisoire.
"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

ICI = os.path.dirname(os.path.abspath(__file__))
DEGUISER = os.path.join(ICI, "..", "classes_reelles", "deguiser.py")


def lancer(*commande):
    r = subprocess.run(commande, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if r.returncode != 0:
        sys.exit(f"échec de {' '.join(commande)} : {r.stderr.decode(errors='replace')}")
    return r.stdout


def blocs(texte):
    """Les blocs de premier niveau d'un fichier C : (en-tête du fichier, [fonctions])."""
    lignes = texte.split("\n")
    tete, fonctions, courant, profondeur = [], [], [], 0
    for ligne in lignes:
        if profondeur == 0 and not courant and (ligne.startswith("#") or not ligne.strip()):
            (tete if not fonctions else courant).append(ligne)
            continue
        courant.append(ligne)
        profondeur += ligne.count("{") - ligne.count("}")
        if profondeur <= 0 and "}" in ligne:
            fonctions.append("\n".join(courant))
            courant, profondeur = [], 0
    if courant:
        fonctions.append("\n".join(courant))
    return "\n".join(tete), [f for f in fonctions if "{" in f]


def partie(texte, alea):
    """Quelques fonctions d'un fichier, à peu près la moitié de son texte, avec son en-tête."""
    tete, fonctions = blocs(texte)
    if len(fonctions) < 2:
        lignes = texte.split("\n")
        debut = alea.randrange(0, max(1, len(lignes) // 2))
        return "\n".join(lignes[debut:debut + max(8, len(lignes) // 2)])
    n = max(1, len(fonctions) // 2)
    debut = alea.randrange(0, len(fonctions) - n + 1)
    return tete + "\n" + "\n\n".join(fonctions[debut:debut + n]) + "\n"


def glisser(hote, morceau):
    """Le morceau de code ajouté à la fin d'un fichier hôte, ses include en tête."""
    inclus = "\n".join(l for l in morceau.split("\n") if l.startswith("#include"))
    reste = "\n".join(l for l in morceau.split("\n") if not l.startswith("#include"))
    return inclus + "\n" + hote + "\n\n" + reste + "\n"


def deguiser(chemin, graine):
    return lancer(sys.executable, DEGUISER, chemin, str(graine), "moyenne").decode()


def options():
    o = {"--archive": "", "--archivees": 1000, "--graine": 7}
    args = sys.argv[3:]
    for k in range(0, len(args), 2):
        o[args[k]] = args[k + 1] if args[k] == "--archive" else int(args[k + 1])
    return o


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    construction = os.path.abspath(sys.argv[1])
    reelles = os.path.abspath(sys.argv[2])
    o = options()
    outil_archive = os.path.join(construction, "plagiat-archive")
    outil_classe = os.path.join(construction, "plagiat-classe")
    alea = random.Random(o["--graine"])
    solutions = sorted(f"{e}/{f}" for e in os.listdir(reelles)
                       if os.path.isdir(os.path.join(reelles, e))
                       for f in os.listdir(os.path.join(reelles, e)) if f.endswith(".c"))
    alea.shuffle(solutions)
    archivees, autres = solutions[:o["--archivees"]], solutions[o["--archivees"]:]
    if len(autres) < 40:
        sys.exit(f"{reelles} : {len(solutions)} solutions, trop peu pour {o['--archivees']}")
    dossier = tempfile.mkdtemp()
    try:
        archive = o["--archive"] or os.path.join(dossier, "passees.plagiat")
        vieux, nouvelle, ensemble = (os.path.join(dossier, d) for d in ("vieux", "nouvelle",
                                                                         "ensemble"))
        for d in (vieux, nouvelle, ensemble):
            os.makedirs(d)
        nom_archive = lambda s: "a-" + s.replace("/", "-")
        for s in archivees:
            exercice = s.split("/")[0]
            os.makedirs(os.path.join(vieux, exercice), exist_ok=True)
            shutil.copy(os.path.join(reelles, s), os.path.join(vieux, s))
            shutil.copy(os.path.join(reelles, s), os.path.join(ensemble, nom_archive(s)))
        debut = time.monotonic()
        for exercice in sorted(os.listdir(vieux)):
            lancer(outil_archive, "ajouter", archive, exercice, os.path.join(vieux, exercice))
        duree_ajout = time.monotonic() - debut

        def ecrire(nom, texte):
            for d in (nouvelle, ensemble):
                with open(os.path.join(d, "n-" + nom), "w", encoding="utf-8") as f:
                    f.write(texte)

        lire = lambda s: open(os.path.join(reelles, s), encoding="utf-8", errors="replace").read()
        hotes = autres[:40]
        for s in hotes:
            ecrire(s.replace("/", "-"), lire(s))
        # Les fichiers archivés assez longs pour qu'une partie ait du sens, et les plus courts.
        longs = [s for s in archivees if len(blocs(lire(s))[1]) >= 3]
        courts = sorted(archivees, key=lambda s: len(lire(s)))[: len(archivees) // 5]
        plantees = {}
        for n in range(40):
            sorte = n % 4
            if sorte == 0:
                original = alea.choice(archivees)
                texte = deguiser(os.path.join(reelles, original), 7000 + n)
            elif sorte == 1:
                original = alea.choice(longs)
                texte = partie(lire(original), alea)
            elif sorte == 2:
                original = alea.choice(longs)
                texte = glisser(lire(alea.choice(autres[40:] or hotes)), partie(lire(original), alea))
            else:
                original = alea.choice(courts)
                texte = glisser(lire(alea.choice(autres[40:] or hotes)), lire(original))
            nom = f"copie{n:02d}-{('entiere', 'partie', 'glissee', 'contient')[sorte]}.c"
            ecrire(nom, texte)
            plantees["n-" + nom] = nom_archive(original)

        debut = time.monotonic()
        import json
        par_archive = json.loads(lancer(outil_classe, "--format", "json", "--archive", archive,
                                        nouvelle))
        duree = time.monotonic() - debut
        proposees, signalees = {}, set()
        for p in par_archive["paires"]:
            if "etiquette" not in p:
                continue
            cle = (p["a"], f"a-{p['etiquette']}-{p['b']}")
            proposees[cle] = p["signaux"]["pavage"]
            if p["signalee"]:
                signalees.add(cle)
        tous = json.loads(lancer(outil_classe, "--format", "json", ensemble))
        attendues, tous_scores, tous_signales = {}, {}, set()
        for p in tous["paires"]:
            a, b = p["a"], p["b"]
            if a.startswith("a-") and b.startswith("n-"):
                a, b = b, a
            if not (a.startswith("n-") and b.startswith("a-")):
                continue
            tous_scores[(a, b)] = p["signaux"]["pavage"]
            if p["signalee"]:
                tous_signales.add((a, b))
            if p["signaux"]["pavage"] >= 50:
                attendues[(a, b)] = p["signaux"]["pavage"]
        trouvees = [p for p in attendues if p in proposees]
        proches = [p for p in trouvees if abs(proposees[p] - attendues[p]) <= 2]
        manquees = [p for p in attendues if p not in proposees]
        # Une copie plantée est manquée si elle n'est pas proposée face à son original avec le
        # score de tout comparé (à 2 points près), ou pas signalée quand tout comparé la signale.
        planteesManquees = [
            (c, o2) for c, o2 in plantees.items()
            if (c, o2) not in proposees or abs(proposees[(c, o2)] - tous_scores[(c, o2)]) > 2
            or ((c, o2) in tous_signales and (c, o2) not in signalees)]
        rappel = len(trouvees) / max(len(attendues), 1)
        part_proches = len(proches) / max(len(attendues), 1)
        print(f"archive : {len(archivees)} fichiers C réels ajoutés en {duree_ajout:.1f} s ; "
              f"classe nouvelle : {len(os.listdir(nouvelle))} (40 copies plantées)")
        print(f"recherche dans l'archive : {len(proposees)} paires proposées en {duree:.1f} s")
        print(f"paires nouvelle-archive à 50 % ou plus, tout comparé : {len(attendues)} ; "
              f"proposées : {len(trouvees)} (rappel {100 * rappel:.1f} %) ; "
              f"à 2 points près : {len(proches)} ({100 * part_proches:.1f} %)")
        print(f"copies plantées proposées face à leur original, signalées si tout comparé les "
              f"signale : {len(plantees) - len(planteesManquees)} sur {len(plantees)} "
              f"(signalées : {sum(1 for p in plantees.items() if p in signalees)}, "
              f"tout comparé : {sum(1 for p in plantees.items() if p in tous_signales)})")
        for p in manquees[:8]:
            print(f"  non proposée {p} : {attendues[p]} tout comparé")
        for p in [p for p in trouvees if p not in proches][:5]:
            print(f"  score {p} : {proposees[p]} contre {attendues[p]}")
        for c, o2 in planteesManquees[:8]:
            etat = f"proposée à {proposees[(c, o2)]}" if (c, o2) in proposees else "non proposée"
            print(f"  copie non signalée {c} / {o2} : {etat}, "
                  f"{tous_scores.get((c, o2), '?')} tout comparé")
        if rappel < 0.99 or part_proches < 0.99 or planteesManquees:
            sys.exit(1)
    finally:
        shutil.rmtree(dossier)


if __name__ == "__main__":
    main()
