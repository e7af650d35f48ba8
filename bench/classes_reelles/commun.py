"""Fonctions communes : exercices, empreintes, lecture des fichiers (cache ou miroirs git)."""
import hashlib
import os
import re
import subprocess

ENTRAINEMENT = ["mario_less", "mario_more", "cash", "credit", "readability", "caesar",
                "substitution", "wordle", "plurality", "runoff", "volume", "inheritance"]
RESERVE = ["tideman", "filter", "recover", "speller"]
EXERCICES = ENTRAINEMENT + RESERVE

ICI = os.path.dirname(os.path.abspath(__file__))


def cle_cache(depot, commit, chemin):
    """Nom d'un fichier du cache : sha256 de « dépôt\\ncommit\\nchemin »."""
    return hashlib.sha256(("%s\n%s\n%s" % (depot, commit, chemin)).encode()).hexdigest()


def empreinte_git(octets):
    """Empreinte d'objet git (blob) d'un contenu : vérifie un fichier quel que soit le commit."""
    return hashlib.sha1(b"blob %d\0" % len(octets) + octets).hexdigest()


def dossier_git(racine, depot):
    base = os.path.join(racine, depot.replace("/", "+", 1))
    for sous in ("repo/.git", "repo"):
        d = os.path.join(base, sous)
        if os.path.exists(os.path.join(d, "HEAD")):
            return d
    return None


def lire_miroir(racine, depot, commit, chemin):
    d = dossier_git(racine, depot)
    if d is None:
        return None
    r = subprocess.run(["git", "--git-dir", d, "show", "%s:%s" % (commit, chemin)],
                       capture_output=True)
    return r.stdout if r.returncode == 0 else None


def lire(depot, commit, chemin, blob, caches=(), miroirs=()):
    """Contenu d'un fichier : d'abord un cache (nommé par cle_cache ou par l'empreinte git),
    puis les miroirs git. Renvoie None si rien ne correspond à l'empreinte attendue."""
    for c in caches:
        for nom in (cle_cache(depot, commit, chemin), blob):
            f = os.path.join(c, nom)
            if os.path.isfile(f):
                octets = open(f, "rb").read()
                if not blob or empreinte_git(octets) == blob:
                    return octets
                # une copie du texte peut venir sans la fin de ligne finale : on tolère
                for essai in (octets + b"\n", octets.replace(b"\n", b"\r\n")):
                    if empreinte_git(essai) == blob:
                        return essai
    for m in miroirs:
        octets = lire_miroir(m, depot, commit, chemin)
        if octets is not None and (not blob or empreinte_git(octets) == blob):
            return octets
    return None


def sans_commentaires(texte):
    """Retire les commentaires C, en respectant chaînes et caractères."""
    sortie, i, n = [], 0, len(texte)
    while i < n:
        c = texte[i]
        if texte.startswith("/*", i):
            fin = texte.find("*/", i + 2)
            i = n if fin < 0 else fin + 2
            sortie.append(" ")
        elif texte.startswith("//", i):
            fin = texte.find("\n", i)
            i = n if fin < 0 else fin
        elif c in "\"'":
            j = i + 1
            while j < n and texte[j] != c and texte[j] != "\n":
                j += 2 if texte[j] == "\\" else 1
            sortie.append(texte[i:j + 1])
            i = j + 1
        else:
            sortie.append(c)
            i += 1
    return "".join(sortie)


def empreinte_normalisee(texte):
    """Empreinte du texte sans commentaires ni blancs."""
    return hashlib.sha1(re.sub(r"\s+", "", sans_commentaires(texte)).encode()).hexdigest()
