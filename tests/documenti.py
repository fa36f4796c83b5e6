#!/usr/bin/env python3
"""Holds the documents to the program, as doctest and cram hold theirs.

Examples: every block of README and of the manual page (outside
DIAGNOSTICS) is examples, each a "$ COMMAND" line and what it writes,
which is run and compared byte for byte; the commands of a block run in
turn in one folder, so that a file one writes the next reads. A line
right after a prompt is what the user typed, unless the command feeds the
program itself (a pipe or a redirection); the rest is what was written,
standard error where a terminal shows it. A command exits 0 unless it
shows its status (`; echo $?`).

Besides: each error line of the manual page's DIAGNOSTICS, made by a run;
the manual page's SYNOPSIS; the Windows guide's session and the error
lines its prose quotes; and the sentences that no example can show (a rule
in words, a key at a terminal, a signal, memory or the loader refused),
each held by a pattern and a check in FRASI. With --windows, the Windows
program's own ways: the guide's session with its grades, and FRASI_WINDOWS.
A difference names the document and the line.

usage: documenti.py [--no-memory-limit] [--no-skip] [--windows] SOURCES PROGRAM [ARGUMENT...]
  --no-memory-limit  skip the checks that limit the program's address space
  --no-skip          a build that can make every check: one skipped fails
  --windows          PROGRAM is the Windows program: its checks alone
Each check is named by its document and what it checks ("README.md,
examples", "studente.1, DIAGNOSTICS", "README.md, stati": a sentence by
the function that checks it). Ends on "documenti: N passed, M failed, K
skipped", after a "failed: CHECK" line for each failure and the command
that runs it all again. Status 0 when a check passed and none failed, 2
for a usage error, else 1. documenti_sbagliati.sh runs it on documents
with slips, and tests/CMakeLists.txt on wrong programs.
"""
import errno
import functools
import os
import pty
import re
import resource
import shlex
import signal
import subprocess
import sys
import tempfile
import termios

from incollabile import incollabile

ATTESA = 120  # seconds for one run; valgrind and sanitizers are slow
# A run at a terminal that has not ended after this many seconds, far more
# than a working one takes, waits for more input, as where a key ends nothing.
AL_TERMINALE = 10
# Lines of a run's output, after its three prompts: the name, the height,
# and the sentence with the first grade, the other two after it.
NOME, ALTEZZA, FRASE = 3, 5, 6
PROMPT = re.compile(r"inserisci (nome|eta|altezza) person $")
GUIDA = "rilascio/LEGGIMI-windows.txt.in"
SENZA_LIMITE = "the program's address space cannot be limited in this build"

argomenti = sys.argv[1:]
limite_memoria = "--no-memory-limit" not in argomenti
senza_salti = "--no-skip" in argomenti
windows = "--windows" in argomenti
argomenti = [a for a in argomenti if a not in ("--no-memory-limit", "--no-skip", "--windows")]
if len(argomenti) < 2 or argomenti[0].startswith("--"):
    print("usage: documenti.py [--no-memory-limit] [--no-skip] [--windows] SOURCES PROGRAM [ARGUMENT...]",
          file=sys.stderr)
    sys.exit(2)
sorgenti, programma = argomenti[0], argomenti[1:]
passati = saltati = 0
falliti = []


def esegui(comando, **opzioni):
    """subprocess.run, with a Windows program's output as a native one's:
    lines that end in LF, and an exponent of two digits at least."""
    r = subprocess.run(comando, **opzioni)
    if windows:
        for flusso in ("stdout", "stderr"):
            dati = getattr(r, flusso)
            if dati:
                setattr(r, flusso, re.sub(rb"e([+-])0(\d\d)", rb"e\1\2", dati.replace(b"\r\n", b"\n")))
    return r


def registra(caso, problema):
    """A case passed, or failed with a problem that names where."""
    global passati
    if problema:
        falliti.append(caso)
        print("FAIL %s (%s)" % (problema, caso))
    else:
        passati += 1


def saltato(caso, dove, perche):
    global saltati
    if senza_salti:
        return registra(caso, "%s: skipped in a build that must make every check: %s" % (dove, perche))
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


def confronta(documento, righe, scritto, dopo=None):
    """Where the lines of a document, (number, text) each, and what the
    program wrote part: the first line that differs, as both have it; more
    written is named at the last line, or at `dopo` where none is shown."""
    fatte = scritto.splitlines(keepends=True)
    for i, (numero, riga) in enumerate(righe):
        attesa = (riga + "\n").encode()
        fatta = fatte[i] if i < len(fatte) else b""
        if fatta != attesa:
            return "%s:%d says %r, the program wrote %r" % (documento, numero, attesa, fatta)
    if len(fatte) > len(righe):
        ultima = righe[-1][0] if righe else dopo
        return "%s:%d: the program wrote more after it: %r" % (documento, ultima, fatte[len(righe)])
    return None


def con_voti(scritto, voti):
    """What a program wrote, with the grades given in place of its own."""
    righe = scritto.split(b"\n")
    for i, riga in enumerate(righe):
        if riga.startswith(b"lo studente ") and i + 2 < len(righe):
            righe[i] = riga.rsplit(b" ", 1)[0] + b" " + voti[0].encode()
            righe[i + 1:i + 3] = [v.encode() for v in voti[1:]]
    return b"\n".join(righe)


def dividi(righe, da_riga, digitato=True):
    """An example's lines after its command, whose line is `da_riga`: those
    typed (right after a prompt, where the user types them) and those
    shown, each with its number."""
    digitate, mostrate = [], []
    for numero, (sopra, riga) in enumerate(zip(righe, righe[1:]), da_riga + 1):
        if digitato and PROMPT.match(sopra):
            digitate.append(riga)
        else:
            mostrate.append((numero, riga))
    return digitate, mostrate


def sessione_windows(testo):
    """The guide's session: its indented block whose first line is a prompt
    of cmd's that starts the program, typed at a console, each answer after
    its question. The grades are the Windows program's, compared in its
    build; a native run is compared with the guide's grades in place of its
    own."""
    righe = testo.split("\n")
    inizi = [n for n, r in enumerate(righe) if re.fullmatch(r"    \S*> studente\.exe", r)]
    if not inizi:
        return registra("%s, the session" % GUIDA, "%s: no session (a block starting '    C:\\...> studente.exe')"
                        % GUIDA)
    blocco = []
    for riga in righe[inizi[0]:]:
        if not riga.startswith("    "):
            break
        blocco.append(riga[4:])
    digitate, mostrate = dividi(blocco, inizi[0] + 1)
    r = esegui(programma, input="".join(d + "\n" for d in digitate).encode(), stdout=subprocess.PIPE,
               stderr=subprocess.STDOUT, timeout=ATTESA)
    scritto = r.stdout
    if not windows:
        frase = [n for n, (_, riga) in enumerate(mostrate) if riga.startswith("lo studente ")]
        if frase:
            n = frase[0]
            voti_detti = [mostrate[n][1].rsplit(" ", 1)[-1]] + [riga for _, riga in mostrate[n + 1:n + 3]]
            scritto = con_voti(scritto, voti_detti)
    problema = confronta(GUIDA, mostrate, scritto)
    if problema is None and r.returncode != 0:
        problema = "%s:%d: status %d, expected 0" % (GUIDA, inizi[0] + 1, r.returncode)
    registra("%s, the session" % GUIDA, problema)


def citazioni_windows(testo, inizi):
    """Each error line the guide's prose quotes, a quote wrapped across lines
    taken as one: from its first word to a semicolon, or a full stop before
    a blank, it must be the program's line for the word it quotes, or that
    line up to where its explanation starts."""
    trovate = 0
    for m in re.finditer(r'(eta|altezza) (?:non valida|fuori intervallo): "((?:[^"\\]|\\.)*)"', testo):
        trovate += 1
        fine = re.compile(r";|\.(?=\s|$)").search(testo, m.end())
        detta = testo[m.start():fine.start() if fine else len(testo)]
        riga = max(n for inizio, n in inizi if inizio <= m.start())
        parola = m.group(2).encode().decode("unicode_escape").encode("latin-1")
        ingresso = b"Zeta %s 1.65\n" if m.group(1) == "eta" else b"Zeta 20 %s\n"
        r = esegui(programma, input=ingresso % parola, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                   timeout=ATTESA)
        scritta = r.stderr.decode("latin-1").rstrip("\n")[len("studente: "):]
        registra("%s, a quoted error line" % GUIDA, None if citata(r.stderr, detta) else
                 "%s:%d quotes %r, the program wrote %r" % (GUIDA, riga, detta, scritta))
    if trovate == 0:
        registra("%s, a quoted error line" % GUIDA, "%s: no error line quoted in its prose any longer" % GUIDA)


def esempi(documento, da_riga, righe, cartella):
    """A block of examples, its first line at `da_riga`: each "$ COMMAND" line
    and the lines after it, up to the next one, which are what it writes.
    The commands run in turn, each by bash in `cartella`, whose
    `build/studente`, and whose PATH's `studente`, is the program, so that
    a file one writes the next can read. A command exits 0, unless it shows
    its status itself (`; echo $?`)."""
    inizi = [i for i, riga in enumerate(righe) if riga.startswith("$ ")]
    if not inizi or inizi[0] != 0:
        return registra("%s, examples" % documento,
                        "%s:%d: a block that is no example ($ COMMAND)" % (documento, da_riga))
    ambiente = dict(os.environ, PATH=os.path.join(cartella, "build") + os.pathsep + os.environ["PATH"])
    for i, fine in zip(inizi, inizi[1:] + [len(righe)]):
        comando, numero = righe[i][2:], da_riga + i
        caso = "%s, examples" % documento
        if "ulimit -v" in comando and not limite_memoria:
            saltato(caso, "%s:%d" % (documento, numero), SENZA_LIMITE)
            continue
        # A command that feeds the program itself leaves the user nothing to type.
        digitate, mostrate = dividi(righe[i:fine], numero, "|" not in comando and "<" not in comando)
        r = subprocess.run(["bash", "-c", comando], input="".join(d + "\n" for d in digitate).encode(),
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, cwd=cartella, env=ambiente,
                           timeout=ATTESA)
        problema = confronta(documento, mostrate, r.stdout, numero)
        if problema is None and r.returncode != 0:
            problema = "%s:%d: status %d, which the example does not show" % (documento, numero, r.returncode)
        registra(caso, problema)


def limitata(byte):
    """What makes a run's address space at most `byte` (a preexec_fn)."""
    return lambda: resource.setrlimit(resource.RLIMIT_AS, (byte, byte))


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
        # A name of 64 MiB, NUL bytes from a sparse file, in 32 MiB.
        nome = os.path.join(cartella, "nome_enorme")
        with open(nome, "wb") as f:
            f.truncate(64 << 20)
        return b"", nome, None, 32 << 20
    return None


@functools.lru_cache(maxsize=None)
def fai(ingresso, entrata, uscita, limite):
    """A run made as come_farla says, its standard error captured; made once
    for each way, as DIAGNOSTICS and the prose may ask for the same."""
    dentro = {"stdin": os.open(entrata, os.O_RDONLY)} if entrata else {"input": ingresso}
    with open(uscita or os.devnull, "wb") as fuori:
        r = esegui(programma, stdout=fuori, stderr=subprocess.PIPE, timeout=ATTESA,
                   preexec_fn=limitata(limite) if limite else None, **dentro)
    if entrata:
        os.close(dentro["stdin"])
    return r


def citata(errore, testo):
    """Whether a run's standard error is the error line that prose quotes
    as `testo`: whole, or up to its bracketed end."""
    riga = b"studente: " + testo.encode()
    return errore == riga + b"\n" or errore.startswith(riga + b" (")


def diagnostica(numero, riga, cartella):
    dove = "studente.1:%d" % numero
    testo = riga[len("studente: "):]
    if testo == "errore imprevisto":
        return  # a fault in the program itself, which no input leads to
    if testo == "memoria esaurita" and not limite_memoria:
        return saltato("studente.1, DIAGNOSTICS", dove, SENZA_LIMITE)
    modo = come_farla(testo, cartella) if riga.startswith("studente: ") else None
    if modo is None:
        return registra("studente.1, DIAGNOSTICS",
                        "%s: no way known here to make the program write %r" % (dove, riga))
    r = fai(*modo)
    problema = confronta("studente.1", [(numero, riga)], r.stderr)
    if problema is None and r.returncode != 1:
        problema = "%s: status %d, expected 1" % (dove, r.returncode)
    registra("studente.1, DIAGNOSTICS", problema)


def risposte(ingresso, argomenti=()):
    """The status and the lines of standard output of a run on `ingresso`."""
    r = esegui(programma + list(argomenti), input=ingresso.encode(), stdout=subprocess.PIPE,
               stderr=subprocess.DEVNULL, timeout=ATTESA)
    return r.returncode, r.stdout.decode("latin-1").split("\n")


def voti_del_programma():
    righe = risposte("Zeta 20 1.65\n")[1]
    return [righe[FRASE].split(" ")[-1], righe[FRASE + 1], righe[FRASE + 2]]


def voti(trovati):
    dati = voti_del_programma()
    return [] if dati == trovati else ["the grades are %s, %s and %s" % tuple(dati)]


def stampate(trovati):
    """Pairs of a height and how it is printed, the last printed form shared
    by the heights before it that have none of their own."""
    *date, stampata = trovati
    problemi = []
    for data in date:
        fatta = risposte("Zeta 20 %s\n" % data)[1][ALTEZZA]
        if fatta != stampata:
            problemi.append("the height %s is printed as %s" % (data, fatta))
    return problemi


def elenco(testo):
    """The words of a list: each in backticks, or apart by a comma and a
    blank, "and" or "or"."""
    if "`" in testo:
        return re.findall(r"`([^`]+)`", testo)
    return re.split(r",\s+|\s+and\s+|\s+or\s+", testo)


def accettate(formato):
    """Words the program takes as the answer that `formato` puts them in, and
    words it refuses there."""
    def accettate(trovati):
        buone, cattive = elenco(trovati[0]), elenco(trovati[1])
        problemi = ["%s refused" % b for b in buone if risposte(formato % b)[0] != 0]
        problemi += ["%s taken" % c for c in cattive if risposte(formato % c)[0] != 1]
        return problemi
    return accettate


def estremi(trovati):
    """The ages from the first to the second taken, and none past them; then
    the ages listed as taken, and those as refused, if given."""
    eta = accettate("Zeta %s 1.65\n")
    basso, alto = int(trovati[0]), int(trovati[1])
    problemi = eta(["%d, %d" % (basso, alto), "%d, %d" % (basso - 1, alto + 1)])
    return problemi + eta(trovati[2:]) if len(trovati) > 2 else problemi


def in_una_shell(segnale):
    """The status a shell shows for a run that `segnale` ends: SIGPIPE at
    output that no one reads; any other sent at once, since the program
    handles none (waiting for its first prompt would wait for ever on a
    wrapper that holds its output back until the end)."""
    if segnale == signal.SIGPIPE:
        lettore, scrittore = os.pipe()
        os.close(lettore)
        stato = esegui(programma, input=b"Zeta 20 1.65\n", stdout=scrittore, stderr=subprocess.DEVNULL,
                       timeout=ATTESA).returncode
        os.close(scrittore)
    else:
        p = subprocess.Popen(programma, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        p.send_signal(segnale)
        stato = p.wait(timeout=ATTESA)
        p.stdin.close()
    return 128 - stato if stato < 0 else stato


def ucciso_da(segnale):
    """The status a sentence gives, last, for a run that `segnale` ends."""
    def ucciso_da(trovati):
        stato = in_una_shell(segnale)
        return [] if int(trovati[-1]) == stato else ["%s ends it with %d" % (signal.Signals(segnale).name, stato)]
    return ucciso_da


def stati(trovati):
    """The statuses of a report written in full, of a run that stopped on a
    bad answer, and, where given, the base a shell adds to the number of
    the signal that ended a run."""
    problemi = []
    buono, cattivo = risposte("Zeta 20 1.65\n")[0], risposte("Zeta venti 1.65\n")[0]
    if buono != int(trovati[0]):
        problemi.append("a report written in full gives status %d" % buono)
    if cattivo != int(trovati[1]):
        problemi.append("a bad answer gives status %d" % cattivo)
    if len(trovati) > 2:
        rotto = in_una_shell(signal.SIGPIPE)
        if int(trovati[2]) + signal.SIGPIPE != rotto:
            problemi.append("SIGPIPE ends it with %d" % rotto)
    return problemi


def bit(trovati):
    """The ages an integer of that many bits holds taken, and none past them."""
    alto = (1 << (int(trovati[0]) - 1)) - 1
    return estremi([-alto - 1, alto])


def tra(trovati):
    """The program's grades within a range."""
    fuori = [v for v in voti_del_programma() if not (v.isdigit() and int(trovati[0]) <= int(v) <= int(trovati[1]))]
    return ["the grade %s is outside" % v for v in fuori]


def tagliata(trovati):
    """A word longer than the cut, quoted up to it and followed by the mark."""
    quanti, segno = int(trovati[0]), trovati[1]
    r = esegui(programma, input=b"Zeta %s 1.65\n" % (b"a" * (quanti + 10)), stdout=subprocess.DEVNULL,
               stderr=subprocess.PIPE, timeout=ATTESA)
    citata = b'"%s"%s:' % (b"a" * quanti, segno.encode())
    return [] if citata in r.stderr else ["a word of %d bytes is quoted as in %r" % (quanti + 10, r.stderr)]


class Saltata(Exception):
    """A check that this build cannot make, and why."""


def caricatore(trovati):
    """The status of a run that the system's loader cannot start, under a
    limit on the address space too tight for the program's libraries, and
    the loader's own line, alone."""
    if not limite_memoria:
        raise Saltata(SENZA_LIMITE)
    # Less than the C++ library alone maps, and more than the kernel needs
    # to start the loader.
    stretto = 1 << 20
    r = esegui(programma, input=b"Zeta 20 1.65\n", stdout=subprocess.PIPE, stderr=subprocess.PIPE,
               preexec_fn=limitata(stretto), timeout=ATTESA)
    problemi = [] if r.returncode == int(trovati[0]) else ["a program that cannot be loaded gives status %d"
                                                           % r.returncode]
    if r.stdout or len(r.stderr.splitlines()) != 1 or r.stderr.startswith(b"studente: "):
        problemi.append("such a run writes %r and %r" % (r.stdout, r.stderr))
    return problemi


def al_terminale(battute, a_righe=True):
    """Status, standard output and standard error of a run whose standard
    input is a terminal, where `battute` were typed. They are typed at once:
    in its usual line mode the terminal hands them over a line at a time,
    and a Ctrl-D ends a line of its own, whenever the program reads; without
    it (`a_righe` false, stty -icanon) it hands over bytes."""
    padrone, terminale = pty.openpty()
    try:
        if not a_righe:
            modi = termios.tcgetattr(terminale)
            modi[3] &= ~termios.ICANON
            termios.tcsetattr(terminale, termios.TCSANOW, modi)
        os.write(padrone, battute)
        r = esegui(programma, stdin=terminale, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                   timeout=AL_TERMINALE)
        return r.returncode, r.stdout, r.stderr
    except subprocess.TimeoutExpired:
        return None, b"", b"(no end in %d s)" % AL_TERMINALE
    finally:
        os.close(padrone)
        os.close(terminale)


def tasto(nome):
    """The byte that a key held with Ctrl sends."""
    return bytes([ord(nome[-1].upper()) ^ 0x40])


def fine_del_testo(trovati):
    """The key that, on an empty line, ends the input at a terminal: the run
    stops on the answer that is missing."""
    stato, _, errore = al_terminale(b"Zeta\n" + tasto(trovati[0]))
    voluto = b"studente: eta mancante (input terminato)\n"
    return [] if (stato, errore) == (1, voluto) else ["typed at the age, it gives status %s and %r" % (stato, errore)]


def senza_righe(trovati):
    """Without the line mode, the key is a byte of the word it is typed in."""
    stato, scritto, _ = al_terminale(b"Ze" + tasto(trovati[0]) + b"ta 20 1.65\n", a_righe=False)
    voluto = b"Ze" + tasto(trovati[0]) + b"ta"
    return [] if stato == 0 and scritto.split(b"\n")[NOME:NOME + 1] == [voluto] else [
        "Ze, %s, ta 20 1.65 gives status %s and %r" % (trovati[0], stato, scritto)]


def a_meta_parola(trovati):
    """The first key typed inside a word hands it over unended; the second
    typed right after it ends the word and the input."""
    problemi = []
    stato, scritto, _ = al_terminale(b"Ze" + tasto(trovati[0]) + b"ta 20 1.65\n")
    if stato != 0 or scritto.split(b"\n")[NOME:NOME + 1] != [b"Zeta"]:
        problemi.append("Ze, %s, ta 20 1.65 gives status %s and %r" % (trovati[0], stato, scritto))
    stato, scritto, errore = al_terminale(b"Ze" + tasto(trovati[0]) + tasto(trovati[1]))
    if stato != 1 or errore != b"studente: eta mancante (input terminato)\n":
        problemi.append("Ze, %s and %s give status %s and %r" % (trovati[0], trovati[1], stato, errore))
    return problemi


def esaurita(trovati):
    """The line of a run that memory is refused to."""
    if not limite_memoria:
        raise Saltata(SENZA_LIMITE)
    errore = fai(*come_farla("memoria esaurita", cartella)).stderr
    return [] if citata(errore, trovati[0]) else ["memory running out gives %r" % errore]


def motivi(trovati):
    """The system's reasons that end the error lines of runs whose standard
    input is a directory or closed, and whose standard output is a full
    device or a file past its size limit: each word listed among them."""
    def motivo(uscita=subprocess.DEVNULL, preparazione=None, entrata=None):
        r = esegui(programma, stdin=entrata, input=None if entrata else b"Zeta 20 1.65\n", stdout=uscita,
                   stderr=subprocess.PIPE, preexec_fn=preparazione, timeout=ATTESA)
        return r.stderr.decode("latin-1").rstrip("\n").rsplit(": ", 1)[-1]

    def oltre_il_limite():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (0, 0))

    cartella_in = os.open("/", os.O_RDONLY)
    with open("/dev/full", "wb") as piena, tempfile.TemporaryFile() as file:
        dati = {motivo(entrata=cartella_in), motivo(preparazione=lambda: os.close(0)), motivo(uscita=piena),
                motivo(uscita=file, preparazione=oltre_il_limite)}
    os.close(cartella_in)
    return ["%s is none of the reasons it gives: %s" % (m, ", ".join(sorted(dati))) for m in elenco(trovati[0])
            if m not in dati]


def cifre_e_zeri(trovati):
    """The digits, and how the smallest heights print, either sign."""
    return cifre(trovati[:1]) + stampate(["1e-50", trovati[1]]) + stampate(["-1e-50", trovati[2]])


CIFRE = {"five": 5, "six": 6, "seven": 7, "eight": 8}


def cifre(trovati):
    """A height printed with as many significant digits as the word says."""
    fatta = risposte("Zeta 20 1.234567891\n")[1][ALTEZZA]
    voluta = "%.*g" % (CIFRE.get(trovati[0], 0), 1.234567891)
    return [] if fatta == voluta else ["1.234567891 is printed as %s" % fatta]


def non_valida(trovati):
    """The words of the error line for an age that is no number, and for
    one past what an integer holds."""
    problemi = []
    for parola, detta in zip(("venti", "99999999999"), trovati):
        errore = esegui(programma, input=b"Zeta %s 1.65\n" % parola.encode(), stdout=subprocess.DEVNULL,
                        stderr=subprocess.PIPE, timeout=ATTESA).stderr
        if not errore.startswith(b"studente: eta %s: " % detta.encode()):
            problemi.append("the age %s gives %r" % (parola, errore))
    return problemi


def argomenti_ignorati(trovati):
    """A run with arguments writes what one without them writes."""
    solo, con = risposte("Zeta 20 1.65\n"), risposte("Zeta 20 1.65\n", ["--help", "-", "classe.txt"])
    return [] if con == solo and solo[0] == 0 else ["with arguments it gives status %d and %r" % con]


def fine_su_windows(trovati):
    """The key that ends the input at a Windows console, then Enter: the
    byte it puts in the input ends it, and the run stops at the answer that
    is missing."""
    errore = esegui(programma, input=b"Zeta\n" + tasto(trovati[0]) + b"\n", stdout=subprocess.DEVNULL,
                    stderr=subprocess.PIPE, timeout=ATTESA).stderr
    return [] if errore == b"studente: eta mancante (input terminato)\n" else ["typed at the age, it gives %r" % errore]


def fine_in_un_file(trovati):
    """The height the words before and after the key's byte give, the byte
    inside the height."""
    altezza = risposte("Zeta 20 %s%s%s\n" % (trovati[0], tasto(trovati[1]).decode(), trovati[2]))[1][ALTEZZA]
    return [] if altezza == trovati[3] else ["it gives the height %r" % altezza]


def senza_riga(trovati):
    """A run whose output has no reader: SIGPIPE ends it, with no line or
    with one, as the sentence says."""
    lettore, scrittore = os.pipe()
    os.close(lettore)
    r = esegui(programma, input=b"Zeta 20 1.65\n", stdout=scrittore, stderr=subprocess.PIPE, timeout=ATTESA)
    os.close(scrittore)
    problemi = [] if r.returncode == -signal.SIGPIPE else ["it ends with status %d" % r.returncode]
    if (trovati[0] == "no") != (r.stderr == b""):
        problemi.append("it writes %r" % r.stderr)
    return problemi


# The sentences that say what the program does where no example can show
# it: a rule in words, a key at a terminal, a signal, memory or the loader
# refused, the Windows program's own ways. Each is the document, the
# sentence as a pattern whose groups are the quoted parts, and the check of
# those parts, which gives what is wrong. A sentence that no longer matches
# fails too. FRASI_WINDOWS, of the Windows program's own ways, are checked
# with that program, in its build, and only there.
FRASI = [
    ("studente.1", r"every run gives the same three: (\d+), (\d+) and (\d+) with the GNU C library", voti),
    ("studente.1", r"printed with (\w+) significant digits; a height too small for a float as (\S+), or as (\S+) where"
     r" it is negative", cifre_e_zeri),
    ("README.md", r"\| (\d+) \| the report was written in full[^|]*\| \| (\d+) \| no report.*?\| (\d+) \+ N, in a shell \|"
     r" ended by signal N", stati),
    ("studente.1", r"(\d+) The report was written in full, .*? (\d+) No report, .*? a shell shows its status as (\d+)"
     r" plus the signal's number", stati),
    (GUIDA, r"The age is a whole number from (-?\d+) to (-?\d+) \((\S+), not (\S+ or \S+)\)", estremi),
    (GUIDA, r"not a comma \(([^()]*), not ([^()]*)\)", accettate("Zeta 20 %s\n")),
    (GUIDA, r"printed with (\w+) significant digits, so", cifre),
    (GUIDA, r"so (\S+) comes out as (\S+) \(or as", stampate),
    (GUIDA, r"PowerShell\) is:\s+(\d+)\s+the report was written in full\s+(\d+)\s+no report", stati),
    ("studente.1", r"within the range of a (\d+)-bit integer", bit),
    ("studente.1", r"three exam grades between (\d+) and (\d+)", tra),
    ("studente.1", r"the word is cut after (\d+) bytes, followed by (\S+) when longer", tagliata),
    ("studente.1", r"out-of-memory killer may end the program instead, without a line \(status (\d+) in a shell\)",
     ucciso_da(signal.SIGKILL)),
    ("studente.1", r"SIGHUP, when its terminal hangs up \(status (\d+) in a shell\)", ucciso_da(signal.SIGHUP)),
    ("studente.1", r"whose reader has gone \(status (\d+) in a shell\)", ucciso_da(signal.SIGPIPE)),
    ("README.md", r"by SIGPIPE, with (\w+)\s+line\.", senza_riga),
    ("README.md", r"\| (\d+) \| the system's loader could not start it, as under a very tight `ulimit -v`; the loader's"
     r" own line says why \|", caricatore),
    ("studente.1", r"(\d+) The system's loader could not start the program, as under a ulimit -v too tight for its"
     r" libraries; the loader's own line says why\.", caricatore),
    ("README.md", r"At a terminal in its usual line mode, (Ctrl-\w) on an empty line ends the\s+input .*?, and the"
     r" program stops, saying which answer is missing\.", fine_del_testo),
    ("studente.1", r"At a terminal in its usual line mode, (Ctrl-\w) on an empty line ends the input", fine_del_testo),
    ("studente.1", r"(Ctrl-\w) on an empty line ends the input \(under stty -icanon, it is a byte like any other\)",
     senza_righe),
    ("studente.1", r"After part of a word, (Ctrl-\w) hands over what was typed without ending the word, so what is"
     r" typed next goes on with it; a second (Ctrl-\w) ends the word and the input\.", a_meta_parola),
    ("studente.1", r"Running out of memory is the line (.+?) where the system refuses memory", esaurita),
    ("studente.1", r"no number of the kind asked for is (.+?), a number beyond what the answer can hold is (.+?)\.",
     non_valida),
    ("studente.1", r"in the C library's words: with the GNU C library, for example, (.+?)\.(?:\s|$)", motivi),
    ("studente.1", r"Arguments are ignored\.", argomenti_ignorati),
]
FRASI_WINDOWS = [
    ("studente.1", r"with the GNU C library, (\d+), (\d+) and (\d+) on Windows", voti),
    (GUIDA, r"The grades are (\d+), (\d+) and (\d+) on every run", voti),
    (GUIDA, r"Press (Ctrl-\w), then Enter, to end the input", fine_su_windows),
    (GUIDA, r"so (\S+), (Ctrl-\w), (\S+) gives the height (\S+),", fine_in_un_file),
    ("studente.1", r"wherever it stands: (\S+), (Ctrl-\w), (\S+) gives the\s+height (\S+)\.", fine_in_un_file),
    ("README.md", r"\((Ctrl-\w), then Enter, at a Windows console\)", fine_su_windows),
    (GUIDA, r"three exam grades between (\d+) and (\d+)", tra),
]


def testo_di(documento, testo):
    """The document's prose as one line, with where each of its lines starts:
    README as it stands, the manual page without its requests and escapes."""
    pezzi, inizi, lunghezza = [], [], 0
    for n, riga in enumerate(testo.split("\n"), 1):
        if documento == "studente.1":
            if riga.startswith(".") and not riga.startswith((".B ", ".BR ", ".I ")):
                continue
            if riga.startswith(".BR "):
                riga = "".join(shlex.split(riga[4:]))  # alternating fonts, no blank between
            riga = re.sub(r"^\.(B|I) ", "", riga).replace('"', "")
            riga = testo_roff(riga, "studente.1:%d" % n)
        elif documento == GUIDA:
            riga = riga.strip()
        inizi.append((lunghezza, n))
        pezzi.append(riga)
        lunghezza += len(riga) + 1
    return " ".join(pezzi), inizi


def sinossi(testo):
    """The manual page's SYNOPSIS: the program's name alone, as it takes no
    arguments."""
    righe = testo.split("\n")
    if ".SH SYNOPSIS" not in righe:
        return registra("studente.1, SYNOPSIS", "studente.1: no section SYNOPSIS")
    da_riga = righe.index(".SH SYNOPSIS") + 1
    fine = next(n for n in range(da_riga, len(righe)) if righe[n].startswith(".SH "))
    detta = " ".join(re.sub(r"^\.(B|BR|I) ", "", testo_roff(r, "studente.1:%d" % (n + 1)))
                     for n, r in enumerate(righe[da_riga:fine], da_riga))
    nome = os.path.basename(programma[-1])
    registra("studente.1, SYNOPSIS", None if detta == nome else
             "studente.1:%d says %r, but the program is %r, and takes no arguments" % (da_riga + 1, detta, nome))


def frasi(testi, tabella):
    for documento, modello, verifica in tabella:
        testo, inizi = testi[documento]
        m = re.search(modello, testo)
        if m is None:
            registra("%s, %s" % (documento, verifica.__name__),
                     "%s: no sentence matches %r any longer: change FRASI with it" % (documento, modello))
            continue
        # The line of the first quoted part, which a slip is likeliest to touch.
        riga = max(n for inizio, n in inizi if inizio <= m.start(1 if m.groups() else 0))
        try:
            problemi = verifica(list(m.groups()))
        except Saltata as e:
            saltato("%s, %s" % (documento, verifica.__name__), "%s:%d" % (documento, riga), e)
            continue
        registra("%s, %s" % (documento, verifica.__name__),
                 "%s:%d says %r, but %s" % (documento, riga, m.group(0), "; ".join(problemi)) if problemi else None)


with tempfile.TemporaryDirectory() as cartella:
    os.mkdir(os.path.join(cartella, "build"))
    # The examples run in the folder, where the program is build/studente;
    # a word with a slash in it is a path, the rest is found as a shell does.
    parole = [os.path.abspath(p) if os.sep in p else p for p in programma]
    lanciatore = os.path.join(cartella, "build", "studente")
    with open(lanciatore, "w") as f:
        f.write('#!/bin/sh\nexec %s "$@"\n' % " ".join(shlex.quote(p) for p in parole))
    os.chmod(lanciatore, 0o755)
    testi = {}
    for documento in ("README.md", "studente.1", GUIDA):
        with open(os.path.join(sorgenti, documento), encoding="utf-8") as f:
            testi[documento] = f.read()
    if windows:
        # The Windows program's own ways, which only it can show.
        sessione_windows(testi[GUIDA])
        frasi({d: testo_di(d, t) for d, t in testi.items()}, FRASI_WINDOWS)
    else:
        # Each part read here must yield its cases: a block that is no
        # example where examples are shown, or a part gone, fails instead
        # of passing unseen.
        diagnostiche = 0
        esempi_di = {"README.md": blocchi_readme(testi["README.md"]), "studente.1": []}
        for sezione, da_riga, righe in blocchi_manuale(testi["studente.1"]):
            if sezione == "DIAGNOSTICS":
                for numero, riga in enumerate(righe, da_riga):
                    diagnostica(numero, riga, cartella)
                    diagnostiche += 1
            else:
                esempi_di["studente.1"].append((da_riga, righe))
        for documento, blocchi in esempi_di.items():
            for da_riga, righe in blocchi:
                esempi(documento, da_riga, righe, cartella)
            if not blocchi:
                registra("%s, examples" % documento, "%s: no example ($ COMMAND) found" % documento)
        if diagnostiche == 0:
            registra("studente.1, DIAGNOSTICS", "studente.1: no section DIAGNOSTICS, or no error line in it")
        sinossi(testi["studente.1"])
        sessione_windows(testi[GUIDA])
        citazioni_windows(*testo_di(GUIDA, testi[GUIDA]))
        frasi({d: testo_di(d, t) for d, t in testi.items()}, FRASI)

# The checks cannot run one at a time: the run to see again is the whole,
# as a shell pasted it from the project root takes it back.
if falliti:
    parole = ["python3", os.path.abspath(__file__)] + sys.argv[1:]
    print("".join("failed: %s\n" % caso for caso in falliti), end="")
    print("again: %s" % incollabile(parole))
print("documenti: %d passed, %d failed, %d skipped" % (passati, len(falliti), saltati))
sys.exit(0 if not falliti and passati > 0 else 1)
