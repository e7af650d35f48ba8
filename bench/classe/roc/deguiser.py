#!/usr/bin/env python3
"""Copie déguisée d'un programme C, comme la ferait un étudiant pressé.

deguiser.py SOURCE GRAINE [--reecrire] > COPIE

Toujours : identificateurs renommés et commentaires changés. Puis, au hasard, parmi :
remise en forme (clang-format, un style pris au hasard), fonctions réordonnées, code mort
ajouté, boucles for réécrites en while. Avec --reecrire, seulement des réécritures qui gardent
la structure : remise en forme, for en while, i++ en i += 1 ou i = i + 1, a < b en b > a.
"""
import random
import re
import os
import subprocess
import sys

# Les commentaires se retirent comme pour le jeu de classes réelles.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "classes_reelles"))
from commun import sans_commentaires  # noqa: E402

MOTS_CLES = set("""auto break case char const continue default do double else enum extern float
for goto if inline int long register restrict return short signed sizeof static struct switch
typedef union unsigned void volatile while _Bool NULL main printf fprintf sprintf snprintf
malloc calloc realloc free memcpy memset strlen strcmp strcpy exit stdin stdout stderr
size_t FILE EOF true false bool""".split())


def renommer(texte, alea):
    """Renomme les identificateurs définis dans le fichier, hors chaînes et préprocesseur."""
    noms = {}
    morceaux = re.split(r'("(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|^\s*#.*$)', texte,
                        flags=re.M)
    def nouveau(m):
        mot = m.group(0)
        if mot in MOTS_CLES or len(mot) < 2:
            return mot
        if mot not in noms:
            noms[mot] = "v%d_%s" % (len(noms), "".join(alea.choice("qxzwk") for _ in range(3)))
        return noms[mot]
    for k in range(0, len(morceaux), 2):
        morceaux[k] = re.sub(r"\b[A-Za-z_]\w*\b", nouveau, morceaux[k])
    return "".join(morceaux)


def commenter(texte, alea):
    lignes = texte.split("\n")
    for k in range(len(lignes)):
        if lignes[k].rstrip().endswith(";") and alea.random() < 0.15:
            lignes[k] += "  // " + alea.choice(["ok", "à vérifier", "cas général", "boucle"])
    return "\n".join(lignes)


def blocs_de_premier_niveau(texte):
    """Le texte coupé après chaque accolade fermante de premier niveau."""
    morceaux, profondeur, debut = [], 0, 0
    for i, c in enumerate(texte):
        if c == "{":
            profondeur += 1
        elif c == "}":
            profondeur -= 1
            if profondeur == 0:
                fin = texte.find("\n", i)
                fin = len(texte) if fin < 0 else fin + 1
                morceaux.append(texte[debut:fin])
                debut = fin
    morceaux.append(texte[debut:])
    return morceaux


def reordonner(texte, alea):
    morceaux = blocs_de_premier_niveau(texte)
    if len(morceaux) < 3:
        return texte
    tete, corps, queue = morceaux[0], morceaux[1:-1], morceaux[-1]
    alea.shuffle(corps)
    return tete + "".join(corps) + queue


def code_mort(texte, alea):
    lignes, profondeur, sortie = texte.split("\n"), 0, []
    for ligne in lignes:
        sortie.append(ligne)
        profondeur += ligne.count("{") - ligne.count("}")
        if profondeur >= 1 and ligne.rstrip().endswith(";") and alea.random() < 0.08:
            sortie.append(alea.choice([
                "if (0) { inutile = 1; }",
                "{ int inutile = 0; (void)inutile; }",
                "while (0) { inutile++; }"]))
    return "\n".join(sortie)


def for_en_while(texte, alea):
    """for (A; B; C) { ... } devient A; while (B) { ... C; }, quand c'est simple."""
    motif = re.compile(r"for\s*\(([^;(){}]*);([^;{}]*);([^;{}]*)\)\s*\{")
    sortie, i = [], 0
    while True:
        m = motif.search(texte, i)
        if not m:
            break
        profondeur, j = 1, m.end()
        while j < len(texte) and profondeur > 0:
            profondeur += {"{": 1, "}": -1}.get(texte[j], 0)
            j += 1
        corps = texte[m.end():j - 1]
        if profondeur != 0 or "continue" in corps or alea.random() < 0.2:
            sortie.append(texte[i:m.end()])
            i = m.end()
            continue
        init, cond, pas = (x.strip() for x in m.groups())
        sortie.append(texte[i:m.start()])
        sortie.append("%s; while (%s) {%s %s; }" % (init, cond or "1", corps, pas))
        i = j
    sortie.append(texte[i:])
    return "".join(sortie)


def remettre_en_forme(texte, alea):
    style = alea.choice(["LLVM", "GNU", "Mozilla", "WebKit", "Microsoft", "Chromium"])
    try:
        r = subprocess.run(["clang-format", "--style=" + style], input=texte.encode("utf-8", "surrogateescape"),
                           capture_output=True, timeout=30)
        if r.returncode == 0:
            return r.stdout.decode("utf-8", "surrogateescape")
    except (OSError, subprocess.SubprocessError):
        pass
    return texte


def increments(texte, alea):
    """i++; devient i += 1; ou i = i + 1; (une instruction seule sur sa ligne)."""
    def autre(m):
        return alea.choice(["%s += 1;" % m.group(1), "%s = %s + 1;" % (m.group(1), m.group(1))])
    return re.sub(r"\b([A-Za-z_]\w*)\+\+;", autre, texte)


def comparaisons(texte, alea):
    """a < b devient b > a, entre deux noms ou nombres simples."""
    inverse = {"<": ">", ">": "<", "<=": ">=", ">=": "<="}
    def retourner(m):
        if alea.random() < 0.5:
            return m.group(0)
        return "%s %s %s" % (m.group(3), inverse[m.group(2)], m.group(1))
    return re.sub(r"\b(\w+) (<=|>=|<|>) (\w+)\b(?!\s*[(\[.])", retourner, texte)


def main():
    texte = open(sys.argv[1], "rb").read().decode("utf-8", "surrogateescape")
    alea = random.Random(int(sys.argv[2]))
    texte = renommer(sans_commentaires(texte), alea)
    if "--reecrire" in sys.argv:
        for t in (for_en_while, increments, comparaisons, remettre_en_forme):
            texte = t(texte, alea)
    else:
        transformations = [remettre_en_forme, reordonner, code_mort, for_en_while]
        for t in alea.sample(transformations, alea.randint(1, len(transformations))):
            texte = t(texte, alea)
    texte = commenter(texte, alea)
    sys.stdout.buffer.write(texte.encode("utf-8", "surrogateescape"))


if __name__ == "__main__":
    main()
