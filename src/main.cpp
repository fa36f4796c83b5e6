#include "dialogo.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include "posizionale.h"

#include <optional>
#endif

namespace {

// Memory ran out before the standard streams were whole, or with none left
// even to report it the usual way: C's standard error says so, and the
// program leaves without touching the streams.
[[noreturn]] void memoria_esaurita() {
    std::fputs("studente: memoria esaurita\n", stderr);
    std::_Exit(1);
}

} // namespace

int main() {
    // Every exception is caught, so the runtime ends the program only when
    // it has no memory left to throw one.
    std::set_terminate(memoria_esaurita);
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
    try {
        std::ios::sync_with_stdio(false);
    } catch (const std::bad_alloc&) {
        // The streams are left half rebuilt.
        memoria_esaurita();
    }
#ifdef _WIN32
    // The runtime reads the file it is given by moving the file's
    // position: a run ended from outside leaves it wherever reading stood.
    std::streambuf& risposte = *std::cin.rdbuf();
#else
    // A file or a block device is read from the run's own cursor, so that
    // its offset moves only once a student has been read whole, however the
    // run ends: SIGPIPE at a prompt included, which is left to end the
    // program as it ends other tools.
    std::optional<file_posizionale> file;
    if (std::streamoff dove = file_posizionale::dove_sta(0); dove >= 0)
        file.emplace(0, dove);
    std::streambuf& risposte = file ? static_cast<std::streambuf&>(*file) : *std::cin.rdbuf();
#endif
    return dialogo(risposte, ctrl_z, [] { return std::fclose(stdout) == 0; });
}
