/* Counts n down to 0, returning a negative n unchanged; zero returns 0. */
int decompte(int n)
{
    while (n > 0)
    {
        n = n - 1;
    }
    return n;
}

int zero(void)
{
    if (1)
        return 0;
    return 1;
}
