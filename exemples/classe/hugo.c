/*
 * Reads grades, sorts them into 21 whole-number cases, then derives the range, the passing count
 * and the printed histogram from those cases; the mean uses the exact grades.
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
    int histogramme[21] = {0};
    double somme = 0;
    for (int i = 0; i < n; i++) {
        /* The cast drops the fraction, so 9.75 lands in case 9 and is not counted from case 10 up. */
        int k = (int)notes[i];
        if (k < 0) k = 0;
        if (k > 20) k = 20;
        histogramme[k]++;
        somme += notes[i];
    }
    /* Both scans stop because n >= 1 leaves a non-empty case. */
    int mini = 0, maxi = 20, recus = 0;
    while (histogramme[mini] == 0) mini++;
    while (histogramme[maxi] == 0) maxi--;
    for (int k = 10; k <= 20; k++) recus += histogramme[k];
    printf("moyenne %.2f, notes entre %d et %d, %d reçus\n", somme / n, mini, maxi, recus);
    for (int k = 0; k <= 20; k++) {
        if (histogramme[k]) printf("%2d : %d\n", k, histogramme[k]);
    }
    return 0;
}
