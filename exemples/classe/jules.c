/*
 * Reads grades, computes the sum, extremes and passing count in one pass seeded with the first
 * grade, then prints one aligned row per result.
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


void afficher(const char *quoi, double valeur)
{
    printf("%-10s %6.2f\n", quoi, valeur);
}

int main(void)
{
    double notes[MAX_NOTES];
    int n = lire_notes(notes);
    if (n == 0) {
        printf("aucune note\n");
        return 1;
    }
    double s = notes[0], petite = notes[0], grande = notes[0];
    /* The comparison gives 1 or 0, which counts notes[0]; the loop can then start at 1 without
       counting it twice. */
    int au_moins_dix = notes[0] >= 10;
    for (int i = 1; i < n; i++) {
        s += notes[i];
        if (notes[i] < petite) petite = notes[i];
        if (notes[i] > grande) grande = notes[i];
        if (notes[i] >= 10) au_moins_dix++;
    }
    afficher("moyenne", s / n);
    afficher("minimum", petite);
    afficher("maximum", grande);
    /* An integer needs its own format; width 6 matches afficher. */
    printf("%-10s %6d\n", "reçus", au_moins_dix);
    return 0;
}
