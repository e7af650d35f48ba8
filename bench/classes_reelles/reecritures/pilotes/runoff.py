"""Pilote de runoff : candidats en arguments, nombre de votants (get_int) puis, pour chaque
votant, un nom par rang (get_string). Vote par élimination successive : majorité absolue,
élimination des derniers, égalité générale. Les cas couvrent l'usage, les plafonds (9
candidats, 100 votants), le vote invalide qui arrête le programme, zéro votant, les égalités
à chaque tour, des scrutins tirés au hasard jusqu'à 100 votants et des bulletins qui
répètent un nom."""
from commun import Cas, lignes, generateur

PRENOMS = ["Alice", "Bob", "Charlie", "David", "Emma", "Farid", "Gaelle", "Hugo", "Ines",
           "Jules", "Karim"]
INCONNUS = ["", "alice", "Zoe", "Bobby", "Charli"]


def bulletins(*ordres):
    """L'entrée d'une liste de bulletins (chacun la liste des noms dans l'ordre des rangs)."""
    return [nom for ordre in ordres for nom in ordre]


def scrutin(r, candidats, votants, favoris):
    """Bulletins complets ; les favoris ont plus de chances d'être placés en tête."""
    poids = {c: (3 if c in favoris else 1) for c in candidats}
    liste = []
    for _ in range(votants):
        reste = list(candidats)
        ordre = []
        while reste:
            c = r.choices(reste, weights=[poids[x] for x in reste])[0]
            reste.remove(c)
            ordre.append(c)
        liste.append(ordre)
    return liste


def cas():
    r = generateur(12)
    abc = ["Alice", "Bob", "Charlie"]
    liste = [
        Cas(argv=[], nom="sans candidat"),
        Cas(argv=PRENOMS[:10], entree=lignes(1), nom="10 candidats"),
        Cas(argv=abc, entree=lignes(101), nom="101 votants"),
        Cas(argv=abc, entree=lignes(0), nom="zéro votant"),
        Cas(argv=abc, entree=lignes(-2), nom="votants négatifs"),
        Cas(argv=["Alice"], entree=lignes(2, "Alice", "Alice"), nom="un seul candidat"),
        Cas(argv=abc, entree=lignes(2, "Alice", "Zoe", "Bob"), nom="invalide au 2e rang"),
        Cas(argv=abc, entree=lignes(2, "Alice", "Bob", "Charlie", "alice"),
            nom="invalide au 2e bulletin"),
        Cas(argv=["Alice", "Bob"], entree=lignes(2, *bulletins(["Alice", "Bob"], ["Bob", "Alice"])),
            nom="égalité à deux"),
        Cas(argv=abc, entree=lignes(3, *bulletins(abc, ["Bob", "Charlie", "Alice"],
                                                  ["Charlie", "Alice", "Bob"])),
            nom="égalité à trois"),
        Cas(argv=abc, entree=lignes(5, *bulletins(abc, abc, ["Bob", "Alice", "Charlie"],
                                                  ["Bob", "Charlie", "Alice"],
                                                  ["Charlie", "Alice", "Bob"])),
            nom="Charlie éliminé, Alice gagne"),
        Cas(argv=["Alice", "Bob", "Charlie", "David"],
            entree=lignes(4, *bulletins(["Alice", "Bob", "Charlie", "David"],
                                        ["Alice", "Charlie", "Bob", "David"],
                                        ["Bob", "Alice", "Charlie", "David"],
                                        ["Charlie", "Bob", "Alice", "David"])),
            nom="dernier à zéro voix"),
        Cas(argv=abc, entree=lignes(4, *bulletins(abc, ["Bob", "Alice", "Charlie"],
                                                  ["Charlie", "Alice", "Bob"],
                                                  ["Charlie", "Bob", "Alice"])),
            nom="égalité après élimination"),
        Cas(argv=abc, entree=lignes("x", "2.5", 1, *abc), nom="nombre refusé puis un votant"),
        Cas(argv=abc, entree=lignes(2, "Alice", "Alice", "Alice", "Bob", "Bob", "Bob"),
            nom="bulletins répétant un nom"),
    ]
    for _ in range(60):
        n = r.choice([2, 3, 3, 4, 5, 6, 9])
        candidats = r.sample(PRENOMS, n)
        votants = r.choice([1, 2, 3, r.randint(1, 12), r.randint(10, 40), r.choice([99, 100])])
        favoris = r.sample(candidats, r.randint(0, min(3, n)))
        entree = bulletins(*scrutin(r, candidats, votants, favoris))
        if r.random() < 0.12:
            entree[r.randrange(len(entree))] = r.choice(INCONNUS)
        liste.append(Cas(argv=candidats, entree=lignes(votants, *entree)))
    # Bulletins tirés avec remise : un nom peut revenir à plusieurs rangs, ce que vote()
    # accepte ; le décompte doit alors descendre jusqu'au bout des bulletins.
    for _ in range(40):
        n = r.choice([2, 3, 3, 4, 5])
        candidats = r.sample(PRENOMS, n)
        votants = r.randint(1, 9)
        entree = [r.choice(candidats) for _ in range(votants * n)]
        liste.append(Cas(argv=candidats, entree=lignes(votants, *entree),
                         nom="avec remise %r %r" % (candidats, entree)))
    return liste
