#include "dialogo.h"

#include <csignal>
#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main() {
#ifdef SIGXFSZ
    // A file size limit is a write error like any other, with its line.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef _WIN32
    // Text mode would drop the CR of each CR LF, and with it any way to tell
    // where in a file the last word ended. Read as bytes, a CR is just a
    // blank, and Ctrl-Z still ends the input as text mode ended it.
    _setmode(_fileno(stdin), _O_BINARY);
    constexpr bool ctrl_z = true;
#else
    constexpr bool ctrl_z = false;
#endif
    // The answers are read in bulk from the buffer of standard input, which
    // the standard streams keep only when not synchronised with C's stdio.
    std::ios::sync_with_stdio(false);
    return dialogo(*std::cin.rdbuf(), ctrl_z);
}
