// The whole run of the program, from the first prompt to the exit status.
#ifndef STUDENTE_DIALOGO_H
#define STUDENTE_DIALOGO_H

#include <streambuf>

// Asks for the student on standard output, reading the answers from
// `risposte`, prints the report, then closes the output with `chiudi`,
// where given, which returns false, with errno set, for a close that
// failed. Returns the exit status: 0 once the report has been written and
// the output closed, 1 after one line on standard error saying why not.
// Where `risposte` can seek, a run that read its height leaves it just
// past the height before writing the report (and one that cannot put it
// there stops with a read error); any other run leaves it where it found
// it. With `ctrl_z`, a Ctrl-Z byte ends the input (see lettore).
int dialogo(std::streambuf& risposte, bool ctrl_z, bool (*chiudi)() = nullptr);

#endif
