/* Entête minimale pour vérifier la syntaxe. */
#include "bmp.h"
/* The dimensions precede image in the parameter list because its row type, an array of width
   pixels, refers to them. */
void grayscale(int height, int width, RGBTRIPLE image[height][width]);
void sepia(int height, int width, RGBTRIPLE image[height][width]);
void reflect(int height, int width, RGBTRIPLE image[height][width]);
void blur(int height, int width, RGBTRIPLE image[height][width]);
void edges(int height, int width, RGBTRIPLE image[height][width]);
