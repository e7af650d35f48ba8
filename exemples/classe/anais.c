/*
 * Reads grades from standard input, then prints their mean, minimum, maximum and how many reach
 * 10; with no grade it exits with status 1.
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


double moyenne(const double *t, int n)
{
    double s = 0;
    for (int i = 0; i < n; i++)
        s += t[i];
    return s / n;
}

int main(void)
{
    double notes[MAX_NOTES];
    int n = lire_notes(notes);
    if (n == 0) {
        printf("aucune note\n");
        return 1;
    }
    /* Starting from a real grade keeps both extremes right whatever the sign of the values; the
       test on n ensures notes[0] was read. */
    double mini = notes[0], maxi = notes[0];
    int recus = 0;
    for (int i = 0; i < n; i++) {
        if (notes[i] < mini) mini = notes[i];
        if (notes[i] > maxi) maxi = notes[i];
        if (notes[i] >= 10) recus++;
    }
    printf("moyenne : %.2f\nmin : %.2f\nmax : %.2f\nrecus : %d\n", moyenne(notes, n), mini, maxi, recus);
    return 0;
}
