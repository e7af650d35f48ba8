@int x = 1;
struct s { int a; };
/* {{ */ "}" # {
} } {