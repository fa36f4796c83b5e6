// The whole run of the program, from the first prompt to the exit status.
#ifndef STUDENTE_DIALOGO_H
#define STUDENTE_DIALOGO_H

#include <streambuf>

// What dialogo returns, with `sigpipe`, for output into a closed pipe: no
// line has been written, the input is in place, and the caller ends the
// process by SIGPIPE, as the signal would have ended it.
constexpr int tubo_chiuso = -1;

// Asks for the student on standard output, reading the answers from
// `risposte`, and prints the report. Returns the exit status: 0 once the
// report has been written, 1 after one line on standard error saying why
// not, or tubo_chiuso. Where `risposte` can seek, a run that read its
// height leaves it just past the height before writing the report (and
// one that cannot put it there stops with a read error); any other run
// leaves it where it found it. With `ctrl_z`, a Ctrl-Z byte ends the input
// (see lettore).
int dialogo(std::streambuf& risposte, bool ctrl_z, bool sigpipe = false);

#endif
