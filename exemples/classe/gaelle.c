/*
 * Reads grades, finds the extremes in main, and leaves the mean and the count of passing grades to
 * two helpers that each walk the array again.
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


#define SEUIL 10.0

int compter_admis(double t[], int n)
{
    int c = 0;
    for (int i = 0; i < n; i++) {
        if (t[i] >= SEUIL) {
            c++;
        }
    }
    return c;
}

double calculer_moyenne(double t[], int n)
{
    double s = 0;
    for (int i = 0; i < n; i++) {
        s += t[i];
    }
    /* An empty list gives 0 instead of a division by zero. */
    return n > 0 ? s / n : 0;
}

int main(void)
{
    double notes[MAX_NOTES];
    int n = lire_notes(notes);
    if (n == 0) {
        printf("aucune note\n");
        return 1;
    }
    double mn = notes[0], mx = notes[0];
    for (int i = 1; i < n; i++) {
        if (notes[i] < mn) {
            mn = notes[i];
        } else if (notes[i] > mx) {
            mx = notes[i];
        }
    }
    printf("moy=%.2f min=%.2f max=%.2f admis=%d\n", calculer_moyenne(notes, n), mn, mx,
           compter_admis(notes, n));
    return 0;
}
