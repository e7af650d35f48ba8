"""Pilote de substitution : une clé de 26 lettres en argument, un texte lu sur l'entrée
standard, le texte chiffré (casse du texte conservée).

Les cas couvrent le nombre d'arguments, les clés valides (majuscules, minuscules, mélangées),
les clés refusées pour leur longueur (0, 25, 27, 52), leurs chiffres, leur ponctuation, leurs
blancs, leurs octets non ASCII et leurs répétitions (même casse ou casse différente, en début
ou en fin de clé), puis des textes variés avec ces clés."""
import string

from commun import Cas, lignes, generateur

ALPHABET = string.ascii_uppercase
ENONCE_CLES = ["VCHPRZGJNTLSKFBDQWAEUYMOXI", "YTNSHKVEFXRBAUQZCLWDMIPGOJ",
               "NJQSUYBRXMOPFTHZVAWCGILKED", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
               "ZYXWVUTSRQPONMLKJIHGFEDCBA", "vchprzgjntlskfbdqwaeuymoxi",
               "VcHpRzGjNtLsKfBdQwAeUyMoXi"]
ENONCE_TEXTES = ["HELLO", "hello", "Hello, world!", "This is CS50", "",
                 "The quick brown fox jumps over the lazy dog.",
                 "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789",
                 "!@#$%^&*()_+-=[]{};':\",./<>? ~`", "Caf\xe9 na\xefve", "tab\there", "z"]


def permutation(r, casse="haut"):
    lettres = list(ALPHABET)
    r.shuffle(lettres)
    if casse == "bas":
        lettres = [c.lower() for c in lettres]
    elif casse == "mixte":
        lettres = [c.lower() if r.random() < 0.5 else c for c in lettres]
    return "".join(lettres)


def cles_refusees(r):
    base = permutation(r)
    return [
        ("vide", ""),
        ("25 lettres", base[:25]),
        ("27 lettres", base + "A"),
        ("27 distinctes à la casse près", base + base[0].lower()),
        ("52 lettres", base + base.lower()),
        ("un chiffre", base[:10] + "1" + base[11:]),
        ("que des chiffres", "12345678901234567890123456"),
        ("ponctuation", base[:5] + "!" + base[6:]),
        ("tiret", base[:25] + "-"),
        ("espace", base[:12] + " " + base[13:]),
        ("non ASCII", "\xe9" + base[2:]),
        ("répétition en tête", base[1] + base[1:]),
        ("répétition en fin", base[:25] + base[24]),
        ("répétition de casse", base[:25] + base[0].lower()),
        ("répétition minuscule", base.lower()[:3] + base.lower()[1] + base.lower()[4:]),
        ("tout A", "A" * 26),
    ]


def texte(r):
    n = r.randint(0, 90)
    sources = [string.ascii_letters] * 6 + [" ,.!?'0123456789-;:\t\xe9"]
    return "".join(r.choice(r.choice(sources)) for _ in range(n))


def cas():
    r = generateur(13)
    cle = ENONCE_CLES[0]
    liste = [
        Cas(argv=[], entree=lignes("hello"), nom="sans clé"),
        Cas(argv=[cle, cle], entree=lignes("hello"), nom="deux clés"),
        Cas(argv=["abc", "def"], entree=lignes("hello"), nom="deux clés invalides"),
        Cas(argv=[cle], entree=b"", nom="entrée vide"),
        Cas(argv=[cle], entree="sans fin de ligne", nom="sans fin de ligne"),
        Cas(argv=[cle], entree="fin CRLF\r\n", nom="CRLF"),
    ]
    for nom, k in cles_refusees(r):
        liste.append(Cas(argv=[k], entree=lignes("Hello, World!"), nom="clé : %s" % nom))
    for k in ENONCE_CLES:
        for t in ENONCE_TEXTES:
            liste.append(Cas(argv=[k], entree=lignes(t), nom="%s / %r" % (k, t[:20])))
    for _ in range(25):
        k = permutation(r, r.choice(["haut", "bas", "mixte"]))
        liste.append(Cas(argv=[k], entree=lignes(texte(r))))
    for _ in range(10):
        nom, k = r.choice(cles_refusees(r))
        liste.append(Cas(argv=[k], entree=lignes(texte(r)), nom="tirage, clé : %s" % nom))
    return liste
