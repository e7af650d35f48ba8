/* TP 5 : statistiques d'une liste de notes. Complétez les fonctions marquées A FAIRE. */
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

/* A FAIRE : moyenne, plus petite et plus grande note, nombre de notes au-dessus de 10. */

int main(void)
{
    double notes[MAX_NOTES];
    int n = lire_notes(notes);
    if (n == 0) {
        printf("aucune note\n");
        return 1;
    }
    /* A FAIRE : afficher les statistiques. */
    return 0;
}
