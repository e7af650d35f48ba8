#!/usr/bin/env python3
"""Cherche le code distribué : la première version de chaque fichier d'exercice dans l'historique
de chaque dépôt, comptée par contenu (espaces ignorés). Le contenu le plus fréquent, partagé par
plusieurs propriétaires, est le squelette distribué."""
import hashlib
import json
import re
import subprocess
import sys
from collections import defaultdict
sys.path.insert(0, __file__.rsplit("/", 1)[0])
from inventaire import depots, fichiers, exercice_de, git

resultats = defaultdict(lambda: defaultdict(list))
for depot, d in depots():
    vus = set()
    for chemin, blob in fichiers(d):
        ex = exercice_de(chemin)
        if not ex or ex in vus:
            continue
        vus.add(ex)
        journal = git(d, "log", "--reverse", "--format=%H", "--", chemin).decode().split()
        if not journal:
            continue
        premier = journal[0]
        texte = git(d, "show", "%s:%s" % (premier, chemin))
        cle = hashlib.sha1(re.sub(rb"\s+", b"", texte)).hexdigest()[:12]
        resultats[ex][cle].append((depot, premier, chemin, len(texte.splitlines())))
sortie = {}
for ex, groupes in sorted(resultats.items()):
    tri = sorted(groupes.items(), key=lambda kv: -len({r[0].split("/")[0] for r in kv[1]}))
    print(ex, [(k, len(v), v[0][3]) for k, v in tri[:4]])
    sortie[ex] = [(k, v) for k, v in tri[:4]]
json.dump(sortie, open(sys.argv[2] if len(sys.argv) > 2 else "premieres.json", "w"), indent=1)
