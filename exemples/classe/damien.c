/*
 * Reads grades, gathers their statistics in a single pass into a structure returned by value, and
 * prints them. main rejects an empty reading first, since calculer reads notes[0] and divides by
 * n.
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


struct stats {
    double moyenne, min, max;
    int recus;
};

struct stats calculer(const double *notes, int n)
{
    struct stats r = {0, notes[0], notes[0], 0};
    for (int i = 0; i < n; ++i) {
        /* moyenne holds the running sum until the division after the loop, so it is not a mean
           before then. */
        r.moyenne += notes[i];
        if (notes[i] < r.min) r.min = notes[i];
        if (notes[i] > r.max) r.max = notes[i];
        if (notes[i] >= 10) ++r.recus;
    }
    r.moyenne /= n;
    return r;
}

int main(void)
{
    double notes[MAX_NOTES];
    int n = lire_notes(notes);
    if (n == 0) {
        printf("aucune note\n");
        return 1;
    }
    struct stats s = calculer(notes, n);
    printf("[moyenne] %.2f\n[min] %.2f\n[max] %.2f\n[reçus] %d sur %d\n", s.moyenne, s.min, s.max,
           s.recus, n);
    return 0;
}
