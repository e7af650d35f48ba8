"""Pilote de credit : un numéro de carte lu par get_long, classé AMEX, MASTERCARD, VISA ou
INVALID (somme de Luhn, longueur, préfixe)."""
from commun import Cas, lignes, generateur

CONNUS = ["378282246310005", "371449635398431", "378734493671000", "5555555555554444",
          "5105105105105100", "4111111111111111", "4012888888881881", "4222222222222",
          "1234567890", "369421438430814", "4062901840", "5673598276138003",
          "4111111111111113", "4222222222223", "6176292929", "2221000000000009",
          "3530111333300000", "6011111111111117", "0", "1", "4", "40", "-1",
          "-4111111111111111", "9223372036854775806"]
INVALIDES = ["", "abc", "4111-1111-1111-1111", " 4111111111111111", "4111111111111111 ",
             "3.7e14", "99999999999999999999"]
PREFIXES = [("34", 15), ("37", 15), ("35", 15), ("33", 15), ("51", 16), ("55", 16),
            ("50", 16), ("56", 16), ("22", 16), ("4", 13), ("4", 16), ("4", 15), ("4", 14),
            ("34", 16), ("51", 15), ("37", 14), ("4", 12), ("4", 17), ("5", 13)]


def luhn_complete(debut):
    """Ajoute le chiffre de contrôle qui rend le numéro valide pour Luhn."""
    total = 0
    for i, ch in enumerate(reversed(debut)):
        d = int(ch)
        if i % 2 == 0:
            d *= 2
            d = d - 9 if d > 9 else d
        total += d
    return debut + str((10 - total % 10) % 10)


def cas():
    r = generateur(4)
    liste = [Cas(entree=lignes(n), nom=n) for n in CONNUS]
    liste += [Cas(entree=lignes(x, "4111111111111111"), nom="invalide %r puis visa" % x)
              for x in INVALIDES]
    liste.append(Cas(entree=b"", nom="entrée vide"))
    for prefixe, longueur in PREFIXES:
        for _ in range(4):
            corps = prefixe + "".join(r.choice("0123456789") for _ in range(longueur - len(prefixe) - 1))
            valide = luhn_complete(corps)
            liste.append(Cas(entree=lignes(valide), nom=valide))
            faux = valide[:-1] + str((int(valide[-1]) + r.randint(1, 9)) % 10)
            liste.append(Cas(entree=lignes(faux), nom=faux))
    return liste
