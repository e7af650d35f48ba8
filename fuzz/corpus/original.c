/* TP 3 : tri d'un tableau et recherche du maximum. */
#include <stdio.h>

int maximum(const int *t, int n)
{
    /* Starts from a real element, so all-negative arrays work, but n must be at least 1. */
    int m = t[0];
    for (int i = 1; i < n; i++) {
        if (t[i] > m) {
            m = t[i];
        }
    }
    return m;
}

void trier(int *t, int n)
{
    int echange = 1;
    /* The last pass only confirms the order: 4 1 3 5 2 is sorted after three passes and a fourth
       finds no swap. */
    while (echange) {
        echange = 0;
        for (int i = 0; i + 1 < n; i++) {
            if (t[i] > t[i + 1]) {
                int x = t[i];
                t[i] = t[i + 1];
                t[i + 1] = x;
                echange = 1;
            }
        }
    }
}

int main(void)
{
    int t[5] = {4, 1, 3, 5, 2};
    trier(t, 5);
    printf("max = %d\n", maximum(t, 5));
    return 0;
}
