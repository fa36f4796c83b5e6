#!/usr/bin/env python3
"""Holds the documents to the program: runs each session that README and the
manual page show (a block whose first line is "$ COMMAND") and each error
line of the manual page's DIAGNOSTICS, and compares what the program writes
with the document byte for byte. A difference names the document and the
line. The texts come from the documents themselves, so a changed line of
the program fails here until every document that quotes it follows.

In a session, a line right after a prompt is what the user typed, unless
the command feeds the program itself (a pipe or a redirection); the rest is
what the program wrote, standard error where a terminal shows it.

usage: documenti.py [--no-memory-limit] SOURCES PROGRAM
Ends on "documenti: N passed, M failed, K skipped".
"""
import errno
import os
import re
import resource
import subprocess
import sys
import tempfile

ATTESA = 120  # seconds for one run; valgrind and sanitizers are slow
PROMPT = re.compile(r"inserisci (nome|eta|altezza) person $")

argomenti = sys.argv[1:]
limite_memoria = "--no-memory-limit" not in argomenti
argomenti = [a for a in argomenti if a != "--no-memory-limit"]
sorgenti, programma = argomenti
passati = falliti = saltati = 0


def esito(caso, problema):
    """A case passed, or failed with a problem that names where."""
    global passati, falliti
    if problema:
        falliti += 1
        print("FAIL %s (%s)" % (problema, caso))
    else:
        passati += 1


def saltato(dove, perche):
    global saltati
    saltati += 1
    print("SKIP %s: %s" % (dove, perche))


def blocchi_readme(testo):
    """README's fenced blocks: (number of the block's first line, its lines)."""
    blocchi, dentro = [], None
    for n, riga in enumerate(testo.split("\n"), 1):
        if riga.startswith("```"):
            if dentro is None:
                dentro = (n + 1, [])
            else:
                blocchi.append(dentro)
                dentro = None
        elif dentro is not None:
            dentro[1].append(riga)
    return blocchi


# The escapes the manual page uses in its examples, and what they print.
ESCAPE = {r"\-": "-", r"\(aq": "'", r"\(dq": '"', r"\e": "\\", r"\&": ""}


def testo_roff(riga, dove):
    def sostituisci(m):
        if m.group(0) not in ESCAPE:
            raise ValueError("%s: an escape this script does not know: %s" % (dove, m.group(0)))
        return ESCAPE[m.group(0)]

    return re.sub(r"\\\(..|\\.", sostituisci, riga)


def blocchi_manuale(testo):
    """The manual page's .EX blocks, each with its section: (section, number
    of the block's first line, its lines as printed)."""
    blocchi, sezione, dentro = [], None, None
    for n, riga in enumerate(testo.split("\n"), 1):
        if riga.startswith(".SH "):
            sezione = riga[4:].strip('"')
        elif riga == ".EX":
            dentro = (sezione, n + 1, [])
        elif riga == ".EE":
            blocchi.append(dentro)
            dentro = None
        elif dentro is not None:
            dentro[2].append(testo_roff(riga, "studente.1:%d" % n))
    return blocchi


def confronta(documento, righe, scritto):
    """Where the lines of a document, (number, text) each, and what the
    program wrote part: the first line that differs, as both have it."""
    fatte = scritto.splitlines(keepends=True)
    for i, (numero, riga) in enumerate(righe):
        attesa = (riga + "\n").encode()
        fatta = fatte[i] if i < len(fatte) else b""
        if fatta != attesa:
            return "%s:%d says %r, the program wrote %r" % (documento, numero, attesa, fatta)
    if len(fatte) > len(righe):
        return "%s:%d: the program wrote more after it: %r" % (documento, righe[-1][0], fatte[len(righe)])
    return None


def sessione(documento, prima, righe, cartella):
    """A block that starts with "$ COMMAND", its first line at `prima`: the
    command run by bash in `cartella`, whose `build/studente`, and whose
    PATH's `studente`, is the program."""
    comando = righe[0][2:]
    da_se = "|" in comando or "<" in comando
    digitate, mostrate = [], []
    for numero, (sopra, riga) in enumerate(zip(righe, righe[1:]), prima + 1):
        if not da_se and PROMPT.match(sopra):
            digitate.append(riga)
        else:
            mostrate.append((numero, riga))
    ambiente = dict(os.environ, PATH=os.path.join(cartella, "build") + os.pathsep + os.environ["PATH"])
    r = subprocess.run(["bash", "-c", comando], input="".join(r + "\n" for r in digitate).encode(),
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, cwd=cartella, env=ambiente,
                       timeout=ATTESA)
    problema = confronta(documento, mostrate, r.stdout)
    voluto = 1 if any(riga.startswith("studente: ") for _, riga in mostrate) else 0
    if problema is None and r.returncode != voluto:
        problema = "%s:%d: status %d, expected %d" % (documento, prima, r.returncode, voluto)
    esito("the session at %s:%d, $ %s" % (documento, prima, comando), problema)


# How the program is made to write each error line of DIAGNOSTICS: its
# input, where its standard input and output are, and a limit on its
# address space. A line that none of these makes fails, so that a new line
# comes with a way to see it.
MANCANTE = {"nome": b"", "eta": b"Zeta\n", "altezza": b"Zeta 20\n"}
LETTURA = {os.strerror(errno.EISDIR): "/"}
SCRITTURA = {os.strerror(errno.ENOSPC): "/dev/full"}


def come_farla(testo, cartella):
    """(input, standard input, standard output, limit) for an error line, or
    None where nothing known here makes it."""
    m = re.fullmatch(r"(nome|eta|altezza) mancante \(input terminato\)", testo)
    if m:
        return MANCANTE[m.group(1)], None, None, None
    m = re.fullmatch(r'(eta|altezza) (?:non valida|fuori intervallo): "([^"\\]*)": .*', testo)
    if m:
        formato = "Zeta %s 1.65\n" if m.group(1) == "eta" else "Zeta 20 %s\n"
        return (formato % m.group(2)).encode(), None, None, None
    motivo = testo.split(": ", 1)[-1]
    if testo.startswith("errore di lettura dall'input standard: ") and motivo in LETTURA:
        return b"", LETTURA[motivo], None, None
    if testo.startswith("errore di scrittura sull'output standard: ") and motivo in SCRITTURA:
        return b"Zeta 20 1.65\n", None, SCRITTURA[motivo], None
    if testo == "memoria esaurita":
        # A name of 256 MiB, NUL bytes from a sparse file, in 128 MiB.
        nome = os.path.join(cartella, "nome_enorme")
        with open(nome, "wb") as f:
            f.truncate(256 << 20)
        return b"", nome, None, 128 << 20
    return None


def diagnostica(numero, riga, cartella):
    dove = "studente.1:%d" % numero
    testo = riga[len("studente: "):]
    if testo == "errore imprevisto":
        return  # a fault in the program itself, which no input leads to
    if testo == "memoria esaurita" and not limite_memoria:
        return saltato(dove, "the program's address space cannot be limited in this build")
    modo = come_farla(testo, cartella) if riga.startswith("studente: ") else None
    if modo is None:
        return esito("DIAGNOSTICS", "%s: no way known here to make the program write %r" % (dove, riga))
    ingresso, entrata, uscita, limite = modo

    def limita():
        if limite:
            resource.setrlimit(resource.RLIMIT_AS, (limite, limite))

    dentro = {"stdin": os.open(entrata, os.O_RDONLY)} if entrata else {"input": ingresso}
    with open(uscita or os.devnull, "wb") as fuori:
        r = subprocess.run([programma], stdout=fuori, stderr=subprocess.PIPE, timeout=ATTESA,
                           preexec_fn=limita, **dentro)
    if entrata:
        os.close(dentro["stdin"])
    problema = confronta("studente.1", [(numero, riga)], r.stderr)
    if problema is None and r.returncode != 1:
        problema = "%s: status %d, expected 1" % (dove, r.returncode)
    esito("DIAGNOSTICS", problema)


with tempfile.TemporaryDirectory() as cartella:
    os.mkdir(os.path.join(cartella, "build"))
    os.symlink(os.path.abspath(programma), os.path.join(cartella, "build", "studente"))
    with open(os.path.join(sorgenti, "README.md"), encoding="utf-8") as f:
        for prima, righe in blocchi_readme(f.read()):
            if righe and righe[0].startswith("$ "):
                sessione("README.md", prima, righe, cartella)
    with open(os.path.join(sorgenti, "studente.1"), encoding="utf-8") as f:
        for sezione, prima, righe in blocchi_manuale(f.read()):
            if sezione == "DIAGNOSTICS":
                for numero, riga in enumerate(righe, prima):
                    diagnostica(numero, riga, cartella)
            elif righe and righe[0].startswith("$ "):
                sessione("studente.1", prima, righe, cartella)

print("documenti: %d passed, %d failed, %d skipped" % (passati, falliti, saltati))
sys.exit(0 if falliti == 0 and passati > 0 else 1)
