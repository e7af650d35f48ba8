/*
 * Reads grades and computes the sum, extremes and pass count in one pointer walk, then prints them
 * with the pass rate.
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


int main(void)
{
    double notes[MAX_NOTES];
    int n = lire_notes(notes);
    if (n == 0) {
        printf("aucune note\n");
        return 1;
    }
    double *p = notes, *fin = notes + n;
    double s = 0, lo = *p, hi = *p;
    int ok = 0;
    for (; p < fin; p++) {
        s += *p;
        lo = *p < lo ? *p : lo;
        hi = *p > hi ? *p : hi;
        ok += *p >= 10;
    }
    /* Multiplying before the integer division keeps the percentage: 2 passes out of 3 give 200 / 3
       = 66. */
    printf("%d notes, moyenne %.3f, de %.1f à %.1f, %d%% de reçus\n", n, s / n, lo, hi, 100 * ok / n);
    return 0;
}
