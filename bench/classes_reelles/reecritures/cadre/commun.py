"""Outils communs des vérifications de comportement : compiler, exécuter, comparer.

Un pilote (pilotes/<exercice>.py) importe ce module et définit :
  - cas() : la liste des Cas à exécuter (entrées produites avec des graines fixes) ;
  - facultatif : OPTIONS_GCC (ex. ["-lcrypt"]), MODELE (fichiers du dossier des modèles
    compilés avec le programme), SOURCES_EXTRA (nom -> texte, écrits par le pilote).
"""
import os
import random
import resource
import shutil
import subprocess
import tempfile
from dataclasses import dataclass, field

ICI = os.path.dirname(os.path.abspath(__file__))
BOUCHON = os.path.join(ICI, "cs50.c")

DELAI = 5.0                   # secondes d'horloge par exécution
LIMITE_SORTIE = 1 << 20       # octets écrits au plus par fichier (boucles infinies d'invites)


@dataclass
class Cas:
    """Une exécution : arguments, entrée standard et fichiers déposés dans le dossier courant."""
    argv: list = field(default_factory=list)
    entree: object = b""          # str ou bytes
    fichiers: dict = field(default_factory=dict)   # nom relatif -> str ou bytes
    nom: str = ""

    def decrire(self):
        if self.nom:
            return self.nom
        e = self.entree if isinstance(self.entree, str) else self.entree.decode("utf-8", "replace")
        return "argv=%r entree=%r" % (self.argv, e[:60])


@dataclass
class Resultat:
    sortie: bytes
    statut: object                # code de sortie, -signal, ou "delai"
    fichiers: dict                # nom relatif -> octets, après l'exécution


def octets(x):
    return x.encode() if isinstance(x, str) else bytes(x)


def lignes(*valeurs):
    """Entrée standard faite d'une valeur par ligne."""
    return "".join("%s\n" % v for v in valeurs)


def generateur(graine):
    return random.Random(graine)


class ErreurCompilation(Exception):
    pass


def compiler(source, dossier, entetes, extra=(), options=(), inclure=()):
    """Compile `source` (plus les fichiers `extra`) avec le bouchon ; rend le chemin du binaire."""
    binaire = os.path.join(dossier, os.path.splitext(os.path.basename(source))[0] + ".bin")
    inclus = [*inclure] + [os.path.dirname(os.path.abspath(f)) for f in (source, *extra)]
    commande = ["gcc", "-std=gnu17", "-O0", "-w", "-I", entetes,
                *[o for d in dict.fromkeys(inclus) for o in ("-I", d)],
                "-o", binaire, source, *extra, BOUCHON, *options, "-lm"]
    r = subprocess.run(commande, capture_output=True, text=True)
    if r.returncode != 0:
        raise ErreurCompilation("%s : %s" % (source, r.stderr.strip()[-2000:]))
    return binaire


def _limites():
    resource.setrlimit(resource.RLIMIT_FSIZE, (LIMITE_SORTIE, LIMITE_SORTIE))
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def _lire_dossier(racine):
    contenu = {}
    for d, _, noms in os.walk(racine):
        for n in noms:
            chemin = os.path.join(d, n)
            with open(chemin, "rb") as f:
                contenu[os.path.relpath(chemin, racine)] = f.read()
    return contenu


def executer(binaire, cas, delai=DELAI):
    """Exécute le binaire dans un dossier neuf ; rend la sortie, le statut et les fichiers."""
    with tempfile.TemporaryDirectory(prefix="verif-") as tmp:
        travail = os.path.join(tmp, "travail")
        os.mkdir(travail)
        for nom, contenu in cas.fichiers.items():
            chemin = os.path.join(travail, nom)
            os.makedirs(os.path.dirname(chemin), exist_ok=True)
            with open(chemin, "wb") as f:
                f.write(octets(contenu))
        entree, sortie = os.path.join(tmp, "entree"), os.path.join(tmp, "sortie")
        with open(entree, "wb") as f:
            f.write(octets(cas.entree))
        with open(entree, "rb") as fe, open(sortie, "wb") as fs:
            p = subprocess.Popen([binaire, *[str(a) for a in cas.argv]], cwd=travail,
                                 stdin=fe, stdout=fs, stderr=subprocess.DEVNULL,
                                 preexec_fn=_limites, executable=binaire)
            try:
                statut = p.wait(timeout=delai)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
                statut = "delai"
        with open(sortie, "rb") as f:
            texte = f.read()
        return Resultat(texte, statut, _lire_dossier(travail))


def _extrait(b, i):
    return b[max(0, i - 30):i + 40]


def difference(a, b):
    """Première différence entre deux Resultat (a : original, b : réécriture) ; None si égaux."""
    if a.sortie != b.sortie:
        i = next((k for k, (x, y) in enumerate(zip(a.sortie, b.sortie)) if x != y),
                 min(len(a.sortie), len(b.sortie)))
        return "sortie diffère à l'octet %d : %r / %r" % (i, _extrait(a.sortie, i),
                                                           _extrait(b.sortie, i))
    if a.statut != b.statut:
        return "statut %s / %s" % (a.statut, b.statut)
    for nom in sorted(set(a.fichiers) | set(b.fichiers)):
        if a.fichiers.get(nom) != b.fichiers.get(nom):
            if nom not in a.fichiers or nom not in b.fichiers:
                return "fichier %s présent d'un seul côté" % nom
            return "fichier %s diffère" % nom
    return None
