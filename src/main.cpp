#include "dialogo.h"

#include <iostream>

int main() {
    // The answers are read in bulk from the buffer of standard input, which
    // the standard streams keep only when not synchronised with C's stdio.
    std::ios::sync_with_stdio(false);
    return dialogo(*std::cin.rdbuf());
}
