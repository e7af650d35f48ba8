/* Two small functions: a do-while loop, and an else without braces. */
€void f() { do { x = 1; } while (x); }
int g() { if (a) {} else b = 2; }
