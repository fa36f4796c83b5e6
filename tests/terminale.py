#!/usr/bin/env python3
"""Runs the program on a pseudo-terminal and types as a person would: each
answer once its prompt is on the screen, with the terminal's erase key and
its end-of-input key (Ctrl-D). Checks the whole screen byte for byte, that
the program ends by itself with the terminal still open, and its status.

usage: terminale.py [--only CASE] GRADE GRADE GRADE PROGRAM [ARGUMENT...]
A failed case's FAIL line is followed by the command that runs it alone,
pasted from the project root, and named again before the count. Status 0
when every case passed, 2 for a usage error (a name no case has), else 1.
"""
import os
import pty
import select
import signal
import sys
import termios
import time

from incollabile import incollabile

ATTESA = 60  # seconds; emulators and valgrind are slow to start

argomenti = sys.argv[1:]
solo = None
if argomenti[:1] == ["--only"]:
    solo, argomenti = argomenti[1], argomenti[2:]
voti = argomenti[0:3]
programma = argomenti[3:]
if not programma:
    print("usage: terminale.py [--only CASE] GRADE GRADE GRADE PROGRAM [ARGUMENT...]", file=sys.stderr)
    sys.exit(2)
P = [b"inserisci nome person \r\n", b"inserisci eta person \r\n", b"inserisci altezza person \r\n"]


def rapporto(nome, eta, altezza):
    righe = [nome, eta, altezza, "lo studente %s  di eta %s  e di altezza %s ha preso un voto di %s" %
             (nome, eta, altezza, voti[0]), voti[1], voti[2]]
    return "".join(r + "\r\n" for r in righe).encode()


def errore(messaggio):
    return b"studente: " + messaggio.encode() + b"\r\n"


def esegui(passi):
    """Types each step's keys once the screen ends with its text. Returns the
    screen, the status, and what went wrong, if anything."""
    pid, fd = pty.fork()
    if pid == 0:
        try:
            os.execvp(programma[0], programma)
        finally:
            os._exit(127)
    chiavi = termios.tcgetattr(fd)[6]
    tasti = {"ERASE": chiavi[termios.VERASE], "EOF": chiavi[termios.VEOF]}
    schermo = b""
    problema = None
    aperto = True

    def leggi(fino):
        nonlocal schermo, aperto
        scadenza = time.monotonic() + ATTESA
        while aperto and not fino(schermo) and time.monotonic() < scadenza:
            if select.select([fd], [], [], 0.1)[0]:
                try:
                    dati = os.read(fd, 4096)
                except OSError:  # the program has gone and the terminal with it
                    dati = b""
                schermo += dati
                aperto = bool(dati)
        return fino(schermo)

    for testo, digitato in passi:
        if not leggi(lambda s: s.endswith(testo)):
            problema = "the screen never ended with %r" % testo
            break
        for parte in digitato:
            os.write(fd, tasti.get(parte, parte) if isinstance(parte, str) else parte)
    if problema is None:
        leggi(lambda s: False)
        if aperto:
            problema = "still running after %d s" % ATTESA
    if problema is not None:
        os.kill(pid, signal.SIGKILL)
    _, stato = os.waitpid(pid, 0)
    os.close(fd)
    return schermo, os.waitstatus_to_exitcode(stato), problema


casi = [
    ("one answer per line",
     [(P[0], [b"Zeta\n"]), (P[1], [b"20\n"]), (P[2], [b"1.65\n"])],
     P[0] + b"Zeta\r\n" + P[1] + b"20\r\n" + P[2] + b"1.65\r\n" + rapporto("Zeta", "20", "1.65"), 0),
    ("erase key",
     [(P[0], [b"Zetx", "ERASE", b"a\n"]), (P[1], [b"20\n"]), (P[2], [b"1,", "ERASE", b".65\n"])],
     P[0] + b"Zetx\b \ba\r\n" + P[1] + b"20\r\n" + P[2] + b"1,\b \b.65\r\n" + rapporto("Zeta", "20", "1.65"), 0),
    ("Ctrl-D at the name", [(P[0], ["EOF"])], P[0] + errore("nome mancante (input terminato)"), 1),
    ("Ctrl-D at the age", [(P[0], [b"Zeta\n"]), (P[1], ["EOF"])],
     P[0] + b"Zeta\r\n" + P[1] + errore("eta mancante (input terminato)"), 1),
    ("Ctrl-D at the height", [(P[0], [b"Zeta\n"]), (P[1], [b"20\n"]), (P[2], ["EOF"])],
     P[0] + b"Zeta\r\n" + P[1] + b"20\r\n" + P[2] + errore("altezza mancante (input terminato)"), 1),
    # After part of a word, Ctrl-D hands over what was typed and the word
    # goes on; a second Ctrl-D ends it and the input, and nothing after that
    # may wait for more.
    ("Ctrl-D inside a word", [(P[0], [b"Ze", "EOF", b"ta\n"]), (P[1], [b"20\n"]), (P[2], [b"1.65\n"])],
     P[0] + b"Zeta\r\n" + P[1] + b"20\r\n" + P[2] + b"1.65\r\n" + rapporto("Zeta", "20", "1.65"), 0),
    ("part of a word, then Ctrl-D twice", [(P[0], [b"Zeta"]), (b"Zeta", ["EOF"]), (b"Zeta", ["EOF"])],
     P[0] + b"Zeta" + P[1] + errore("eta mancante (input terminato)"), 1),
]

if solo is not None:
    scelti = [c for c in casi if c[0] == solo]
    if not scelti:
        print("terminale.py: no case of terminale is called %r; its cases:" % solo, file=sys.stderr)
        print("".join("  %s\n" % c[0] for c in casi), end="", file=sys.stderr)
        sys.exit(2)
    casi = scelti


passati, falliti = 0, []
for nome, passi, atteso, stato_atteso in casi:
    schermo, stato, problema = esegui(passi)
    problemi = [problema] if problema else []
    if schermo != atteso:
        problemi.append("screen was %r, expected %r" % (schermo, atteso))
    if stato != stato_atteso:
        problemi.append("status %d, expected %d" % (stato, stato_atteso))
    if problemi:
        falliti.append(nome)
        print("FAIL %s: %s" % (nome, "; ".join(problemi)))
        print("  again: %s" % incollabile(["python3", os.path.abspath(__file__), "--only", nome] + argomenti))
    else:
        passati += 1
for nome in falliti:
    print("failed: %s" % nome)
print("terminale: %d passed, %d failed" % (passati, len(falliti)))
sys.exit(1 if falliti or not passati else 0)
