/*
 * Reads grades, has analyser compute all the statistics into one struct returned by value, and
 * prints it with the number of grades read.
 */
#include <stdio.h>

#define MAX_NOTES 100

/* Lit au plus MAX_NOTES notes sur l'entrée standard ; rend leur nombre. */
int lire_notes(double *notes)
{
    int n = 0;
    while (n < MAX_NOTES && scanf("%lf", &notes[n]) == 1) {
        n++;
    }
    return n;
}


struct resultat
{
    double moy, plus_bas, plus_haut;
    int nb_recus;
};

/* Needs nb >= 1: t[0] is read at once and the sum is divided by nb. main returns early on an empty
   list. */
struct resultat analyser(const double *t, int nb)
{
    struct resultat res = {0, t[0], t[0], 0};
    int j = 0;
    while (j < nb)
    {
        /* moy holds the running sum until the division after the loop. */
        res.moy = res.moy + t[j];
        if (t[j] < res.plus_bas)
            res.plus_bas = t[j];
        if (t[j] > res.plus_haut)
            res.plus_haut = t[j];
        if (t[j] >= 10)
            res.nb_recus = res.nb_recus + 1;
        j++;
    }
    res.moy = res.moy / nb;
    return res;
}

int main(void)
{
    double notes[MAX_NOTES];
    int n = lire_notes(notes);
    if (n == 0)
    {
        printf("aucune note\n");
        return 1;
    }
    struct resultat r = analyser(notes, n);
    printf("[moyenne] %.2f\n[min] %.2f\n[max] %.2f\n[reçus] %d sur %d\n", r.moy, r.plus_bas,
           r.plus_haut, r.nb_recus, n);
    return 0;
}
