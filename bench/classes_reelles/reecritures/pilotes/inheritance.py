"""Pilote de inheritance : le programme ne lit rien ; il tire au hasard (srand(time(0)) puis
rand()) les allèles de trois générations et affiche l'arbre. Avec une seule date, tous les
cas seraient identiques : le pilote remplace donc time() par une date lue dans le fichier
`date` du dossier courant (édition de liens avec --wrap=time), une date par cas. Une
réécriture qui tire ses nombres dans un autre ordre que l'original en est trahie."""
import atexit
import os
import shutil
import tempfile

from commun import Cas, generateur

# time() du programme, redirigé par l'éditeur de liens : la date du fichier `date`, sinon
# celle du bouchon.
SOURCE_DATE = r"""
#include <stdio.h>
#include <time.h>

time_t __real_time(time_t *t);

time_t __wrap_time(time_t *t)
{
    long long date;
    FILE *f = fopen("date", "r");
    int lue = f != NULL && fscanf(f, "%lld", &date) == 1;
    if (f != NULL)
    {
        fclose(f);
    }
    if (!lue)
    {
        return __real_time(t);
    }
    if (t != NULL)
    {
        *t = (time_t) date;
    }
    return (time_t) date;
}
"""

_dossier = tempfile.mkdtemp(prefix="pilote-inheritance-")
atexit.register(shutil.rmtree, _dossier, True)
_source = os.path.join(_dossier, "date_du_cas.c")
with open(_source, "w") as f:
    f.write(SOURCE_DATE)

OPTIONS_GCC = ["-Wl,--wrap=time", _source]


def cas():
    r = generateur(14)
    dates = [0, 1, 2, 1700000000] + [r.randrange(1 << 31) for _ in range(56)]
    liste = [Cas(fichiers={"date": "%d\n" % d}, nom="date %d" % d) for d in dates]
    liste.append(Cas(nom="date du bouchon"))
    return liste
