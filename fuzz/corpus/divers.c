/* Small sample mixing a continued macro, escaped quotes, switch and goto. */
#define CARRE(x) ((x) * (x)) \
  /* suite */
char *s = "a \" { } \\"; char c = '\'';
int f(int a) { switch (a) { case 1: return CARRE(a); default: break; } lab: goto lab; }
