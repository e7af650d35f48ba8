// Exercice : ordonner des valeurs, puis trouver la plus grande
#include <stdio.h>

// Sorts in place, ascending, by swapping neighbours until a pass makes no swap. The first pass
// turns 4 1 3 5 2 into 1 3 4 2 5.
void ordonner(int *valeurs, int taille) {
  int permute = 1;
  while (permute) {
    permute = 0;  // aucune permutation pour l'instant
    for (int k = 0; k + 1 < taille; k++) {
      // Must stay strict: with >=, equal neighbours would swap on every pass and the loop would
      // never end.
      if (valeurs[k] > valeurs[k + 1]) {
        int tmp = valeurs[k];
        valeurs[k] = valeurs[k + 1];
        valeurs[k + 1] = tmp;
        permute = 1;
      }
    }
  }
}

int plus_grand(const int *valeurs, int taille) {
  // Needs at least one value.
  int res = valeurs[0];
  for (int k = 1; k < taille; k++) {
    if (valeurs[k] > res) {
      res = valeurs[k];
    }
  }
  return res;
}

int main(void) {
  int valeurs[5] = {4, 1, 3, 5, 2};
  ordonner(valeurs, 5);
  printf("le plus grand : %d\n", plus_grand(valeurs, 5));
  return 0;
}
