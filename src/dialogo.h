// The whole run of the program, from the first prompt to the exit status.
#ifndef STUDENTE_DIALOGO_H
#define STUDENTE_DIALOGO_H

#include <streambuf>

// Asks for the student on standard output, reading the answers from
// `risposte`, and prints the report. Returns the exit status: 0 once the
// report has been written, 1 after one line on standard error saying why not.
// Unless a read failed or memory ran out, leaves `risposte`, where it can
// seek, just past the last word read, for whoever reads it next. With
// `ctrl_z`, a Ctrl-Z byte ends the input (see lettore).
int dialogo(std::streambuf& risposte, bool ctrl_z);

#endif
