/*
 * Reads grades and counts them by whole part in 21 cases, from which it takes the range, passing
 * count and histogram; only the mean keeps the decimals.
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
    double total = 0;
    int compte[21] = {0};
    for (int i = 0; i < n; ++i) {
        total += notes[i];
        int case_note = (int)notes[i];
        /* Clamping keeps the index inside compte: 21.5 goes to case 20, -3 to case 0. */
        if (case_note > 20) case_note = 20;
        if (case_note < 0) case_note = 0;
        compte[case_note]++;
    }
    int bas = 0, haut = 20, admis = 0;
    while (compte[bas] == 0) bas++;
    while (compte[haut] == 0) haut--;
    /* Truncation keeps 9.99 in case 9, so this sum counts only grades of at least 10. */
    for (int c = 10; c <= 20; c++) admis += compte[c];
    printf("moyenne %.2f, notes entre %d et %d, %d reçus\n", total / n, bas, haut, admis);
    for (int c = 0; c <= 20; c++)
        if (compte[c]) printf("%2d : %d\n", c, compte[c]);
    return 0;
}
