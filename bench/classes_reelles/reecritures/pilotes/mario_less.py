"""Pilote de mario_less : une hauteur lue par get_int, redemandée hors de l'intervalle."""
from commun import Cas, lignes, generateur

INVALIDES = ["0", "-1", "9", "10", "23", "24", "-100", "2147483647", "99999999999", "",
             "abc", "4abc", " 5", "5 ", "3.5", "0x5", "+", "-", "#", "1e1"]


def cas():
    r = generateur(1)
    liste = [Cas(entree=lignes(h)) for h in range(1, 9)]
    liste += [Cas(entree=lignes(x, 3), nom="invalide %r puis 3" % x) for x in INVALIDES]
    liste += [Cas(entree=lignes("+7"), nom="+7"), Cas(entree=lignes("08")),
              Cas(entree="4", nom="4 sans fin de ligne"), Cas(entree="2\r\n", nom="2 CRLF"),
              Cas(entree=b"", nom="entrée vide")]
    for _ in range(30):
        essais = [r.choice(INVALIDES) for _ in range(r.randint(1, 4))]
        liste.append(Cas(entree=lignes(*essais, r.randint(1, 8))))
    return liste
