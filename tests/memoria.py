#!/usr/bin/env python3
"""Peak resident memory of the program on a name of 64 MiB, read from a file
and through a pipe: it must stay within 1.25 times the name, so a long name is
never held twice over, and reach the name at least, or nothing was measured.
Memory, unlike time, comes out the same on every run.

usage: memoria.py [--skip REASON] PROGRAM [ARGUMENT...]
  --skip REASON  this build cannot measure the program alone (sanitizers,
                 valgrind, an emulator): say why and exit 77, which ctest
                 reports as skipped
"""
import os
import subprocess
import sys
import tempfile

MIB = 1 << 20
NOME = 64 * MIB
LIMITE = 1.25

if sys.argv[1:2] == ["--skip"]:
    print("SKIP: peak memory not measured: %s" % sys.argv[2])
    sys.exit(77)
programma = sys.argv[1:]


def scrivi_ingresso(f):
    # In pieces: the kernel counts this process's own peak in the child's,
    # as it was when the child started.
    pezzo = b"n" * MIB
    for _ in range(NOME // MIB):
        f.write(pezzo)
    f.write(b" 20 1.65\n")


def esegui(da_file):
    """Status and peak resident bytes of the program alone, its standard
    input a file or a pipe fed from here, its output thrown away."""
    with tempfile.TemporaryFile() as f, tempfile.TemporaryFile() as errori:
        if da_file:
            scrivi_ingresso(f)
            f.seek(0)
        p = subprocess.Popen(programma, stdin=f if da_file else subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=errori)
        if not da_file:
            try:
                scrivi_ingresso(p.stdin)
                p.stdin.close()
            except BrokenPipeError:
                pass
        # wait4 measures this one process, not the tests around it.
        _, stato, uso = os.wait4(p.pid, 0)
        p.returncode = os.waitstatus_to_exitcode(stato)
        errori.seek(0)
        return p.returncode, uso.ru_maxrss * 1024, errori.read()


passati = falliti = 0
for nome, da_file in (("from a file", True), ("through a pipe", False)):
    stato, picco, errori = esegui(da_file)
    rapporto = picco / NOME
    print("%s: peak resident %.1f MiB for a name of %d MiB, %.3fx (limit %.2fx)"
          % (nome, picco / MIB, NOME // MIB, rapporto, LIMITE))
    problemi = []
    if rapporto > LIMITE:
        problemi.append("peak over the limit")
    if rapporto < 1:
        problemi.append("peak below the name, which the program must hold: not measured")
    if stato != 0 or errori:
        problemi.append("status %d, standard error %r" % (stato, errori[:300]))
    if problemi:
        falliti += 1
        print("FAIL %s: %s" % (nome, "; ".join(problemi)))
    else:
        passati += 1
print("memoria: %d passed, %d failed" % (passati, falliti))
sys.exit(1 if falliti else 0)
