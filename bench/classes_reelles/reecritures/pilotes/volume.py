"""Pilote de volume : `volume entree.wav sortie.wav facteur` recopie l'en-tête de 44 octets
puis chaque échantillon de 16 bits multiplié par le facteur. Le fichier écrit est comparé
octet pour octet. Les cas couvrent l'usage, les fichiers introuvables ou impossibles à créer,
l'en-tête seul, un octet final isolé, les facteurs nuls, négatifs, fractionnaires, non
numériques et ceux qui font déborder les échantillons ; 0.7 et 1.3 donnent d'autres
échantillons si le produit est calculé en double au lieu de float."""
import struct

from commun import Cas, generateur

FACTEURS = ["2.0", "0.5", "1", "1.0", "0", "-1", "1.5", "0.1", "3", "-0.25", "0.333", "0.7", "1.3",
            "10", "-3", "abc", "2abc", ""]


def entete(octets_donnees, canaux=1, frequence=44100):
    """En-tête WAV PCM 16 bits de 44 octets."""
    bloc = canaux * 2
    return (b"RIFF" + struct.pack("<I", 36 + octets_donnees) + b"WAVE"
            + b"fmt " + struct.pack("<IHHIIHH", 16, 1, canaux, frequence, frequence * bloc, bloc, 16)
            + b"data" + struct.pack("<I", octets_donnees))


def echantillons(r, n, ampleur):
    return struct.pack("<%dh" % n, *(r.randint(-ampleur, ampleur) for _ in range(n)))


def son(r, n, ampleur=32767, impair=False):
    donnees = echantillons(r, n, ampleur) + (bytes([r.randrange(256)]) if impair else b"")
    return entete(len(donnees), canaux=r.choice([1, 2])) + donnees


def cas():
    r = generateur(13)
    petit = son(r, 50, 20000)
    liste = [
        Cas(argv=[], nom="sans argument"),
        Cas(argv=["entree.wav"], fichiers={"entree.wav": petit}, nom="un argument"),
        Cas(argv=["entree.wav", "sortie.wav"], fichiers={"entree.wav": petit}, nom="deux arguments"),
        Cas(argv=["entree.wav", "sortie.wav", "2", "x"], fichiers={"entree.wav": petit},
            nom="quatre arguments"),
        Cas(argv=["absent.wav", "sortie.wav", "2"], nom="entrée absente"),
        Cas(argv=["entree.wav", "dossier/sortie.wav", "2"], fichiers={"entree.wav": petit},
            nom="sortie impossible à créer"),
        Cas(argv=["entree.wav", "sortie.wav", "2"], fichiers={"entree.wav": entete(0)},
            nom="en-tête seul"),
        Cas(argv=["entree.wav", "sortie.wav", "0.5"],
            fichiers={"entree.wav": entete(1) + b"\x7f"}, nom="un octet de données"),
        Cas(argv=["entree.wav", "sortie.wav", "2"], fichiers={"entree.wav": b""},
            nom="fichier vide"),
        Cas(argv=["entree.wav", "sortie.wav", "2"], fichiers={"entree.wav": entete(0)[:43]},
            nom="en-tête tronqué"),
        Cas(argv=["entree.wav", "sortie.wav", "2"],
            fichiers={"entree.wav": entete(24)
                      + struct.pack("<4h", 32767, -32768, 16384, -16385) * 3},
            nom="extrêmes doublés"),
    ]
    for f in FACTEURS:
        liste.append(Cas(argv=["entree.wav", "sortie.wav", f],
                         fichiers={"entree.wav": son(r, r.randint(20, 400))},
                         nom="facteur %r" % f))
    for _ in range(50):
        n = r.choice([0, 1, 2, 3, r.randint(4, 100), r.randint(100, 5000)])
        facteur = r.choice(FACTEURS + ["%.3f" % r.uniform(-4, 4), "%.2f" % r.uniform(0, 2)])
        ampleur = r.choice([100, 8000, 32767])
        liste.append(Cas(argv=["entree.wav", "sortie.wav", facteur],
                         fichiers={"entree.wav": son(r, n, ampleur, impair=r.random() < 0.2)}))
    return liste
