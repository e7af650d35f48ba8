"""Pilote de mario_more : une hauteur lue par get_int, redemandée hors de l'intervalle."""
from commun import Cas, lignes, generateur

INVALIDES = ["0", "-1", "9", "10", "23", "24", "-100", "2147483647", "99999999999", "",
             "abc", "4abc", " 5", "5 ", "3.5", "0x5", "+", "-", "#", "1e1"]


def cas():
    r = generateur(2)
    liste = [Cas(entree=lignes(h)) for h in range(1, 9)]
    liste += [Cas(entree=lignes(x, 4), nom="invalide %r puis 4" % x) for x in INVALIDES]
    liste += [Cas(entree=lignes("+6"), nom="+6"), Cas(entree=lignes("07")),
              Cas(entree="5", nom="5 sans fin de ligne"), Cas(entree="3\r\n", nom="3 CRLF"),
              Cas(entree=b"", nom="entrée vide")]
    for _ in range(30):
        essais = [r.choice(INVALIDES) for _ in range(r.randint(1, 4))]
        liste.append(Cas(entree=lignes(*essais, r.randint(1, 8))))
    return liste
