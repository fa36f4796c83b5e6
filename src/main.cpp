#include "dialogo.h"

#include <iostream>

int main() {
    // The answers are read in bulk from the buffer of standard input, which
    // the standard streams keep only when not synchronised with C's stdio.
    std::ios::sync_with_stdio(false);
#ifdef _WIN32
    // Standard input is in text mode there, which drops the CR of each CR LF:
    // how far the file lies beyond the height cannot be told from what was
    // read, so it is left where reading stopped.
    constexpr bool riposiziona = false;
#else
    constexpr bool riposiziona = true;
#endif
    return dialogo(*std::cin.rdbuf(), riposiziona);
}
