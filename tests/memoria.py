#!/usr/bin/env python3
"""Peak resident memory of the program on a long name, on each of the ways
the reader takes memory for it: from a file (room for what the file holds),
through a pipe (blocks, then room for anything once past the first), through
a pipe with a name far past that point, and through a pipe where a limit on
address space refuses the large room (blocks joined once). Each must stay
within 1.25 times the name, so a long name is never held twice over, and
reach the name at least, or nothing was measured. Memory, unlike time,
comes out the same on every run.

usage: memoria.py [--skip REASON] [--only CASE] PROGRAM [ARGUMENT...]
  --skip REASON  this build cannot measure the program alone (sanitizers,
                 valgrind, an emulator): say why and exit 77, which ctest
                 reports as skipped
  --only CASE    run only the case of that name; a name no case has is a
                 usage error, status 2
A failed case's FAIL line is followed by the command that runs it alone,
pasted from the project root, and named again before the count.
"""
import os
import resource
import subprocess
import sys
import tempfile

from incollabile import incollabile

MIB = 1 << 20
LIMITE = 1.25

# Name, length of the name, from a file (or through a pipe), and the limit
# on address space (or none).
CASI = [
    ("64 MiB from a file", 64 * MIB, True, None),
    ("64 MiB through a pipe", 64 * MIB, False, None),
    ("256 MiB through a pipe", 256 * MIB, False, None),
    ("64 MiB through a pipe, address space 512 MiB", 64 * MIB, False, 512 * MIB),
]

argomenti = sys.argv[1:]
if argomenti[:1] == ["--skip"]:
    print("SKIP: peak memory not measured: %s" % argomenti[1])
    sys.exit(77)
solo = None
if argomenti[:1] == ["--only"]:
    solo, argomenti = argomenti[1], argomenti[2:]
    CASI = [c for c in CASI if c[0] == solo]
    if not CASI:
        print("memoria.py: no case is called %r" % solo, file=sys.stderr)
        sys.exit(2)
programma = argomenti
if not programma:
    print("usage: memoria.py [--skip REASON] [--only CASE] PROGRAM [ARGUMENT...]", file=sys.stderr)
    sys.exit(2)


def scrivi_ingresso(f, nome):
    # In pieces: the kernel counts this process's own peak in the child's,
    # as it was when the child started.
    pezzo = b"n" * MIB
    for _ in range(nome // MIB):
        f.write(pezzo)
    f.write(b" 20 1.65\n")


def esegui(nome, da_file, spazio):
    """Status and peak resident bytes of the program alone, its standard
    input a file or a pipe fed from here, its output thrown away."""

    def limita():
        if spazio is not None:
            resource.setrlimit(resource.RLIMIT_AS, (spazio, spazio))

    with tempfile.TemporaryFile() as f, tempfile.TemporaryFile() as errori:
        if da_file:
            scrivi_ingresso(f, nome)
            f.seek(0)
        p = subprocess.Popen(programma, stdin=f if da_file else subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=errori, preexec_fn=limita)
        if not da_file:
            try:
                scrivi_ingresso(p.stdin, nome)
                p.stdin.close()
            except BrokenPipeError:
                pass
        # wait4 measures this one process, not the tests around it.
        _, stato, uso = os.wait4(p.pid, 0)
        p.returncode = os.waitstatus_to_exitcode(stato)
        errori.seek(0)
        return p.returncode, uso.ru_maxrss * 1024, errori.read()


passati, falliti = 0, []
for caso, nome, da_file, spazio in CASI:
    stato, picco, errori = esegui(nome, da_file, spazio)
    rapporto = picco / nome
    print("%s: peak resident %.1f MiB, %.3fx the name (limit %.2fx)" % (caso, picco / MIB, rapporto, LIMITE))
    problemi = []
    if rapporto > LIMITE:
        problemi.append("peak over the limit")
    if rapporto < 1:
        problemi.append("peak below the name, which the program must hold: not measured")
    if stato != 0 or errori:
        problemi.append("status %d, standard error %r" % (stato, errori[:300]))
    if problemi:
        falliti.append(caso)
        print("FAIL %s: %s" % (caso, "; ".join(problemi)))
        print("  again: %s" % incollabile(["python3", os.path.abspath(__file__), "--only", caso] + programma))
    else:
        passati += 1
for caso in falliti:
    print("failed: %s" % caso)
print("memoria: %d passed, %d failed" % (passati, len(falliti)))
sys.exit(1 if falliti or not passati else 0)
