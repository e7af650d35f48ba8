"""Pilote de caesar : une clé en argument, un texte lu sur l'entrée standard, le texte chiffré.

Les cas couvrent le nombre d'arguments, les clés refusées ou acceptées selon la façon de les
vérifier (signe, blancs, décimales, exposant, hexadécimal, clé vide), les grandes clés (26,
multiples de 26, valeurs que atoi tronque en négatif, sommes qui débordent) et des textes variés : lettres des deux
casses, chiffres, ponctuation, octets non ASCII, ligne vide, entrée finie sans texte.
Les textes restent sous 120 octets (un des programmes lit dans un tampon de taille fixe)."""
from commun import Cas, lignes, generateur

VALIDES = ["0", "1", "2", "3", "4", "12", "13", "19", "25", "26", "27", "51", "52", "65",
           "100", "999", "0013", "1000000000", "2147483622", "99999999999",
           "99999999999999999999", "2147483647", "2147483648",
           "4294967295", "4294967270"]
REFUSEES = ["-1", "-26", "+3", "3a", "a3", "abc", " 3", "3 ", "1.5", "1e5", "0x1A", "1,2",
            "", "٣", "\xe9"]

ENONCE = ["HELLO", "hello, world", "be sure to drink your Ovaltine",
          "This is CS50.", "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
          "zZ yY aA", "Hello, World! 123", "", " ", "!@#$%^&*()_+-=[]{};':\",./<>?",
          "Caf\xe9 na\xefve", "tab\there", "x"]

ALPHABET = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
AUTRES = " ,.!?'0123456789-\t;:\xe9"


def texte(r):
    n = r.randint(0, 80)
    return "".join(r.choice(ALPHABET) if r.random() < 0.75 else r.choice(AUTRES)
                   for _ in range(n))


def cas():
    r = generateur(11)
    liste = []
    # nombre d'arguments
    liste.append(Cas(argv=[], entree=lignes("hello"), nom="sans clé"))
    liste.append(Cas(argv=["1", "2"], entree=lignes("hello"), nom="deux clés"))
    liste.append(Cas(argv=["1", "2", "3"], entree=lignes("hello"), nom="trois clés"))
    liste.append(Cas(argv=["abc", "2"], entree=lignes("hello"), nom="deux arguments, invalide"))
    # clés acceptées : un texte fixe puis un texte tiré
    for k in VALIDES:
        liste.append(Cas(argv=[k], entree=lignes("Hello, World! xyz XYZ"), nom="clé %s" % k))
        liste.append(Cas(argv=[k], entree=lignes(texte(r)), nom="clé %s, texte tiré" % k))
    # clés refusées (ou acceptées par certains)
    for k in REFUSEES:
        liste.append(Cas(argv=[k], entree=lignes("Hello, World!"), nom="clé %r" % k))
    # textes de l'énoncé et des bords
    for i, t in enumerate(ENONCE):
        liste.append(Cas(argv=[r.choice(["1", "13", "25", "26"])], entree=lignes(t),
                         nom="texte %d" % i))
    liste.append(Cas(argv=["3"], entree="sans fin de ligne", nom="sans fin de ligne"))
    liste.append(Cas(argv=["3"], entree="fin CRLF\r\n", nom="CRLF"))
    liste.append(Cas(argv=["3"], entree="deux\nlignes\n", nom="deux lignes"))
    liste.append(Cas(argv=["3"], entree=b"", nom="entrée vide"))
    # tirages
    for _ in range(30):
        k = str(r.choice([r.randint(0, 30), r.randint(0, 1000), r.randint(0, 10 ** 6)]))
        liste.append(Cas(argv=[k], entree=lignes(texte(r))))
    return liste
