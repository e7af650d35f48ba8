/*
 * Reads grades, gathers mean, extremes and passing count in one loop, then walks them again for
 * the standard deviation, which needs the finished mean.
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


#include <math.h>

double ecart_type(const double *x, int n, double m)
{
    double v = 0;
    for (int i = 0; i < n; i++) v += (x[i] - m) * (x[i] - m);
    /* Divides by n, not n - 1: for 8 and 12 with m = 10, sqrt(8 / 2) = 2. */
    return sqrt(v / n);
}

int main(void)
{
    double notes[MAX_NOTES];
    int n = lire_notes(notes);
    if (n == 0) {
        printf("aucune note\n");
        return 1;
    }
    /* Starting from the infinities lets the first grade replace both. */
    double m = 0, a = INFINITY, b = -INFINITY;
    int r = 0;
    for (int i = 0; i < n; i++) {
        m += notes[i] / n;
        a = fmin(a, notes[i]);
        b = fmax(b, notes[i]);
        r += notes[i] >= 10 ? 1 : 0;
    }
    printf("moyenne %.2f (écart type %.2f), min %.2f, max %.2f, %d reçus\n", m,
           ecart_type(notes, n, m), a, b, r);
    return 0;
}
