"""Pilote de wordle : la longueur des mots en argument, les listes 5.txt à 8.txt dans le
dossier courant, les propositions lues par get_string.

Le programme tire son mot par srand(time(NULL)) puis rand() % 1000 ; le bouchon fixe la date,
donc l'indice tiré est toujours le même : le pilote le recalcule (générateur de la glibc) et
place à cet indice le mot secret du cas, ce qui permet de jouer des parties gagnées au premier,
au dernier ou à aucun essai. Les cas couvrent aussi les arguments refusés, la liste absente,
les propositions de mauvaise longueur (redemandées), les lettres répétées, les majuscules et
les chiffres dans une proposition. Chaque partie reçoit assez de propositions valides pour
aller à son terme."""
import string

from commun import Cas, lignes, generateur

TAILLE_LISTE = 1000
DATE_DU_BOUCHON = 1700000000


def rand_glibc(graine):
    """Suite de rand() après srand(graine) (générateur additif de la glibc, TYPE_3)."""
    r = [0] * 344
    r[0] = graine
    for i in range(1, 31):
        r[i] = (16807 * r[i - 1]) % 2147483647
    for i in range(31, 34):
        r[i] = r[i - 31]
    for i in range(34, 344):
        r[i] = (r[i - 31] + r[i - 3]) & 0xFFFFFFFF
    while True:
        v = (r[-31] + r[-3]) & 0xFFFFFFFF
        r.append(v)
        yield v >> 1


INDICE_TIRE = next(rand_glibc(DATE_DU_BOUCHON)) % TAILLE_LISTE


def mot(r, n, lettres=string.ascii_lowercase):
    return "".join(r.choice(lettres) for _ in range(n))


def listes(r, secret=None, tailles=(5, 6, 7, 8)):
    """Fichiers n.txt de 1000 mots ; le mot secret (de sa longueur) à l'indice tiré."""
    fichiers = {}
    for n in tailles:
        mots = [mot(r, n) for _ in range(TAILLE_LISTE)]
        if secret is not None and len(secret) == n:
            mots[INDICE_TIRE] = secret
        fichiers["%d.txt" % n] = "".join(m + "\n" for m in mots)
    return fichiers


def voisin(r, secret):
    """Une proposition proche du secret : quelques lettres changées ou permutées."""
    lettres = list(secret)
    for _ in range(r.randint(1, 3)):
        if r.random() < 0.5:
            i, j = r.randrange(len(lettres)), r.randrange(len(lettres))
            lettres[i], lettres[j] = lettres[j], lettres[i]
        else:
            lettres[r.randrange(len(lettres))] = r.choice(string.ascii_lowercase)
    return "".join(lettres)


def mauvaise_longueur(r, n):
    return r.choice(["", mot(r, max(1, n - 1)), mot(r, n + 1), mot(r, 1), mot(r, 12),
                     " " * n + " "])


def partie(r, n, secret, gagne_a=None, erreurs=0.0):
    """Propositions d'une partie : n + 1 essais valides, le secret à l'essai gagne_a."""
    entree = []
    for essai in range(n + 1):
        while r.random() < erreurs:
            entree.append(mauvaise_longueur(r, n))
        if essai == gagne_a:
            entree.append(secret)
            break
        entree.append(r.choice([voisin(r, secret), voisin(r, secret), mot(r, n),
                                mot(r, n, secret)]))
    return entree


def cas():
    r = generateur(17)
    liste = []
    # arguments
    fichiers = listes(r, "crane")
    for argv in ([], ["5", "6"], ["5", "x", "y"]):
        liste.append(Cas(argv=argv, entree=lignes("crane"), fichiers=fichiers,
                         nom="argv=%r" % argv))
    for a in ["4", "9", "0", "-5", "10", "abc", "", "55", "2147483647", "-2147483648"]:
        liste.append(Cas(argv=[a], entree=lignes("crane"), fichiers=fichiers,
                         nom="taille %r" % a))
    for a in ["05", "5x", "+5"]:
        liste.append(Cas(argv=[a], entree=lignes(*(["crane"] * 6)), fichiers=fichiers,
                         nom="taille %r" % a))
    liste.append(Cas(argv=["6"], entree=lignes("orange"), fichiers=listes(r, None, (5, 7, 8)),
                     nom="liste 6.txt absente"))

    # parties choisies : secrets à lettres répétées, victoire au premier et au dernier essai
    choisis = [("crane", ["crane"]), ("crane", ["nacre", "caner", "crane"]),
               ("apple", ["papal", "pepla", "ppppp", "aaaaa", "elppa", "apple"]),
               ("eerie", ["eeeee", "rieee", "eirie", "erie", "eerier", "eerie"]),
               ("abcde", ["edcba", "abcdd", "aabcd", "bcdea", "fghij", "abcdf"]),
               ("zzzzz", ["zzzza", "azzzz", "zazaz", "aaaaa", "zzzzy", "yzzzz"]),
               ("orange", ["ORANGE", "Orange", "oraNge", "12345", "orang3", "o-r-a-", "orange"]),
               ("banana", ["ananab", "bananb", "aaaaaa", "nnnnnn", "bbbbbb", "banaan", "banana"]),
               ("letters", ["lettres", "settler", "sterlet", "letters"]),
               ("abcdefgh", ["hgfedcba", "abcdefgg", "aaaaaaaa", "bcdefgha", "abcdefgh"]),
               ("mississi", ["ssissiim", "iiiiiiii", "ssssssss", "mmmmmmmm", "missisip",
                             "imississ", "sississi", "mississs", "mississa"])]
    for secret, props in choisis:
        liste.append(Cas(argv=[str(len(secret))], entree=lignes(*props),
                         fichiers=listes(r, secret), nom="%s : %s" % (secret, ",".join(props))))
    liste.append(Cas(argv=["5"], entree="crane", fichiers=listes(r, "crane"),
                     nom="sans fin de ligne"))
    liste.append(Cas(argv=["5"], entree="slate\r\ncrane\r\n", fichiers=listes(r, "crane"),
                     nom="CRLF"))
    liste.append(Cas(argv=["5"], entree="abcd\nabcdef\n\ncrane\n", fichiers=listes(r, "crane"),
                     nom="mauvaises longueurs puis victoire"))

    # parties tirées
    for _ in range(60):
        n = r.randint(5, 8)
        secret = mot(r, n, r.choice([string.ascii_lowercase, "aeiou", "abcdef"]))
        gagne_a = r.choice([None, None, 0, r.randint(0, n)])
        erreurs = r.choice([0.0, 0.0, 0.2])
        entree = partie(r, n, secret, gagne_a, erreurs)
        liste.append(Cas(argv=[str(n)], entree=lignes(*entree), fichiers=listes(r, secret),
                         nom="%d lettres, secret %s, %r" % (n, secret, entree)[:200]))
    return liste
