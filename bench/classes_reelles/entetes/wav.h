/* Entête minimale pour vérifier la syntaxe. */
#include <stdint.h>
typedef uint8_t BYTE;
