#!/usr/bin/env python3
"""Copie déguisée d'un programme C, à trois forces, comme la ferait un étudiant.

deguiser.py SOURCE GRAINE legere|moyenne|forte [--modele FICHIER] > COPIE

  legere  : identificateurs renommés (sauf ceux du code distribué), commentaires changés,
            remise en forme (clang-format, style tiré au hasard) ;
  moyenne : + for <-> while, i++ <-> i += 1 <-> ++i <-> i = i + 1, if/else inversés avec la
            condition niée, fonctions réordonnées (prototypes ajoutés), déclarations séparées ;
  forte   : + code mort et printf de mise au point, extraction d'une fonction auxiliaire ou
            mise en ligne d'une fonction courte, instructions indépendantes permutées.

Chaque transformation est vérifiée par « clang -fsyntax-only » (entêtes minimales du dossier
entetes/) quand l'original passe cette vérification : une transformation qui casse la syntaxe est
abandonnée. Le résultat ne dépend que de la source, de la graine, de la force et de la version
de clang-format.
"""
import os
import random
import re
import subprocess
import sys

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, ICI)
from commun import sans_commentaires  # noqa: E402

MOTS_CLES = set("""auto break case char const continue default do double else enum extern float
for goto if inline int long register restrict return short signed sizeof static struct switch
typedef union unsigned void volatile while _Bool bool true false NULL main""".split())

TYPES = set("""int char float double long short unsigned signed void bool string size_t
uint8_t uint16_t uint32_t int8_t int16_t int32_t int64_t uint64_t BYTE WORD DWORD LONG FILE
RGBTRIPLE node person pair candidate""".split())

NOMS = """compteur total valeur indice taille resultat nombre lettre mot somme position ligne
colonne courant suivant precedent hauteur largeur espace rang score cle entree sortie tampon
nb longueur reste piece montant chiffre carte texte phrase phrases mots lettres moyenne indice2
gauche droite haut bas centre rouge vert bleu gris limite seuil essai tour votant choix gagnant
perdant minimum maximum trouve fin debut pas delta temp aux copie cible source octet bloc
fichier image ecrit lu numero nom liste table noeud tete queue parent enfant alea niveau
generation allele pointeur donnee drapeau etat mode code cumul produit ecart fois jour""".split()

VERBES = """calculer compter afficher verifier lire ecrire traiter chercher remplir trier
convertir obtenir tester valider mettre_a_jour parcourir construire""".split()

COMMENTAIRES = ["on vérifie l'entrée", "boucle principale", "cas particulier", "à revoir",
                "initialisation", "calcul du résultat", "affichage", "parcours du tableau",
                "TODO: simplifier", "ça marche", "mise à jour", "on passe au suivant",
                "fin du traitement", "check input", "loop over values", "compute result"]


# --------------------------------------------------------------------------- outils


def verifie(texte):
    """Vrai si clang accepte la syntaxe du texte (avec les entêtes minimales)."""
    try:
        r = subprocess.run(["clang", "-fsyntax-only", "-w", "-I", os.path.join(ICI, "entetes"),
                            "-x", "c", "-"], input=texte.encode("utf-8", "surrogateescape"),
                           capture_output=True, timeout=60)
        return r.returncode == 0
    except (OSError, subprocess.SubprocessError):
        return False


def morceaux_code(texte):
    """Découpe en (est_du_code, morceau) : chaînes, caractères et lignes du préprocesseur à part."""
    parties = re.split(r'("(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|^[ \t]*#.*$)', texte, flags=re.M)
    return [(k % 2 == 0, p) for k, p in enumerate(parties)]


def sur_le_code(texte, fonction):
    """Applique fonction aux seuls morceaux de code (hors chaînes et préprocesseur)."""
    return "".join(fonction(p) if code else p for code, p in morceaux_code(texte))


def fin_parenthese(texte, i):
    """Indice juste après la parenthèse fermante qui répond à texte[i] == '('."""
    profondeur = 0
    for j in range(i, len(texte)):
        if texte[j] == "(":
            profondeur += 1
        elif texte[j] == ")":
            profondeur -= 1
            if profondeur == 0:
                return j + 1
    return -1


def fin_accolade(texte, i):
    """Indice juste après l'accolade fermante qui répond à texte[i] == '{'."""
    profondeur = 0
    for j in range(i, len(texte)):
        if texte[j] == "{":
            profondeur += 1
        elif texte[j] == "}":
            profondeur -= 1
            if profondeur == 0:
                return j + 1
    return -1


def masquer(texte):
    """Le texte où chaînes et caractères sont remplacés par des X de même longueur : les indices
    restent valables et les accolades des chaînes ne gênent plus."""
    def x(m):
        return m.group(0)[0] + "X" * (len(m.group(0)) - 2) + m.group(0)[-1]
    return re.sub(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', x, texte)


def identificateurs(texte):
    return set(re.findall(r"\b[A-Za-z_]\w*\b", "".join(p for c, p in morceaux_code(texte) if c)))


# --------------------------------------------------------------------------- légère


def noms_declares(texte):
    """Noms déclarés dans le fichier : variables, paramètres, fonctions, champs, types."""
    code = "".join(p if c else " " for c, p in morceaux_code(texte))
    types = set(TYPES)
    types |= set(re.findall(r"typedef\s+struct\s+\w*\s*\{[^}]*\}\s*(\w+)\s*;", code))
    types |= set(re.findall(r"typedef\s+[\w\s\*]+?\b(\w+)\s*;", code))
    noms = set()
    motif_type = r"(?:\b(?:const|static|unsigned|signed|long|short|struct)\s+)*\b(%s)\b" % "|".join(
        sorted(map(re.escape, types), key=len, reverse=True))
    for m in re.finditer(motif_type + r"((?:\s*\*+\s*|\s+)\w+(?:\s*\[[^\]]*\])*(?:\s*=[^;,(){}]*(?:\([^()]*\))?[^;,(){}]*)?(?:\s*,\s*\**\s*\w+(?:\s*\[[^\]]*\])*(?:\s*=[^;,(){}]*)?)*)", code):
        for n in re.findall(r"(?:^|,)\s*\**\s*(\w+)", m.group(2)):
            noms.add(n)
    noms |= set(re.findall(r"struct\s+(\w+)", code))
    return {n for n in noms if n not in MOTS_CLES and n not in TYPES and not n.isdigit()}


def renommer(texte, alea, proteges):
    declares = noms_declares(texte) - proteges - {"main", "argc", "argv"}
    existants = identificateurs(texte)
    pris = set(existants)
    table = {}
    reserve_noms = NOMS[:]
    alea.shuffle(reserve_noms)
    code = sans_commentaires(texte)
    for nom in sorted(declares):
        fonction = re.search(r"\b%s\s*\(" % re.escape(nom), code) is not None and \
            re.search(r"\b(?:int|void|bool|float|double|char|string|long|unsigned)\s*\**\s*%s\s*\(" % re.escape(nom), code)
        if fonction:
            candidats = ["%s_%s" % (alea.choice(VERBES), alea.choice(NOMS)) for _ in range(20)]
        elif len(nom) == 1 and alea.random() < 0.6:
            candidats = [c for c in "ijklmnpqrstuvwxyzabcdefgh"]
            alea.shuffle(candidats)
        else:
            candidats = reserve_noms + ["%s%d" % (alea.choice(NOMS), k) for k in range(2, 40)]
        for c in candidats:
            if c not in pris and c not in MOTS_CLES:
                table[nom] = c
                pris.add(c)
                if c in reserve_noms:
                    reserve_noms.remove(c)
                break
    if not table:
        return texte
    motif = re.compile(r"\b(%s)\b" % "|".join(map(re.escape, sorted(table, key=len, reverse=True))))
    return sur_le_code(texte, lambda p: motif.sub(lambda m: table[m.group(1)], p))


def remettre_en_forme(texte, alea):
    style = alea.choice(["LLVM", "GNU", "Mozilla", "WebKit", "Microsoft", "Chromium", "Google"])
    largeur = alea.choice([80, 100, 120])
    options = "{BasedOnStyle: %s, ColumnLimit: %d, IndentWidth: %d, SortIncludes: false}" % (
        style, largeur, alea.choice([2, 4, 4, 8]))
    try:
        r = subprocess.run(["clang-format", "--style=" + options],
                           input=texte.encode("utf-8", "surrogateescape"), capture_output=True, timeout=60)
        if r.returncode == 0:
            return r.stdout.decode("utf-8", "surrogateescape")
    except (OSError, subprocess.SubprocessError):
        pass
    return texte


def commenter(texte, alea):
    lignes, sortie = texte.split("\n"), []
    for ligne in lignes:
        s = ligne.strip()
        if re.match(r"(for|while|if)\b", s) and alea.random() < 0.25:
            retrait = ligne[:len(ligne) - len(ligne.lstrip())]
            sortie.append("%s// %s" % (retrait, alea.choice(COMMENTAIRES)))
        sortie.append(ligne)
        if s.endswith(";") and alea.random() < 0.08:
            sortie[-1] += "  // " + alea.choice(COMMENTAIRES)
    entete = alea.choice(["", "// Exercice rendu\n", "/* Mon programme */\n", "// solution\n"])
    return entete + "\n".join(sortie)


# --------------------------------------------------------------------------- moyenne


def for_en_while(texte, alea, proba=0.6):
    """for (A; B; C) { ... } devient A; while (B) { ... C; }, si le corps n'a pas de continue."""
    m_texte = masquer(texte)
    motif = re.compile(r"\bfor\s*\(")
    remplacements = []
    for m in motif.finditer(m_texte):
        p = m.end() - 1
        fp = fin_parenthese(m_texte, p)
        if fp < 0:
            continue
        entete = texte[p + 1:fp - 1]
        parties = masquer(entete).split(";")
        if len(parties) != 3:
            continue
        k1 = len(parties[0]); k2 = k1 + 1 + len(parties[1])
        init, cond, pas = entete[:k1].strip(), entete[k1 + 1:k2].strip(), entete[k2 + 1:].strip()
        j = fp
        while j < len(m_texte) and m_texte[j] in " \t\n":
            j += 1
        if j >= len(m_texte) or m_texte[j] != "{":
            continue
        fa = fin_accolade(m_texte, j)
        if fa < 0 or re.search(r"\bcontinue\b", m_texte[j:fa]) or alea.random() > proba:
            continue
        corps = texte[j + 1:fa - 1]
        # une déclaration dans l'initialisation garde sa portée grâce à un bloc englobant
        declare = init.startswith(tuple(TYPES)) or re.match(r"\w+\s+\w+\s*=", init)
        nouveau = "%s%swhile (%s)\n{%s%s}" % (
            "{\n" if declare else "",
            (init + ";\n") if init else "", cond or "1", corps.rstrip() + "\n", (pas + ";\n") if pas else "")
        if declare:
            nouveau += "}"
        remplacements.append((m.start(), fa, nouveau))
    return appliquer_sans_chevauchement(texte, remplacements)


def while_en_for(texte, alea, proba=0.6):
    """while (C) { devient for (; C;) { (le while d'un do ... while n'est pas suivi d'un bloc)."""
    m_texte = masquer(texte)
    remplacements = []
    for m in re.finditer(r"(?<![\w}])\bwhile\s*\(", m_texte):
        p = m.end() - 1
        fp = fin_parenthese(m_texte, p)
        if fp < 0:
            continue
        j = fp
        while j < len(m_texte) and m_texte[j] in " \t\n":
            j += 1
        if j >= len(m_texte) or m_texte[j] != "{" or alea.random() > proba:
            continue
        cond = texte[p + 1:fp - 1]
        remplacements.append((m.start(), fp, "for (; %s;)" % cond.strip()))
    return appliquer_sans_chevauchement(texte, remplacements)


def appliquer_sans_chevauchement(texte, remplacements):
    remplacements.sort()
    sortie, i = [], 0
    for debut, fin, nouveau in remplacements:
        if debut < i:
            continue
        sortie.append(texte[i:debut])
        sortie.append(nouveau)
        i = fin
    sortie.append(texte[i:])
    return "".join(sortie)


def increments(texte, alea, proba=0.7):
    """i++ / ++i / i += 1 / i = i + 1 (et leurs décréments) changés les uns pour les autres."""
    motif = re.compile(r"(?<=[;(\s{])(?P<v>[A-Za-z_]\w*)\s*(?P<s>[+-])(?P=s)(?=\s*[;)])"
                       r"|(?<=[;(\s{])(?P<s2>[+-])(?P=s2)\s*(?P<v2>[A-Za-z_]\w*)(?=\s*[;)])"
                       r"|(?<=[;(\s{])(?P<v3>[A-Za-z_]\w*)\s*(?P<s3>[+-])=\s*1(?=\s*[;)])")

    def autre2(m):
        v = m.group("v") or m.group("v2") or m.group("v3")
        s = m.group("s") or m.group("s2") or m.group("s3")
        if alea.random() > proba:
            return m.group(0)
        formes = ["%s%s%s" % (v, s, s), "%s%s%s" % (s, s, v), "%s %s= 1" % (v, s), "%s = %s %s 1" % (v, v, s)]
        return alea.choice([f for f in formes if f.replace(" ", "") != m.group(0).replace(" ", "")])
    texte = sur_le_code(texte, lambda p: motif.sub(autre2, p))
    # i = i + 1 vers i++ parfois
    retour = re.compile(r"\b(?P<v>[A-Za-z_]\w*)\s*=\s*(?P=v)\s*([+-])\s*1\b(?=\s*[;)])")
    return sur_le_code(texte, lambda p: retour.sub(
        lambda m: ("%s%s%s" % (m.group("v"), m.group(2), m.group(2))) if alea.random() < proba / 2 else m.group(0), p))


def nier(condition):
    c = condition.strip()
    m = re.fullmatch(r"([\w\[\]\.\->]+)\s*(==|!=|<=|>=|<|>)\s*([\w\[\]\.\->'\"]+)", c)
    if m:
        inverse = {"==": "!=", "!=": "==", "<": ">=", ">": "<=", "<=": ">", ">=": "<"}
        return "%s %s %s" % (m.group(1), inverse[m.group(2)], m.group(3))
    if c.startswith("!") and re.fullmatch(r"!\s*[\w\[\]\.\->]+", c):
        return c[1:].strip()
    if re.fullmatch(r"[\w\[\]\.\->]+", c):
        return "!" + c
    return "!(%s)" % c


def inverser_if_else(texte, alea, proba=0.7):
    """if (C) { A } else { B } devient if (!C) { B } else { A }."""
    m_texte = masquer(texte)
    remplacements = []
    for m in re.finditer(r"\bif\s*\(", m_texte):
        p = m.end() - 1
        fp = fin_parenthese(m_texte, p)
        if fp < 0:
            continue
        j = fp
        while j < len(m_texte) and m_texte[j] in " \t\n":
            j += 1
        if j >= len(m_texte) or m_texte[j] != "{":
            continue
        fa = fin_accolade(m_texte, j)
        if fa < 0:
            continue
        k = fa
        while k < len(m_texte) and m_texte[k] in " \t\n":
            k += 1
        if not re.match(r"else\s*\{", m_texte[k:]):
            continue
        ob = m_texte.index("{", k)
        fb = fin_accolade(m_texte, ob)
        if fb < 0 or alea.random() > proba:
            continue
        cond = texte[p + 1:fp - 1]
        bloc_a, bloc_b = texte[j:fa], texte[ob:fb]
        remplacements.append((m.start(), fb, "if (%s)\n%s\nelse\n%s" % (nier(cond), bloc_b, bloc_a)))
    return appliquer_sans_chevauchement(texte, remplacements)


def blocs_de_premier_niveau(texte):
    """(début, fin) de chaque bloc de premier niveau qui finit par une accolade."""
    m_texte = masquer(texte)
    blocs, profondeur, debut = [], 0, 0
    for i, c in enumerate(m_texte):
        if c == "{":
            profondeur += 1
        elif c == "}":
            profondeur -= 1
            if profondeur == 0:
                fin = m_texte.find("\n", i)
                fin = len(texte) if fin < 0 else fin + 1
                blocs.append((debut, fin))
                debut = fin
        elif c == ";" and profondeur == 0:
            fin = m_texte.find("\n", i)
            fin = len(texte) if fin < 0 else fin + 1
            blocs.append((debut, fin))
            debut = fin
    return blocs, debut


ENTETE_FONCTION = re.compile(r"^\s*((?:static\s+|const\s+|unsigned\s+|struct\s+)*[A-Za-z_]\w*[\s\*]+\**\s*([A-Za-z_]\w*)\s*\(([^;{}]*)\))\s*\{", re.S)


def reordonner_fonctions(texte, alea):
    """Les définitions de fonctions changent de place ; des prototypes sont ajoutés en tête."""
    blocs, reste = blocs_de_premier_niveau(texte)
    positions, entetes = [], []
    for k, (d, f) in enumerate(blocs):
        m = ENTETE_FONCTION.match(sans_commentaires(texte[d:f]))
        if m and m.group(2) not in ("if", "while", "for", "switch"):
            positions.append(k)
            if m.group(2) != "main":
                entetes.append(re.sub(r"\s+", " ", m.group(1)).strip() + ";")
    if len(positions) < 2:
        return texte
    ordre = positions[:]
    for _ in range(5):
        alea.shuffle(ordre)
        if ordre != positions:
            break
    morceaux = [texte[d:f] for d, f in blocs]
    nouveaux = morceaux[:]
    for cible, source in zip(positions, ordre):
        nouveaux[cible] = morceaux[source]
    premier = positions[0]
    deja = re.sub(r"\s+", " ", sans_commentaires(texte))
    entetes = [e for e in entetes if e not in deja]
    if entetes:
        nouveaux[premier] = "\n" + "\n".join(entetes) + "\n\n" + nouveaux[premier]
    return "".join(nouveaux) + texte[reste:]


def separer_declarations(texte, alea, proba=0.6):
    """int a = 1, b; devient int a = 1; int b; et parfois int a = f(); devient int a; a = f();"""
    sortie = []
    profondeur = 0
    for ligne in texte.split("\n"):
        s = masquer(ligne)
        avant = profondeur
        profondeur += s.count("{") - s.count("}")
        m = re.match(r"^(\s*)((?:unsigned\s+|long\s+|short\s+)*(?:int|char|float|double|long|bool|string|BYTE|size_t|uint8_t|int16_t))\s+(.*);\s*$", ligne)
        if not m or avant == 0 or "{" in s or "for" in s or alea.random() > proba:
            sortie.append(ligne)
            continue
        retrait, genre, liste = m.groups()
        parties, niveau = [], 0
        # découpe sur les virgules de premier niveau
        mliste = masquer(liste)
        debut = 0
        for i, c in enumerate(mliste):
            if c in "([{":
                niveau += 1
            elif c in ")]}":
                niveau -= 1
            elif c == "," and niveau == 0:
                parties.append(liste[debut:i].strip())
                debut = i + 1
        parties.append(liste[debut:].strip())
        nouvelles = []
        for p in parties:
            mm = re.match(r"^(\**\s*\w+)\s*=\s*(.+)$", p)
            if mm and "[" not in mm.group(1) and alea.random() < 0.5:
                nom = mm.group(1).replace("*", "").strip()
                nouvelles.append("%s%s %s;" % (retrait, genre, mm.group(1)))
                nouvelles.append("%s%s = %s;" % (retrait, nom, mm.group(2)))
            else:
                nouvelles.append("%s%s %s;" % (retrait, genre, p))
        sortie.extend(nouvelles)
    return "\n".join(sortie)


# --------------------------------------------------------------------------- forte


def variables_entieres_visibles(lignes, k):
    """Variables int déclarées au niveau 1 de la fonction avant la ligne k."""
    noms, profondeur = [], 0
    for i in range(k):
        s = masquer(lignes[i])
        if profondeur == 0 and "{" in s:
            noms = []
        m = re.match(r"^\s*int\s+(\w+)\s*(=|;)", lignes[i])
        if m and profondeur == 1:
            noms.append(m.group(1))
        profondeur += s.count("{") - s.count("}")
    return noms


def lignes_de_fonctions(texte):
    """Numéros des lignes qui sont dans le corps d'une fonction (après son accolade ouvrante)."""
    blocs, _ = blocs_de_premier_niveau(texte)
    dedans = set()
    for d, f in blocs:
        if ENTETE_FONCTION.match(sans_commentaires(texte[d:f])):
            premiere = texte.count("\n", 0, d + masquer(texte[d:f]).index("{")) + 1
            derniere = texte.count("\n", 0, f) - 1
            dedans.update(range(premiere, derniere))
    return dedans


def code_mort(texte, alea, essayer, nombre=5):
    """Variables inutiles, blocs jamais exécutés, printf de mise au point sous #ifdef DEBUG,
    une fonction jamais appelée. Chaque ajout est vérifié à part."""
    inutiles = ["inutile", "nb_tours", "verif", "dbg", "essais"]
    ajouts = 0
    for _ in range(nombre * 4):
        if ajouts >= nombre:
            break
        lignes = texte.split("\n")
        dedans = lignes_de_fonctions(texte)
        places = [k for k in sorted(dedans) if lignes[k].rstrip().endswith(";")
                  and not re.match(r"\s*(return|break|continue)\b", lignes[k])]
        if not places:
            break
        k = alea.choice(places)
        nom = "%s_%d" % (alea.choice(inutiles), k)
        visibles = variables_entieres_visibles(lignes, k + 1)
        choix = ["int %s = 0;\n(void) %s;" % (nom, nom),
                 "if (0)\n{\nprintf(\"jamais\\n\");\n}",
                 "#ifdef DEBUG\nprintf(\"debug: etape %d\\n\");\n#endif" % k,
                 "fflush(stdout);"]
        if visibles:
            v = alea.choice(visibles)
            choix.append("#ifdef DEBUG\nprintf(\"%s = %%i\\n\", %s);\n#endif" % (v, v))
            choix.append("if (%s != %s)\n{\nprintf(\"erreur\\n\");\n}" % (v, v))
            choix.append("fprintf(stderr, \"debug %s=%%i\\n\", %s);" % (v, v))
        essai = "\n".join(lignes[:k + 1] + [alea.choice(choix)] + lignes[k + 1:])
        if "<stdio.h>" not in essai:
            essai = "#include <stdio.h>\n" + essai
        if essayer(essai) is not None:
            texte = essai
            ajouts += 1
    aux = alea.choice([
        "int plus_grand(int a, int b)\n{\n    if (a > b)\n    {\n        return a;\n    }\n    return b;\n}\n",
        "void afficher_ligne(int n)\n{\n    for (int k = 0; k < n; k++)\n    {\n        printf(\"-\");\n    }\n    printf(\"\\n\");\n}\n",
        "int valeur_absolue(int x)\n{\n    return x < 0 ? -x : x;\n}\n"])
    blocs, _ = blocs_de_premier_niveau(texte)
    fonctions = [d for d, f in blocs if ENTETE_FONCTION.match(sans_commentaires(texte[d:f]))]
    if fonctions:
        d = alea.choice(fonctions)
        essai = texte[:d] + "\n" + aux + texte[d:]
        if essayer(essai) is not None:
            texte = essai
    return texte


def declarations_locales(fonction_texte):
    """nom -> type des paramètres et variables simples déclarés dans une fonction."""
    types = {}
    m = ENTETE_FONCTION.match(sans_commentaires(fonction_texte))
    if m:
        for p in m.group(3).split(","):
            mm = re.match(r"^\s*((?:const\s+|unsigned\s+|struct\s+)*\w+[\s\*]+)(\w+)\s*$", p)
            if mm and mm.group(2) != "void":
                types[mm.group(2)] = re.sub(r"\s+", " ", mm.group(1)).strip()
            mm = re.match(r"^\s*((?:const\s+)?\w+)\s+(\w+)\s*\[\s*\]\s*$", p)
            if mm:
                types[mm.group(2)] = mm.group(1) + " *"
    for mm in re.finditer(r"(?:^|[;{}(])\s*((?:const\s+|unsigned\s+|long\s+)*(?:int|char|float|double|long|bool|string|BYTE|uint8_t|int16_t|size_t)\s*\**)\s*(\w+)\s*(\[[^\]]*\])?\s*[=;,)]", masquer(fonction_texte)):
        nom = mm.group(2)
        if nom in MOTS_CLES:
            continue
        if mm.group(3):
            types[nom] = None if nom in types else mm.group(1).strip() + " *"
        else:
            types.setdefault(nom, re.sub(r"\s+", " ", mm.group(1)).strip())
    return types


def extraire_fonction(texte, alea):
    """Une boucle d'une fonction part dans une fonction auxiliaire nouvelle, qui reçoit en
    paramètres les variables locales qu'elle lit (et qu'elle ne modifie pas)."""
    blocs, _ = blocs_de_premier_niveau(texte)
    candidats = []
    for d, f in blocs:
        bloc = texte[d:f]
        m = ENTETE_FONCTION.match(sans_commentaires(bloc))
        if not m:
            continue
        types = declarations_locales(bloc)
        mb = masquer(bloc)
        for mm in re.finditer(r"\b(for|while)\s*\(", mb):
            p = mm.end() - 1
            fp = fin_parenthese(mb, p)
            if fp < 0:
                continue
            j = fp
            while j < len(mb) and mb[j] in " \t\n":
                j += 1
            if j >= len(mb) or mb[j] != "{":
                continue
            fa = fin_accolade(mb, j)
            boucle = bloc[mm.start():fa]
            mbou = mb[mm.start():fa]
            if re.search(r"\breturn\b|\bgoto\b", mbou) or fa - mm.start() > 1500:
                continue
            # break/continue de premier niveau : ils appartiennent à la boucle, pas de souci
            utilises = identificateurs(boucle)
            declares_dedans = set(re.findall(r"(?:int|char|float|double|bool|string|BYTE|long)\s*\**\s*(\w+)", mbou))
            libres = [n for n in sorted(utilises) if n in types and n not in declares_dedans]
            if any(types[n] is None for n in libres):
                continue
            modifies = False
            for n in libres:
                if types[n].endswith("*"):
                    continue
                if re.search(r"(?<![=!<>])\b%s\b\s*(\[[^\]]*\]\s*)*([+\-*/%%&|^]?=(?!=)|\+\+|--)|(\+\+|--|&)\s*%s\b" % (n, n), mbou):
                    modifies = True
            if modifies or not libres and alea.random() < 0.5:
                continue
            candidats.append((d, f, mm.start(), fa, libres, types, m.group(2)))
    alea.shuffle(candidats)
    for d, f, debut, fin, libres, types, parent in candidats[:6]:
        bloc = texte[d:f]
        nom = "%s_%s" % (alea.choice(VERBES), alea.choice(NOMS))
        if nom in identificateurs(texte):
            continue
        params = ", ".join("%s %s" % (types[n], n) if not types[n].endswith("*") else "%s%s" % (types[n], n)
                           for n in libres) or "void"
        fonction = "void %s(%s)\n{\n%s\n}\n\n" % (nom, params, bloc[debut:fin])
        appel = "%s(%s);" % (nom, ", ".join(libres))
        nouveau_bloc = bloc[:debut] + appel + bloc[fin:]
        essai = texte[:d] + "\n" + fonction + nouveau_bloc + texte[f:]
        yield essai


def mettre_en_ligne(texte, alea):
    """Une fonction courte (return EXPR;) est recopiée à chaque appel puis supprimée."""
    blocs, _ = blocs_de_premier_niveau(texte)
    for d, f in blocs:
        bloc = texte[d:f]
        m = ENTETE_FONCTION.match(sans_commentaires(bloc))
        if not m or m.group(2) == "main":
            continue
        corps = sans_commentaires(bloc)[m.end():].strip()
        mm = re.fullmatch(r"return\s+(.+?);\s*\}\s*", corps, re.S)
        if not mm:
            continue
        params = [re.findall(r"(\w+)\s*$", p.strip())[0] for p in m.group(3).split(",")
                  if p.strip() and p.strip() != "void" and re.findall(r"(\w+)\s*$", p.strip())]
        expr, nomf = mm.group(1), m.group(2)
        reste = texte[:d] + texte[f:]
        reste = re.sub(r"^[^\n;{}]*\b%s\s*\([^;{}]*\)\s*;\s*\n" % re.escape(nomf), "", reste, flags=re.M)
        mr = masquer(reste)
        remplacements = []
        for ma in re.finditer(r"\b%s\s*\(" % re.escape(nomf), mr):
            p = ma.end() - 1
            fp = fin_parenthese(mr, p)
            if fp < 0:
                break
            args, niveau, debut = [], 0, p + 1
            for i in range(p + 1, fp - 1):
                c = mr[i]
                if c in "([":
                    niveau += 1
                elif c in ")]":
                    niveau -= 1
                elif c == "," and niveau == 0:
                    args.append(reste[debut:i].strip())
                    debut = i + 1
            if reste[debut:fp - 1].strip():
                args.append(reste[debut:fp - 1].strip())
            if len(args) != len(params):
                break
            table = dict(zip(params, args))
            e = re.sub(r"\b(%s)\b" % "|".join(map(re.escape, params)), lambda x: "(%s)" % table[x.group(1)], expr) if params else expr
            remplacements.append((ma.start(), fp, "(%s)" % e))
        else:
            if remplacements:
                yield appliquer_sans_chevauchement(reste, remplacements)


PURES = {"strlen", "toupper", "tolower", "isalpha", "isupper", "islower", "isdigit", "isspace",
         "ispunct", "isalnum", "round", "pow", "sqrt", "abs", "atoi", "atof", "sizeof", "floor", "ceil"}


def permuter_instructions(texte, alea, proba=0.5):
    """Deux instructions simples voisines et indépendantes échangent leur place."""
    lignes = texte.split("\n")
    k = 0
    while k < len(lignes) - 1:
        a, b = lignes[k], lignes[k + 1]
        if simple(a) and simple(b) and retrait(a) == retrait(b) and independantes(a, b) and alea.random() < proba:
            lignes[k], lignes[k + 1] = b, a
            k += 2
        else:
            k += 1
    return "\n".join(lignes)


def retrait(ligne):
    return len(ligne) - len(ligne.lstrip())


def simple(ligne):
    s = masquer(ligne).strip()
    if not s.endswith(";") or s.count(";") != 1 or re.match(r"(return|break|continue|if|for|while|else|case|default|#)\b", s):
        return False
    appels = set(re.findall(r"\b(\w+)\s*\(", s)) - PURES
    return not appels and "{" not in s and "}" not in s


def lectures_ecritures(ligne):
    s = masquer(ligne).strip().rstrip(";")
    ecrit = set()
    m = re.match(r"^(?:(?:const|unsigned|long|int|char|float|double|bool|string|BYTE)\s+)*\**\s*(\w+)\s*(\[[^=]*\])?\s*([+\-*/%]?=)(?!=)", s)
    if m:
        ecrit.add(m.group(1))
    for mm in re.finditer(r"(\w+)\s*(\+\+|--)|(\+\+|--)\s*(\w+)", s):
        ecrit.add(mm.group(1) or mm.group(4))
    m = re.match(r"^(?:(?:const|unsigned|long|int|char|float|double|bool|string|BYTE)\s+)+\**\s*(\w+)\s*;", s)
    if m:
        ecrit.add(m.group(1))
    return identificateurs(s), ecrit


def independantes(a, b):
    la, ea = lectures_ecritures(a)
    lb, eb = lectures_ecritures(b)
    return not (ea & lb) and not (eb & la) and not (ea & eb) and ea and eb


# --------------------------------------------------------------------------- composition


def noms_proteges(modele):
    """Noms du code distribué que l'étudiant garde : fonctions, globales, types et champs."""
    if not modele:
        return set()
    modele = sans_commentaires(modele)
    blocs, reste = blocs_de_premier_niveau(modele)
    morceaux = []
    for d, f in blocs:
        m = ENTETE_FONCTION.match(modele[d:f])
        morceaux.append(m.group(1) + ";\n" if m else modele[d:f])
    squelette = "".join(morceaux) + modele[reste:]
    return noms_declares(squelette) | identificateurs(squelette)


def deguiser(texte, graine, force, modele=None):
    alea = random.Random("%s-%s" % (graine, force))
    controle = verifie(texte)

    def essayer(nouveau):
        return nouveau if (not controle or verifie(nouveau)) else None

    texte = sans_commentaires(texte)
    texte = re.sub(r"\n\s*\n\s*\n+", "\n\n", texte)
    journal = []

    def etape(nom, nouveau):
        nonlocal texte
        nouveau = essayer(nouveau)
        if nouveau is not None and nouveau != texte:
            texte = nouveau
            journal.append(nom)

    etape("renommer", renommer(texte, alea, noms_proteges(modele)))
    if force == "forte":
        # une extraction ou une mise en ligne au moins, si possible (avant les réécritures,
        # qui rendent les boucles plus difficiles à sortir)
        generateurs = [extraire_fonction, mettre_en_ligne]
        alea.shuffle(generateurs)
        for g in generateurs:
            for essai in g(texte, alea):
                if essayer(essai) is not None:
                    texte = essai
                    journal.append(g.__name__)
                    break
    if force in ("moyenne", "forte"):
        etape("for_en_while", for_en_while(texte, alea))
        etape("for_en_while", for_en_while(texte, alea, 0.4))
        etape("while_en_for", while_en_for(texte, alea))
        etape("increments", increments(texte, alea))
        etape("inverser_if_else", inverser_if_else(texte, alea))
        etape("separer_declarations", separer_declarations(texte, alea))
        etape("reordonner_fonctions", reordonner_fonctions(texte, alea))
    if force == "forte":
        etape("permuter_instructions", permuter_instructions(texte, alea))
        avant = texte
        texte = code_mort(texte, alea, essayer)
        if texte != avant:
            journal.append("code_mort")
    texte = remettre_en_forme(texte, alea)
    texte = commenter(texte, alea)
    if controle and not verifie(texte):
        sys.stderr.write("attention : la copie ne passe plus la vérification de syntaxe\n")
    deguiser.journal = journal
    return texte


def main():
    if len(sys.argv) < 4 or sys.argv[3] not in ("legere", "moyenne", "forte"):
        sys.exit(__doc__)
    texte = open(sys.argv[1], "rb").read().decode("utf-8", "surrogateescape")
    modele = None
    if "--modele" in sys.argv:
        modele = open(sys.argv[sys.argv.index("--modele") + 1], "rb").read().decode("utf-8", "surrogateescape")
    sys.stdout.buffer.write(deguiser(texte, sys.argv[2], sys.argv[3], modele).encode("utf-8", "surrogateescape"))


if __name__ == "__main__":
    main()
