"""Pilote de cash : la monnaie à rendre, en cents (get_int) ou en dollars (get_float) selon
l'énoncé suivi. Chaque entrée donne d'abord la forme en dollars puis la forme en cents : une
version à get_int refuse la première et lit la seconde, une version à get_float s'arrête à la
première."""
from commun import Cas, lignes, generateur

BORDS = [0, 1, 4, 5, 6, 9, 10, 11, 15, 24, 25, 26, 41, 49, 50, 99, 100, 101, 160, 420, 999,
         1000, 2345, 10000]
INVALIDES = ["-1", "-25", "-0.01", "-0.5", "abc", "", " 5", "1.2.3", "$1", "0x10", "1e2"]


def dollars(cents):
    return "%d.%02d" % divmod(cents, 100)


def cas():
    r = generateur(3)
    liste = []
    for c in BORDS:
        liste.append(Cas(entree=lignes(dollars(c), c), nom="%d cents" % c))
    liste += [Cas(entree=lignes(c), nom="%d seul" % c) for c in (0, 7, 41, 333)]
    liste += [Cas(entree=lignes(x), nom="%s seul" % x) for x in ("0.41", "1.6", "4.2", ".5", "0.1")]
    liste += [Cas(entree=lignes(x, "0.73", 73), nom="invalide %r puis 73" % x) for x in INVALIDES]
    liste.append(Cas(entree=b"", nom="entrée vide"))
    for _ in range(60):
        c = r.choice([r.randint(0, 100), r.randint(0, 1000), r.randint(0, 100000)])
        essais = [r.choice(INVALIDES) for _ in range(r.randint(0, 2))]
        liste.append(Cas(entree=lignes(*essais, dollars(c), c)))
    return liste
