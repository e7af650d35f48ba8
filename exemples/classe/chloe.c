/*
 * Reads grades and sorts them in place, so that the minimum, maximum, median and pass count can be
 * read from positions in the array.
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


void trier(double *t, int n)
{
    for (int i = 1; i < n; i++) {
        double x = t[i];
        int j = i - 1;
        /* j >= 0 is tested first, so t[-1] is never read. */
        while (j >= 0 && t[j] > x) {
            t[j + 1] = t[j];
            j--;
        }
        t[j + 1] = x;
    }
}

int main(void)
{
    double notes[MAX_NOTES];
    int n = lire_notes(notes);
    if (n == 0) {
        printf("aucune note\n");
        return 1;
    }
    trier(notes, n);
    double s = 0;
    /* Starting at n gives zero passes when no grade reaches 10; for 8, 12, 15 it drops to 1, hence
       3 - 1 = 2. */
    int premier_recu = n;
    for (int i = n - 1; i >= 0; i--) {
        s += notes[i];
        if (notes[i] >= 10) premier_recu = i;
    }
    printf("moyenne %.1f / min %.1f / max %.1f / reçus %d / médiane %.1f\n", s / n, notes[0],
           notes[n - 1], n - premier_recu, notes[n / 2]);
    return 0;
}
