"""Pilote de plurality : candidats en arguments, nombre de votants (get_int) puis un nom par
vote (get_string) ; le programme signale les votes invalides et affiche le ou les gagnants.
Les cas couvrent l'usage, le plafond de 9 candidats, les égalités, les noms inconnus ou de
casse différente, zéro votant ou un nombre négatif, et les nombres refusés par get_int."""
from commun import Cas, lignes, generateur

PRENOMS = ["Alice", "Bob", "Charlie", "David", "Emma", "Farid", "Gaelle", "Hugo", "Ines",
           "Jules", "Karim", "Lea"]
INCONNUS = ["", "alice", "BOB", "Zoe", "Alic", "Alicee", " Bob", "Bob ", "Charlie2"]
ENTIERS_REFUSES = ["", "abc", "3.5", " 4", "2x", "99999999999"]


def scrutin(r, candidats, votants, part_invalides):
    """Les votes d'un scrutin : surtout des candidats, parfois un nom inconnu."""
    votes = []
    for _ in range(votants):
        if r.random() < part_invalides:
            votes.append(r.choice(INCONNUS))
        else:
            votes.append(r.choice(candidats))
    return votes


def cas():
    r = generateur(11)
    liste = [
        Cas(argv=[], nom="sans candidat"),
        Cas(argv=PRENOMS[:10], entree=lignes(1, "Alice"), nom="10 candidats"),
        Cas(argv=PRENOMS[:12], nom="12 candidats"),
        Cas(argv=PRENOMS[:9], entree=lignes(3, "Ines", "Ines", "Alice"), nom="9 candidats"),
        Cas(argv=PRENOMS[:9], entree=lignes(0), nom="9 candidats, zéro votant"),
        Cas(argv=PRENOMS[:9], entree=lignes(9, *reversed(PRENOMS[:9])),
            nom="9 candidats à égalité"),
        Cas(argv=["Alice"], entree=lignes(0), nom="un candidat, zéro votant"),
        Cas(argv=["Alice", "Bob"], entree=lignes(0), nom="zéro votant"),
        Cas(argv=["Alice", "Bob", "Charlie"], entree=lignes(-3), nom="votants négatifs"),
        Cas(argv=["Alice", "Bob"], entree=lignes(2, "Alice", "Bob"), nom="égalité à deux"),
        Cas(argv=["Alice", "Bob", "Charlie"], entree=lignes(3, "Charlie", "Bob", "Alice"),
            nom="égalité à trois"),
        Cas(argv=["Alice", "Bob", "Charlie"], entree=lignes(3, "Zoe", "alice", ""),
            nom="tous invalides"),
        Cas(argv=["Alice", "Bob", "Charlie"], entree=lignes(4, "Charlie", "Charlie", "Bob", "Bob"),
            nom="égalité des deux derniers"),
        Cas(argv=["Alice", "Bob", "Charlie"], entree=lignes(5, "Alice", "Bob", "Charlie", "Charlie",
                                                           "Charlie"), nom="dernier gagne"),
        Cas(argv=["Alice", "Alice", "Bob"], entree=lignes(3, "Alice", "Bob", "Bob"),
            nom="candidat en double"),
    ]
    for x in ENTIERS_REFUSES:
        liste.append(Cas(argv=["Alice", "Bob"], entree=lignes(x, 2, "Bob", "Bob"),
                         nom="nombre refusé %r" % x))
    for _ in range(70):
        n = r.choice([1, 2, 2, 3, 3, 4, 5, 6, 9])
        candidats = r.sample(PRENOMS, n)
        votants = r.choice([1, 2, 3, r.randint(1, 10), r.randint(5, 30)])
        votes = scrutin(r, candidats, votants, r.choice([0, 0.1, 0.3]))
        refus = [r.choice(ENTIERS_REFUSES) for _ in range(r.choice([0, 0, 0, 1]))]
        liste.append(Cas(argv=candidats, entree=lignes(*refus, votants, *votes)))
    return liste
