/*
 * Bouchon de la bibliothèque du cours, écrit pour les vérifications de comportement.
 *
 * Chaque get_* affiche l'invite (format printf) sur la sortie standard, lit une ligne
 * entière sur l'entrée standard (fin de ligne "\n", "\r\n" ou "\r") et redemande tant que
 * la ligne n'est pas une valeur valide du type voulu. En fin d'entrée : NULL pour
 * get_string, sinon la valeur sentinelle du type (CHAR_MAX, INT_MAX, LONG_MAX, ...).
 *
 * La sortie standard n'a pas de tampon (comme avec la bibliothèque du cours), et time()
 * rend une date fixe pour que les programmes qui appellent srand(time(NULL)) soient
 * reproductibles.
 */
#include <ctype.h>
#include <errno.h>
#include <float.h>
#include <limits.h>
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "cs50.h"

#define DATE_FIXE ((time_t) 1700000000)

time_t time(time_t *t)
{
    if (t != NULL)
    {
        *t = DATE_FIXE;
    }
    return DATE_FIXE;
}

__attribute__((constructor)) static void bouchon_depart(void)
{
    setvbuf(stdout, NULL, _IONBF, 0);
}

/* Lit une ligne sans sa fin ; NULL si l'entrée est finie avant tout caractère. */
static char *lire_ligne(void)
{
    size_t taille = 0, capacite = 64;
    char *ligne = malloc(capacite);
    if (ligne == NULL)
    {
        return NULL;
    }
    int c;
    while ((c = fgetc(stdin)) != EOF && c != '\n' && c != '\r')
    {
        if (taille + 1 >= capacite)
        {
            capacite *= 2;
            char *plus = realloc(ligne, capacite);
            if (plus == NULL)
            {
                free(ligne);
                return NULL;
            }
            ligne = plus;
        }
        ligne[taille++] = (char) c;
    }
    if (c == EOF && taille == 0)
    {
        free(ligne);
        return NULL;
    }
    if (c == '\r')
    {
        int suivant = fgetc(stdin);
        if (suivant != '\n' && suivant != EOF)
        {
            ungetc(suivant, stdin);
        }
    }
    ligne[taille] = '\0';
    return ligne;
}

static char *invite_et_ligne(const char *format, va_list args)
{
    if (format != NULL)
    {
        vprintf(format, args);
    }
    return lire_ligne();
}

string get_string(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    char *ligne = invite_et_ligne(format, args);
    va_end(args);
    return ligne;
}

/* Une ligne convient aux nombres si elle n'est pas vide et ne commence pas par un blanc. */
static int debut_numerique(const char *ligne)
{
    return ligne[0] != '\0' && !isspace((unsigned char) ligne[0]);
}

char get_char(const char *format, ...)
{
    for (;;)
    {
        va_list args;
        va_start(args, format);
        char *ligne = invite_et_ligne(format, args);
        va_end(args);
        if (ligne == NULL)
        {
            return CHAR_MAX;
        }
        char c, d;
        int lus = sscanf(ligne, "%c%c", &c, &d);
        free(ligne);
        if (lus == 1)
        {
            return c;
        }
    }
}

long long get_long_long(const char *format, ...)
{
    for (;;)
    {
        va_list args;
        va_start(args, format);
        char *ligne = invite_et_ligne(format, args);
        va_end(args);
        if (ligne == NULL)
        {
            return LLONG_MAX;
        }
        if (debut_numerique(ligne))
        {
            char *fin;
            errno = 0;
            long long n = strtoll(ligne, &fin, 10);
            if (errno == 0 && *fin == '\0' && n < LLONG_MAX)
            {
                free(ligne);
                return n;
            }
        }
        free(ligne);
    }
}

long get_long(const char *format, ...)
{
    for (;;)
    {
        va_list args;
        va_start(args, format);
        char *ligne = invite_et_ligne(format, args);
        va_end(args);
        if (ligne == NULL)
        {
            return LONG_MAX;
        }
        if (debut_numerique(ligne))
        {
            char *fin;
            errno = 0;
            long n = strtol(ligne, &fin, 10);
            if (errno == 0 && *fin == '\0' && n < LONG_MAX)
            {
                free(ligne);
                return n;
            }
        }
        free(ligne);
    }
}

int get_int(const char *format, ...)
{
    for (;;)
    {
        va_list args;
        va_start(args, format);
        char *ligne = invite_et_ligne(format, args);
        va_end(args);
        if (ligne == NULL)
        {
            return INT_MAX;
        }
        if (debut_numerique(ligne))
        {
            char *fin;
            errno = 0;
            long n = strtol(ligne, &fin, 10);
            if (errno == 0 && *fin == '\0' && n >= INT_MIN && n < INT_MAX)
            {
                free(ligne);
                return (int) n;
            }
        }
        free(ligne);
    }
}

/* Les réels refusent l'hexadécimal, les exposants et les infinis, comme le cours. */
static int reel_accepte(const char *ligne, const char *fin)
{
    return *fin == '\0' && strcspn(ligne, "XxEePp") == strlen(ligne);
}

double get_double(const char *format, ...)
{
    for (;;)
    {
        va_list args;
        va_start(args, format);
        char *ligne = invite_et_ligne(format, args);
        va_end(args);
        if (ligne == NULL)
        {
            return DBL_MAX;
        }
        if (debut_numerique(ligne))
        {
            char *fin;
            errno = 0;
            double d = strtod(ligne, &fin);
            if (errno == 0 && reel_accepte(ligne, fin) && isfinite(d) && d < DBL_MAX)
            {
                free(ligne);
                return d;
            }
        }
        free(ligne);
    }
}

float get_float(const char *format, ...)
{
    for (;;)
    {
        va_list args;
        va_start(args, format);
        char *ligne = invite_et_ligne(format, args);
        va_end(args);
        if (ligne == NULL)
        {
            return FLT_MAX;
        }
        if (debut_numerique(ligne))
        {
            char *fin;
            errno = 0;
            float f = strtof(ligne, &fin);
            if (errno == 0 && reel_accepte(ligne, fin) && isfinite(f) && f < FLT_MAX)
            {
                free(ligne);
                return f;
            }
        }
        free(ligne);
    }
}
