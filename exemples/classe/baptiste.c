/*
 * Reads grades into a fixed array, then makes separate passes over it for the sum, each extreme
 * and the count above 10. The exit on zero grades protects both the division and the read of t[0]
 * in extreme.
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


static double somme(double *t, int n)
{
    double total = 0.0;
    int k = 0;
    while (k < n) {
        total = total + t[k];
        k = k + 1;
    }
    return total;
}

static double extreme(double *t, int n, int plus_grand)
{
    double e = t[0];
    for (int k = 1; k < n; k++) {
        /* plus_grand selects the direction: nonzero keeps the maximum, zero the minimum. */
        if ((plus_grand && t[k] > e) || (!plus_grand && t[k] < e)) {
            e = t[k];
        }
    }
    return e;
}

int main(void)
{
    double notes[MAX_NOTES];
    int n = lire_notes(notes);
    if (n == 0) {
        printf("aucune note\n");
        return 1;
    }
    int au_dessus = 0;
    /* The comparison adds 0 or 1 and is strict, so a grade of exactly 10 is not counted. */
    for (int k = 0; k < n; k++) au_dessus += notes[k] > 10.0;
    printf("Moyenne = %g\n", somme(notes, n) / n);
    printf("Min = %g, Max = %g\n", extreme(notes, n, 0), extreme(notes, n, 1));
    printf("%d notes au-dessus de 10\n", au_dessus);
    return 0;
}
