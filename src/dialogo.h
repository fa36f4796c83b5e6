// The whole run of the program, from the first prompt to the exit status.
#ifndef STUDENTE_DIALOGO_H
#define STUDENTE_DIALOGO_H

#include <streambuf>

// Asks for the student on standard output, reading the answers from
// `risposte`, and prints the report. Returns the exit status: 0 once the
// report has been written, 1 after one line on standard error saying why not.
// Where `risposte` can seek, a run that read its height leaves it just past
// the height before writing the report; any other run leaves it where it
// found it. With `ctrl_z`, a Ctrl-Z byte ends the input (see lettore). With
// `sigpipe`, output into a closed pipe ends the process by SIGPIPE (which
// the caller has set to be ignored until then) instead of a line.
int dialogo(std::streambuf& risposte, bool ctrl_z, bool sigpipe = false);

#endif
