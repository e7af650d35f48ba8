"""Pilote de readability : un texte lu par get_string, le niveau de Coleman-Liau affiché.

Les cas couvrent les textes de l'énoncé, les bords (texte vide, un seul mot, ponctuation
seule, blancs multiples, tabulations et autres blancs que isspace et isblank ne comptent pas
pareil, octets non ASCII) et des textes tirés au hasard dont l'indice tombe près des seuils
(autour de 1 et de 16, arrondis ou non)."""
from commun import Cas, lignes, generateur

ENONCE = [
    "One fish. Two fish. Red fish. Blue fish.",
    "Would you like them here or there? I would not like them here or there. "
    "I would not like them anywhere.",
    "Congratulations! Today is your day. You're off to Great Places! You're off and away!",
    "Harry Potter was a highly unusual boy in many ways. For one thing, he hated the summer "
    "holidays more than any other time of year. For another, he really wanted to do his "
    "homework, but was forced to do it in secret, in the dead of the night. And he also "
    "happened to be a wizard.",
    "In my younger and more vulnerable years my father gave me some advice that I've been "
    "turning over in my mind ever since.",
    "Alice was beginning to get very tired of sitting by her sister on the bank, and of "
    "having nothing to do: once or twice she had peeped into the book her sister was "
    "reading, but it had no pictures or conversations in it, \"and what is the use of a "
    "book,\" thought Alice \"without pictures or conversation?\"",
    "When he was nearly thirteen, my brother Jem got his arm badly broken at the elbow. "
    "When it healed, and Jem's fears of never being able to play football were assuaged, "
    "he was seldom self-conscious about his injury. His left arm was somewhat shorter than "
    "his right; when he stood or walked, the back of his hand was at right angles to his "
    "body, his thumb parallel to his thigh.",
    "There are more things in Heaven and Earth, Horatio, than are dreamt of in your "
    "philosophy.",
    "It was a bright cold day in April, and the clocks were striking thirteen. Winston "
    "Smith, his chin nuzzled into his breast in an effort to escape the vile wind, slipped "
    "quickly through the glass doors of Victory Mansions, though not quickly enough to "
    "prevent a swirl of gritty dust from entering along with him.",
    "A large class of computational problems involve the determination of properties of "
    "graphs, digraphs, integers, arrays of integers, finite families of finite sets, "
    "boolean formulas and elements of other countable domains.",
]

BORDS = [
    "", "a", "A", "a.", "Z!", "?", "...", "!?!", " ", "  ", "a b", "a  b", " a", "a ",
    "1 2 3.", "123", "Hello, world!", "Hello,world!", "I am.", "Hi.\tThere.",
    "word\tword\tword", "a\vb\fc", "one.two.three", "Mr. Smith went to Washington.",
    "caf\xe9 cr\xe8me br\xfbl\xe9e.", "na\xefve r\xe9sum\xe9s abound!",
    "x" * 300, "ab " * 200, "Supercalifragilisticexpialidocious.",
    "Antidisestablishmentarianism floccinaucinihilipilification.",
    "Go. Go. Go. Go. Go. Go. Go. Go.", "I. I. I. I.", "It's 5 o'clock!",
    "[brackets] {braces} (parens) <angles>", "~!@#$%^&*()_+",
]

SEPARATEURS = [" "] * 30 + ["  ", "\t", " \t", "\v", "\f"]
PONCTUATION = [".", ".", ".", "!", "?", "...", "?!"]
LETTRES = "abcdefghijklmnopqrstuvwxyz"


def mot(r, longueur_moyenne):
    n = max(1, int(r.gauss(longueur_moyenne, 1.5)))
    m = "".join(r.choice(LETTRES) for _ in range(n))
    if r.random() < 0.1:
        m = m.capitalize()
    if r.random() < 0.05:
        m = m[:n // 2] + r.choice("'-0123456789,;:") + m[n // 2:]
    return m


def texte(r, longueur_moyenne, mots_par_phrase, phrases, separateurs=False):
    morceaux = []
    for _ in range(phrases):
        n = max(1, int(r.gauss(mots_par_phrase, 2)))
        phrase = [mot(r, longueur_moyenne) for _ in range(n)]
        phrase[0] = phrase[0].capitalize()
        morceaux.append(" ".join(phrase) + r.choice(PONCTUATION))
    t = morceaux[0]
    for m in morceaux[1:]:
        t += (r.choice(SEPARATEURS) if separateurs else " ") + m
    if separateurs and r.random() < 0.3:
        t = r.choice([" ", "\t"]) + t
    return t


def indice(t):
    """Indice approché (les programmes comptent parfois autrement) : sert au tri des tirages."""
    lettres = sum(c.isascii() and c.isalpha() for c in t)
    mots = t.count(" ") + 1
    phrases = sum(t.count(c) for c in ".!?")
    return 0.0588 * lettres * 100 / mots - 0.296 * phrases * 100 / mots - 15.8


def cas():
    r = generateur(7)
    liste = [Cas(entree=lignes(t), nom="énoncé %d" % i) for i, t in enumerate(ENONCE)]
    liste += [Cas(entree=lignes(t), nom="bord %r" % t[:30]) for t in BORDS]
    liste.append(Cas(entree="Sans fin de ligne.", nom="sans fin de ligne"))
    liste.append(Cas(entree="Fin en CRLF. Deux phrases.\r\n", nom="CRLF"))

    # Textes dont l'indice approché tombe près des seuils où les programmes divergent :
    # 0.5 et 1 (arrondi ou non), 15.5 et 16 (>= ou >), 16.5.
    cibles = [0.5, 1.0, 1.5, 15.5, 16.0, 16.5]
    vus = {c: 0 for c in cibles}
    essais = 0
    while any(v < 5 for v in vus.values()) and essais < 200000:
        essais += 1
        t = texte(r, r.uniform(2.5, 8), r.uniform(3, 25), r.randint(1, 6))
        i = indice(t)
        for c in cibles:
            if vus[c] < 5 and abs(i - c) < 0.05:
                vus[c] += 1
                liste.append(Cas(entree=lignes(t), nom="près de %.1f (%.3f)" % (c, i)))
                break

    # Textes quelconques, du très simple au très savant, avec ou sans blancs variés.
    for _ in range(60):
        t = texte(r, r.uniform(1.5, 10), r.uniform(1, 30), r.randint(1, 12),
                  separateurs=r.random() < 0.4)
        liste.append(Cas(entree=lignes(t)))
    return liste
