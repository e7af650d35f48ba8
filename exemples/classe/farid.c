/*
 * Reads grades from standard input and prints their mean, lowest, highest and the count of those
 * reaching 10, gathered in one pass.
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


double plus_petite(double a, double b) { return a < b ? a : b; }
double plus_grande(double a, double b) { return a > b ? a : b; }

int main(void)
{
    double notes[MAX_NOTES];
    int n = lire_notes(notes);
    if (n == 0) {
        printf("aucune note\n");
        return 1;
    }
    double total = 0, bas = 20, haut = 0;
    int admis = 0, i = 0;
    /* The body reads notes[i] before i is tested, which needs n >= 1; the return above ensures it. */
    do {
        total += notes[i];
        bas = plus_petite(bas, notes[i]);
        haut = plus_grande(haut, notes[i]);
        /* 10 itself counts, 9.5 does not. */
        if (!(notes[i] < 10)) admis++;
        i++;
    } while (i < n);
    printf("Moyenne de la classe : %5.2f\n", total / n);
    printf("Note la plus basse : %5.2f\nNote la plus haute : %5.2f\n", bas, haut);
    printf("Admis : %d\n", admis);
    return 0;
}
