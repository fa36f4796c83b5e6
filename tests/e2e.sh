#!/usr/bin/env bash
# Runs the program as a user would on the cases of one group, and checks its
# standard output byte for byte, its standard error and its exit status.
#
# usage: e2e.sh [--windows] [--32-bit] [--no-memory-limit] [--read-fault LIB] [--only CASE] GROUP PROGRAM [ARGUMENT...]
#   --windows          the program is a Windows build: its C library draws
#                      other grades and words some errors' reasons otherwise,
#                      its lines end in CR LF, and it may write an exponent
#                      with three digits
#   --32-bit           the program is a 32-bit Linux build run by qemu-i386
#                      (the first word of PROGRAM): its memory is limited
#                      with qemu's -R, which refuses a small ulimit -v, and a
#                      name just too long for its strings must fail as
#                      running out of memory does
#   --no-memory-limit  skip the cases that limit the program's address space
#                      (sanitizers and Wine reserve more than they allow)
#   --read-fault LIB   the library (tests/guasto_lettura.cpp) that, loaded
#                      with LD_PRELOAD, brings faults to standard input: a
#                      read that fails, SIGKILL at a chosen byte, a seek that
#                      fails; without it, the cases that need it are skipped
#   --only CASE        run only the case of that name, for a program that
#                      is slow to start
# GROUP is one of: esempio errori lettura output resto grande enorme interattivo terminale
# A case that this build cannot run is reported as skipped, with the reason,
# and counted: the last line is "GROUP: N passed, M failed, K skipped"
# (terminale, handed on to terminale.py, has none to skip, nor the count).
set -u

windows=0
bit32=0
limite_memoria=1
guasto=
solo=
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --windows) windows=1 ;;
    --32-bit) bit32=1 ;;
    --no-memory-limit) limite_memoria=0 ;;
    --read-fault) guasto=$2; shift ;;
    --only) solo=$2; shift ;;
    *) echo "e2e.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
[[ $# -ge 2 ]] || { echo "usage: e2e.sh [--windows] [--32-bit] [--no-memory-limit] [--read-fault LIB] [--only CASE] GROUP PROGRAM [ARGUMENT...]" >&2; exit 2; }
gruppo=$1
shift
programma=("$@")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
passati=0
falliti=0
saltati=0

if ((windows)); then voti=(12 18 5); else voti=(14 17 28); fi
# The system's reasons for a failed read or write, as each C library words
# them: a directory, a closed descriptor, one open the other way, a full
# device, a file size limit, a pipe with no reader. Wine's runtime maps some
# to EINVAL.
ebadf="Bad file descriptor" enospc="No space left on device"
if ((windows)); then
  cartella="Invalid argument" chiuso="Invalid argument" limite="Invalid argument" tubo="Invalid argument"
else
  cartella="Is a directory" chiuso=$ebadf limite="File too large" tubo="Broken pipe"
fi
domande=("inserisci nome person " "inserisci eta person " "inserisci altezza person ")
senza_limite="the program's address space cannot be limited in this build (--no-memory-limit)"
# Shell code for a file size limit of 8 KiB on the program. Wine is a Linux
# process, which SIGXFSZ would end, running a Windows program, which cannot
# ignore a signal that Windows does not have: the limit stays a write
# error only if Wine starts with the signal ignored.
limita='ulimit -f 8 && '
if ((windows)); then limita='trap "" XFSZ; '$limita; fi

# Text as the platform writes it: a Windows program's lines end in CR LF.
righe() { if ((windows)); then sed 's/$/\r/'; else cat; fi; }

# The exponent's width is the Windows runtime's own affair: two or three digits.
come_scritto() { if ((windows)); then sed -E 's/e([+-])0([0-9]{2})/e\1\2/g'; else cat; fi; }

prompt() { local i; for ((i = 0; i < $1; i++)); do printf '%s\n' "${domande[i]}"; done; }

# What a good run writes for a name, an age and a height as printed.
rapporto() {
  prompt 3
  printf '%s\n%s\n%s\n' "$1" "$2" "$3"
  printf 'lo studente %s  di eta %s  e di altezza %s ha preso un voto di %s\n%s\n%s\n' "$1" "$2" "$3" "${voti[@]}"
}

scelto() { [[ -z $solo || $1 == "$solo" ]]; }

# Cases this build cannot run: why, then their names.
saltato() {
  local perche=$1 caso
  shift
  for caso; do
    scelto "$caso" || continue
    saltati=$((saltati + 1))
    printf 'SKIP %s: %s\n' "$caso" "$perche"
  done
}

esito() {
  if [[ -z $2 ]]; then
    passati=$((passati + 1))
  else
    falliti=$((falliti + 1))
    printf 'FAIL %s: %s\n' "$1" "$2"
  fi
}

# Runs the program on $tmp/in with the given arguments, its output going to
# $uscita, and compares with $tmp/atteso (standard output, unless $uscita is
# elsewhere), the expected status $1 and the error line $2 (empty: none).
# $tmp/atteso is in the platform's line ends unless $crudo, where it is
# another program's output, byte for byte. With $resto_atteso, a file, the
# program has left $tmp/resto (see poi_cat), which must hold the same bytes.
uscita=
crudo=0
resto_atteso=
verifica() {
  local nome=$1 stato_atteso=$2 errore_atteso=$3 stato problemi=""
  shift 3
  scelto "$nome" || return 0
  rm -f "$tmp/resto"
  "${programma[@]}" "$@" <"$tmp/in" >"${uscita:-$tmp/out}" 2>"$tmp/err"
  stato=$?
  [[ $stato == "$stato_atteso" ]] || problemi+="status $stato, expected $stato_atteso; "
  if [[ -z $uscita ]]; then
    come_scritto <"$tmp/out" >"$tmp/out.norm"
    if ((crudo)); then cat "$tmp/atteso"; else righe <"$tmp/atteso"; fi >"$tmp/atteso.norm"
    cmp -s "$tmp/out.norm" "$tmp/atteso.norm" || problemi+="standard output differs: $(cmp "$tmp/out.norm" "$tmp/atteso.norm" 2>&1 | head -c 200); "
  fi
  if [[ -n $errore_atteso ]]; then printf 'studente: %s\n' "$errore_atteso"; fi | righe >"$tmp/err.atteso"
  cmp -s "$tmp/err" "$tmp/err.atteso" || problemi+="standard error was '$(head -c 300 "$tmp/err")'; "
  if [[ -n $resto_atteso ]]; then
    cmp -s "$tmp/resto" "$resto_atteso" || problemi+="the next reader got another rest: $(cmp "$tmp/resto" "$resto_atteso" 2>&1 | head -c 200); "
  fi
  esito "$nome" "$problemi"
}

# verifica, with the program started by this shell code first, which ends
# in `exec "$@"` (for a redirection, a limit or a trap) or feeds it a pipe.
con() {
  local diretto=("${programma[@]}")
  programma=(bash -c "$1" studente "${diretto[@]}")
  shift
  verifica "$@"
  programma=("${diretto[@]}")
}

# con, for a case whose shell code runs the program on an open file and then
# leaves the rest of that file, read by cat, in $tmp/resto; the status is
# the program's, and $resto_atteso what the rest must be. The file starts
# with $usato, a student already used, which dd reads past first: a
# program that read an open of its own would start with that student.
usato=$'Ada 30 1.5\n'
poi_cat() {
  local codice=$1
  shift
  mv "$tmp/in" "$tmp/in.caso"
  { printf '%s' "$usato"; cat "$tmp/in.caso"; } >"$tmp/in"
  con "set -o pipefail; dd bs=${#usato} count=1 of=/dev/null status=none; $codice; s=\$?; cat >'$tmp/resto'; exit \$s" "$@"
  mv "$tmp/in.caso" "$tmp/in"
}

# A good run: INPUT (a printf format), then the name, age and height as printed.
buono() {
  # shellcheck disable=SC2059 # the input is given as a format, for its escapes
  printf "$2" >"$tmp/in"
  rapporto "$3" "$4" "$5" >"$tmp/atteso"
  verifica "$1" 0 ""
}

# A failed run: INPUT, the number of prompts written, the error line.
errato() {
  # shellcheck disable=SC2059 # as in buono
  printf "$2" >"$tmp/in"
  prompt "$3" >"$tmp/atteso"
  verifica "$1" 1 "$4"
}

case $gruppo in
esempio)
  buono "one line"           'Zeta 20 1.65\n'              Zeta 20 1.65
  buono "three lines"        'Zeta\n20\n1.65\n'            Zeta 20 1.65
  buono "CR LF and tabs"     '\tZeta\r\n 20\r\n1.65\r\n'   Zeta 20 1.65
  buono "no final newline"   'Zeta 20 1.65'                Zeta 20 1.65
  buono "input after height" 'Zeta 20 1.65 altro\n'        Zeta 20 1.65
  buono "signs and zeros"    'Ada +007 -0.5\n'             Ada 7 -0.5
  buono "extremes"           'Ada -2147483648 3.4028235e38' Ada -2147483648 3.40282e+38
  buono "exponent"           'Ada 0 1e6\n'                 Ada 0 1e+06
  buono "tiny height"        'Ada 1 .00001\n'              Ada 1 1e-05
  buono "odd bytes in name"  '\001\377\303\250 20 1.65\n'  $'\001\377\303\250' 20 1.65
  printf 'Zeta 20 1.65\n' >"$tmp/in"
  rapporto Zeta 20 1.65 >"$tmp/atteso"
  verifica "arguments ignored" 0 "" --help -x "nome con spazi"
  ;;
errori)
  intero=': serve un numero intero, come 20'
  nome_intero=' (se fa parte del nome: il nome va scritto in una parola sola)'
  decimale=': serve un numero decimale con il punto, come 1.65'
  fuori_eta=': serve un numero intero da -2147483648 a 2147483647'
  fuori_altezza=': serve un numero tra -3.4e38 e 3.4e38 circa'
  errato "empty input"       ''                         1 'nome mancante (input terminato)'
  errato "only whitespace"   ' \n\t\r\n'                1 'nome mancante (input terminato)'
  errato "no age"            'Zeta\n'                   2 'eta mancante (input terminato)'
  errato "no height"         'Zeta 20\n'                3 'altezza mancante (input terminato)'
  errato "two-word name"     'Mario Rossi 20 1.65\n'    2 "eta non valida: \"Rossi\"$intero$nome_intero"
  errato "age in words"      'Zeta venti 1.65\n'        2 "eta non valida: \"venti\"$intero$nome_intero"
  errato "decimal age"       'Zeta 20.5 1.65\n'         2 "eta non valida: \"20.5\"$intero"
  errato "age with letters"  'Zeta 20abc 1.65\n'        2 "eta non valida: \"20abc\"$intero"
  errato "age too large"     'Zeta 2147483648 1.65\n'   2 "eta fuori intervallo: \"2147483648\"$fuori_eta"
  errato "age too small"     'Zeta -2147483649 1.65\n'  2 "eta fuori intervallo: \"-2147483649\"$fuori_eta"
  errato "decimal comma"     'Zeta 20 1,65\n'           3 "altezza non valida: \"1,65\"$decimale"
  errato "height in words"   'Zeta 20 alto\n'           3 "altezza non valida: \"alto\"$decimale"
  errato "infinity"          'Zeta 20 inf\n'            3 "altezza non valida: \"inf\"$decimale"
  errato "not a number"      'Zeta 20 nan\n'            3 "altezza non valida: \"nan\"$decimale"
  errato "hexadecimal"       'Zeta 20 0x1p3\n'          3 "altezza non valida: \"0x1p3\"$decimale"
  errato "beyond a float"    'Zeta 20 1e39\n'           3 "altezza fuori intervallo: \"1e39\"$fuori_altezza"
  errato "bare point"        'Zeta 20 .\n'              3 "altezza non valida: \".\"$decimale"
  errato "control bytes"     'Zeta 2\0\033[2J 1\n'      2 "eta non valida: \"2\\x00\\x1b[2J\"$intero"
  # The longest line there is: 40 bytes shown, each escaped, and the
  # longest explanation.
  errato "longest line"      "Zeta $(printf '\\303\\250%.0s' {1..41}) 1\n" \
    2 "eta non valida: \"$(printf '\\xc3\\xa8%.0s' {1..20})\"...$intero$nome_intero"
  # A Windows program reads in text mode, where Ctrl-Z ends the input, as
  # typed at a console; elsewhere it is a byte like any other.
  if ((windows)); then
    errato "Ctrl-Z byte"     'Zeta 20\n\032 1.65\n'      3 'altezza mancante (input terminato)'
    errato "Ctrl-Z in a word" 'Zeta 2\0320 1.65\n'       3 'altezza mancante (input terminato)'
  else
    errato "Ctrl-Z byte"     'Zeta 20\n\032 1.65\n'      3 "altezza non valida: \"\\x1a\"$decimale"
    errato "Ctrl-Z in a word" 'Zeta 2\0320 1.65\n'       2 "eta non valida: \"2\\x1a0\"$intero"
  fi
  errato "long word"         "Zeta $(printf '%*s' 100000 '' | tr ' ' 9) 1\n" \
    2 "eta fuori intervallo: \"$(printf '%*s' 40 '' | tr ' ' 9)\"...$fuori_eta"
  ;;
lettura)
  # Standard input that cannot be read is no end of input, and the line
  # says why.
  printf 'Zeta 20 1.65\n' >"$tmp/in"
  prompt 1 >"$tmp/atteso"
  lettura="errore di lettura dall'input standard"
  con 'exec "$@" </' "a directory" 1 "$lettura: $cartella"
  con 'exec "$@" <&-' "closed" 1 "$lettura: $chiuso"
  con 'exec "$@" 0>/dev/null' "open for writing only" 1 "$lettura: $ebadf"
  ;;
output)
  scrittura="errore di scrittura sull'output standard"
  printf 'Zeta 20 1.65\n' >"$tmp/in"
  uscita=/dev/full verifica "full disk" 1 "$scrittura: $enospc"
  printf '' >"$tmp/in"
  uscita=/dev/full verifica "full disk, first write" 1 "$scrittura: $enospc"
  # The prompts fit in the file, the report does not; the program itself
  # takes the limit as a write error, not as the signal that would end it.
  { head -c 16384 /dev/zero | tr '\0' n; printf ' 20 1.65\n'; } >"$tmp/in"
  uscita=$tmp/limitato con "$limita"'exec "$@"' \
    "file size limit in the report" 1 "$scrittura: $limite"
  printf 'Zeta 20 1.65\n' >"$tmp/in"
  : >"$tmp/atteso"
  con 'exec "$@" >&-' "closed output" 1 "$scrittura: $ebadf"
  ;;
grande)
  # A name of 32 MiB, printed whole twice.
  head -c $((32 << 20)) /dev/zero | tr '\0' n >"$tmp/nome"
  { cat "$tmp/nome"; printf ' 20 1.65\n'; } >"$tmp/in"
  { prompt 3; cat "$tmp/nome"; printf '\n20\n1.65\nlo studente '; cat "$tmp/nome"
    printf '  di eta 20  e di altezza 1.65 ha preso un voto di %s\n%s\n%s\n' "${voti[@]}"; } >"$tmp/atteso"
  verifica "32 MiB name from a file" 0 ""
  con 'cat | "$@"' "32 MiB name through a pipe" 0 ""
  prompt 1 >"$tmp/atteso"
  if ((!limite_memoria)); then
    saltato "$senza_limite" "out of memory" "every limit on memory"
  else
    # More name than the address space allowed to the program can hold.
    head -c $((256 << 20)) /dev/zero | tr '\0' n >"$tmp/in"
    if ((bit32)); then
      diretto=("${programma[@]}")
      programma=("${diretto[0]}" -R 128M "${diretto[@]:1}")
      verifica "out of memory" 1 "memoria esaurita"
      programma=("${diretto[@]}")
    else
      con 'ulimit -v 131072 && exec "$@"' "out of memory" 1 "memoria esaurita"
    fi
  fi
  if ((limite_memoria && bit32)); then
    saltato "qemu-i386 itself needs more memory than the tightest limits allow" "every limit on memory"
  elif ((limite_memoria)); then
    # However tight the limit, the program either runs, or stops with its
    # line, or its loader refuses to start it; it never aborts. The limits
    # rise 8 KiB at a time from 2 MiB to 1 MiB past the first that lets it
    # run; the first run that goes wrong ends the case.
    printf 'Zeta 20 1.65\n' >"$tmp/in"
    rapporto Zeta 20 1.65 >"$tmp/atteso"
    problemi="" corse=
    for ((kib = 2048; kib <= 65536; kib += 8)); do
      (ulimit -v "$kib" && exec "${programma[@]}") <"$tmp/in" >"$tmp/out" 2>"$tmp/err"
      stato=$?
      case $stato in
        0) cmp -s "$tmp/out" "$tmp/atteso" && [[ ! -s $tmp/err ]] ;;
        1) [[ $(cat "$tmp/err") == "studente: memoria esaurita" ]] && cmp -s "$tmp/out" - < <(prompt 3 | head -c "$(wc -c <"$tmp/out")") ;;
        127) [[ ! -s $tmp/out ]] ;;
        *) false ;;
      esac || { problemi="at $kib KiB, status $stato, standard error '$(head -c 200 "$tmp/err")'"; break; }
      if ((stato == 0)) && [[ -z $corse ]]; then corse=$kib; fi
      if [[ -n $corse ]] && ((kib >= corse + 1024)); then break; fi
    done
    [[ -n $corse || -n $problemi ]] || problemi="no limit up to 64 MiB let it run"
    scelto "every limit on memory" && esito "every limit on memory" "$problemi"
  fi
  if ((bit32)); then
    # A 32-bit string holds at most 2^30 - 1 bytes: this name fits in
    # memory, but in no string.
    # shellcheck disable=SC2016 # expanded by the shell that con starts
    con '{ head -c $((1 << 30)) /dev/zero | tr "\0" n; printf " 20 1.65\n"; } | "$@"' \
      "name too long for a 32-bit string" 1 "memoria esaurita"
  fi
  ;;
resto)
  # One student per run from one file, each run followed by cat on the same
  # open file. A run that has read its height leaves the file just past it
  # before its report, so a report cut short has still used its student; a
  # run that stops before that leaves the file where it found it, so the
  # next run starts with the same student, never inside it. On Linux that
  # holds for a run killed at any moment too: it reads a file without
  # moving its offset until the height is read.
  intero=': serve un numero intero, come 20'
  nome_intero=' (se fa parte del nome: il nome va scritto in una parola sola)'
  scrittura="errore di scrittura sull'output standard"
  resto_atteso=$tmp/resto.atteso
  mkfifo "$tmp/tubo"
  # Shell code that starts the program with the fault library, whose
  # variables follow; under qemu-i386, the library goes to the program, not
  # to qemu.
  if ((bit32)); then
    guasti="QEMU_SET_ENV=LD_PRELOAD='$guasto'"
  else
    guasti="LD_PRELOAD='$guasto' ASAN_OPTIONS=\${ASAN_OPTIONS:+\$ASAN_OPTIONS:}verify_asan_link_order=0"
  fi
  senza_guasti="no library to bring faults to standard input in this build (--read-fault)"
  # Shell code before a program that a signal will end: the shell's own
  # word of it goes nowhere, and the program's standard error, on 5, stays.
  muto="exec 5>&2 2>/dev/null;"
  lettura_a_flusso="a Windows program moves its file's offset as it reads: killed, it leaves the file where reading stood"
  senza_sigpipe="Windows has no SIGPIPE"
  # Shell code for a pipe, on descriptors 3 (read) and 4 (write), with room
  # left for only the prompts so many: the program then blocks on a full
  # pipe at the next write.
  tubo_pieno() {
    printf "exec 3<>'%s' 4>'%s'; python3 -c \"import fcntl, os; os.write(4, b'x' * (fcntl.fcntl(4, fcntl.F_GETPIPE_SZ) - %d))\"" \
      "$tmp/tubo" "$tmp/tubo" "$(prompt "$1" | righe | wc -c)"
  }
  # Kills with SIGKILL the process started as $1, or the first of those it
  # started in turn (a wrapper's program, a pipeline's last command), that
  # is blocked writing to its standard output (write or writev on
  # descriptor 1); after a minute, $1 wherever it is.
  uccidi_bloccato() {
    local i j processi figli
    for ((i = 0; i < 600; i++)); do
      processi=("$1")
      for ((j = 0; j < ${#processi[@]}; j++)); do
        case $(cut -d ' ' -f 1,2 "/proc/${processi[j]}/syscall" 2>/dev/null) in
          "1 0x1" | "20 0x1") kill -KILL "${processi[j]}"; return ;;
        esac
        figli=()
        read -ra figli <"/proc/${processi[j]}/task/${processi[j]}/children"
        processi+=("${figli[@]}")
      done 2>/dev/null
      sleep 0.1
    done
    kill -KILL "$1"
  }
  export -f uccidi_bloccato
  for dimensione in small large; do
    nome=Zeta dopo=$'\nAda 30 1.5\n'
    if [[ $dimensione == large ]]; then
      # The student straddles what the reader reads in one go, and more
      # follows than it reads ahead.
      nome=$(head -c 70000 /dev/zero | tr '\0' n)Zeta
      dopo+=$(head -c 100000 /dev/zero | tr '\0' x)
    fi
    # CASE INPUT EXPECTED: the program's input, after the student's name,
    # and what it leaves to cat: the rest past the height, or all of it.
    ingresso() {
      printf '%s%s' "$nome" "$1" >"$tmp/in"
      if [[ $2 == dopo ]]; then printf '%s' "$dopo" >"$resto_atteso"; else cp "$tmp/in" "$resto_atteso"; fi
    }
    ingresso " 20 1.65$dopo" dopo
    rapporto "$nome" 20 1.65 >"$tmp/atteso"
    poi_cat '"$@"' "the rest to cat after its report, $dimensione file" 0 ""
    # The height is the file's last byte: nothing is left.
    printf '%s 20 1.65' "$nome" >"$tmp/in"
    : >"$resto_atteso"
    poi_cat '"$@"' "nothing to cat after a report on a file that ends at the height, $dimensione file" 0 ""
    ingresso " venti 1.65$dopo" tutto
    prompt 2 >"$tmp/atteso"
    poi_cat '"$@"' "the file to cat again after a bad age, $dimensione file" 1 "eta non valida: \"venti\"$intero$nome_intero"
    ingresso " 20 alto$dopo" tutto
    prompt 3 >"$tmp/atteso"
    poi_cat '"$@"' "the file to cat again after a bad height, $dimensione file" 1 \
      "altezza non valida: \"alto\": serve un numero decimale con il punto, come 1.65"
    ingresso $' 20\n' tutto
    poi_cat '"$@"' "the file to cat again after a missing height, $dimensione file" 1 "altezza mancante (input terminato)"
    # The prompts fit in the file, the report does not.
    printf '%s' "$(head -c 16384 /dev/zero | tr '\0' n) 20 1.65$dopo" >"$tmp/in"
    printf '%s' "$dopo" >"$resto_atteso"
    uscita=/dev/null poi_cat "($limita exec \"\$@\" >'$tmp/limitato')" \
      "the rest to cat after a report that could not be written, $dimensione file" 1 "$scrittura: $limite"
    # The first prompt fills the file to its size limit, so the second,
    # asked once the name has been read, is refused.
    ingresso " 20 1.65$dopo" tutto
    primo=$(prompt 1 | righe | wc -c)
    uscita=/dev/null poi_cat "head -c $((1024 - primo)) /dev/zero >'$tmp/limitato'; (${limita/8/1} exec \"\$@\" >>'$tmp/limitato')" \
      "the file to cat again after a prompt that could not be written, $dimensione file" 1 "$scrittura: $limite"
    con_guasti=("the file to cat again after a read error, $dimensione file"
                "the file to cat again after a kill in the name, $dimensione file"
                "the rest to cat after a kill at the second student, $dimensione file"
                "the file to cat again after it could not be put past the height, $dimensione file"
                "the file to cat again after it could not be put past a height that ends it, $dimensione file"
                "the rest to cat after a student read in short pieces, $dimensione file")
    if [[ -z $guasto ]]; then
      saltato "$senza_guasti" "${con_guasti[@]}"
    else
      # The read fails inside the student: in its age, read ahead with the
      # name, or in the name, past the first read. (Bytes are counted from
      # the file's start, the used student's included.)
      if [[ $dimensione == small ]]; then da=6; else da=66000; fi
      da=$((da + ${#usato}))
      ingresso " 20 1.65$dopo" tutto
      prompt 1 >"$tmp/atteso"
      poi_cat "$guasti GUASTO_DA=$da \"\$@\"" "${con_guasti[0]}" 1 "errore di lettura dall'input standard: Input/output error"
      # SIGKILL, as the OOM killer or a timeout sends it, once a read has
      # brought in the first byte of a small file, or a byte of a long name
      # past the first read.
      if [[ $dimensione == small ]]; then da=0; else da=70000; fi
      da=$((da + ${#usato}))
      poi_cat "$muto $guasti GUASTO_UCCIDI=$da \"\$@\" 2>&5" "${con_guasti[1]}" 137 ""
      # The first run reads its student, the second is killed as soon as
      # it reads the next.
      printf '%s' "$dopo" >"$resto_atteso"
      { rapporto "$nome" 20 1.65; prompt 1; } >"$tmp/atteso"
      da=$((${#usato} + ${#nome} + 9))
      poi_cat "$muto \"\$@\" 2>&5 && $guasti GUASTO_UCCIDI=$da \"\$@\" 2>&5" "${con_guasti[2]}" 137 ""
      # The height read, the seek past it fails: no report.
      ingresso " 20 1.65$dopo" tutto
      prompt 3 >"$tmp/atteso"
      poi_cat "$guasti GUASTO_SPOSTA=1 \"\$@\"" "${con_guasti[3]}" 1 "errore di lettura dall'input standard: Input/output error"
      printf '%s 20 1.65' "$nome" >"$tmp/in"
      cp "$tmp/in" "$resto_atteso"
      poi_cat "$guasti GUASTO_SPOSTA=1 \"\$@\"" "${con_guasti[4]}" 1 "errore di lettura dall'input standard: Input/output error"
      # Each read brings a few bytes, however many were asked for, as a
      # read of /proc or of a slow device may.
      ingresso " 20 1.65$dopo" dopo
      rapporto "$nome" 20 1.65 >"$tmp/atteso"
      poi_cat "$guasti GUASTO_CORTO=7 \"\$@\"" "${con_guasti[5]}" 0 ""
    fi
    # Output into a pipe that no one reads: SIGPIPE ends the run without a
    # line, once the input is in place; a Windows program has no such
    # signal, and a caller that ignores it gets the line.
    if ((windows)); then
      rotto=(1 "$scrittura: $tubo")
    else
      rotto=(141 "")
    fi
    ingresso " 20 1.65$dopo" tutto
    uscita=/dev/null poi_cat "exec 3<>'$tmp/tubo' 4>'$tmp/tubo' 3<&-; \"\$@\" >&4" \
      "the file to cat again after a closed pipe, $dimensione file" "${rotto[@]}"
    con_sigpipe=("the file to cat again after a closed pipe, SIGPIPE ignored, $dimensione file"
                 "the file to cat again after a closed pipe, SIGPIPE blocked, $dimensione file"
                 "the file to cat again after a pipe closed at the second prompt, $dimensione file")
    if ((windows)); then
      saltato "$senza_sigpipe" "${con_sigpipe[@]}"
    else
      uscita=/dev/null poi_cat "exec 3<>'$tmp/tubo' 4>'$tmp/tubo' 3<&-; trap '' PIPE; \"\$@\" >&4" \
        "${con_sigpipe[0]}" 1 "$scrittura: $tubo"
      # Started with SIGPIPE at its default but blocked, as a caller may
      # leave it: the signal would never arrive, so the line comes instead.
      blocca="import os, signal, sys; signal.signal(signal.SIGPIPE, signal.SIG_DFL); signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGPIPE}); os.execvp(sys.argv[1], sys.argv[1:])"
      uscita=/dev/null poi_cat "exec 3<>'$tmp/tubo' 4>'$tmp/tubo' 3<&-; python3 -c '$blocca' \"\$@\" >&4" \
        "${con_sigpipe[1]}" 1 "$scrittura: $tubo"
      # The pipe has room for the first prompt alone, and its reader goes
      # while the second waits, once the name has been read (unless the
      # program is slow to start: then the first prompt meets it).
      uscita=/dev/null poi_cat "$(tubo_pieno 1); \"\$@\" <&0 >&4 3<&- 4>&- & sleep 1; exec 3<&- 4>&-; wait \$!" \
        "${con_sigpipe[2]}" 141 ""
    fi
    # SIGKILL while the output is blocked on a full pipe: at the second
    # prompt, once the name has been read, and in the report, once the
    # height has.
    bloccati=("the file to cat again after a kill blocked at the second prompt, $dimensione file"
              "the rest to cat after a kill blocked in the report, $dimensione file")
    if ((windows)); then
      saltato "$lettura_a_flusso" "${bloccati[@]}"
    else
      uscita=/dev/null poi_cat "$muto $(tubo_pieno 1); \"\$@\" <&0 >&4 2>&5 3<&- 4>&- & uccidi_bloccato \$!; exec 3<&- 4>&-; wait \$!" \
        "${bloccati[0]}" 137 ""
      ingresso " 20 1.65$dopo" dopo
      uscita=/dev/null poi_cat "$muto $(tubo_pieno 3); \"\$@\" <&0 >&4 2>&5 3<&- 4>&- & uccidi_bloccato \$!; exec 3<&- 4>&-; wait \$!" \
        "${bloccati[1]}" 137 ""
    fi
  done
  # The reader goes after the prompts, while the report, twice the long name,
  # is still being written.
  ingresso " 20 1.65$dopo" dopo
  prompt 3 >"$tmp/atteso"
  poi_cat '"$@" | head -n 3' "the rest to cat after a pipe closed in the report, large file" "${rotto[@]}"
  if ((!limite_memoria)); then
    saltato "$senza_limite" "the file to cat again after memory ran out"
  else
    # Memory runs out in the name, on a 32-bit program also in a name longer
    # than its strings hold.
    head -c $((150 << 20)) /dev/zero | tr '\0' n >"$tmp/in"
    printf ' 20 1.65\nAda 30 1.5\n' >>"$tmp/in"
    prompt 1 >"$tmp/atteso"
    # The whole input is the rest: a name of its own for the same file,
    # which poi_cat moves aside while it puts a used student before it.
    resto_atteso=$tmp/resto.grande
    ln -f "$tmp/in" "$resto_atteso"
    if ((bit32)); then
      diretto=("${programma[@]}")
      programma=("${diretto[0]}" -R 128M "${diretto[@]:1}")
      poi_cat '"$@"' "the file to cat again after memory ran out" 1 "memoria esaurita"
      programma=("${diretto[@]}")
      { head -c $((1 << 30)) /dev/zero | tr '\0' n; printf ' 20 1.65\nAda 30 1.5\n'; } >"$tmp/in"
      ln -f "$tmp/in" "$resto_atteso"
      poi_cat '"$@"' "the file to cat again after a name too long for a 32-bit string" 1 "memoria esaurita"
    else
      poi_cat 'ulimit -v 131072 && "$@"' "the file to cat again after memory ran out" 1 "memoria esaurita"
    fi
    resto_atteso=$tmp/resto.atteso
  fi
  for fine in LF "CR LF"; do
    dopo=$'\nAda 30 1.5\n'
    if [[ $fine == "CR LF" ]]; then dopo=${dopo//$'\n'/$'\r\n'}; fi
    printf 'Zeta 20 1.65%s' "$dopo" >"$tmp/in"
    { rapporto Zeta 20 1.65; rapporto Ada 30 1.5; } >"$tmp/atteso"
    printf '%s' "${dopo#*1.5}" >"$resto_atteso"
    poi_cat '"$@" && "$@"' "two runs, $fine" 0 ""
  done
  # A class whose last height ends the file, as an editor may leave it:
  # each student once, then the file has ended; also where that height ends
  # just where the reader's first read does.
  for fine in LF "CR LF" "LF, last height at byte 65536"; do
    a_capo=$'\n' nome=Zeta
    if [[ $fine == "CR LF" ]]; then a_capo=$'\r\n'; fi
    if [[ $fine == *65536 ]]; then nome=$(head -c $((65536 - 19)) /dev/zero | tr '\0' n); fi
    printf '%s 20 1.65%sAda 30 1.5' "$nome" "$a_capo" >"$tmp/in"
    { rapporto "$nome" 20 1.65; rapporto Ada 30 1.5; prompt 1; } >"$tmp/atteso"
    : >"$resto_atteso"
    poi_cat '"$@" && "$@" && "$@"' "two runs, then the end, with no final line end, $fine" 1 "nome mancante (input terminato)"
  done
  # The loop stops at the first student that is not valid, and leaves the
  # file at it.
  printf 'Zeta 20 1.65\nAda 30 1.5\n12345 2x 165\n12346 21 170\n' >"$tmp/in"
  { rapporto Zeta 20 1.65; rapporto Ada 30 1.5; prompt 2; } >"$tmp/atteso"
  printf '\n12345 2x 165\n12346 21 170\n' >"$resto_atteso"
  poi_cat 'while "$@"; do :; done' "a run per student until one is not valid" 0 "eta non valida: \"2x\"$intero"
  printf 'Zeta 20 1.65\nAda 30 1.5\n\n' >"$tmp/in"
  { rapporto Zeta 20 1.65; rapporto Ada 30 1.5; prompt 1; } >"$tmp/atteso"
  printf '\n\n' >"$resto_atteso"
  poi_cat 'while "$@"; do :; done' "a run per student until the file ends" 0 "nome mancante (input terminato)"
  if ((windows)); then
    # Ctrl-Z ends the input for every run that comes to it.
    printf 'Zeta 20 1.65\n\032Ada 30 1.5\n' >"$tmp/in"
    { rapporto Zeta 20 1.65; prompt 1; } >"$tmp/atteso"
    printf '\n\032Ada 30 1.5\n' >"$resto_atteso"
    poi_cat '"$@" && "$@"' "Ctrl-Z after the first student" 1 "nome mancante (input terminato)"
  fi
  resto_atteso=
  ;;
enorme)
  # Names too long to keep, compared byte for byte as they stream by (the
  # output holds the name twice), fed through a pipe.
  in_flusso() {
    local nome=$1 lunghezza=$2 fine problemi=""
    scelto "$nome" || return 0
    if ((windows)); then fine=$'\r\n'; else fine=$'\n'; fi
    lettere() { head -c "$lunghezza" /dev/zero | tr '\0' Q; }
    atteso() {
      prompt 3 | righe
      lettere
      printf '%s20%s1.65%slo studente ' "$fine" "$fine" "$fine"
      lettere
      printf '  di eta 20  e di altezza 1.65 ha preso un voto di %s%s' "${voti[0]}" "$fine"
      printf '%s%s%s%s' "${voti[1]}" "$fine" "${voti[2]}" "$fine"
    }
    "${programma[@]}" < <(lettere; printf ' 20 1.65\n') 2>"$tmp/err" | cmp - <(atteso) >"$tmp/cmp" 2>&1
    local stati=("${PIPESTATUS[@]}")
    [[ ${stati[0]} == 0 && ! -s $tmp/err ]] || problemi+="status ${stati[0]}, standard error '$(head -c 300 "$tmp/err")'; "
    [[ ${stati[1]} == 0 ]] || problemi+="standard output differs: $(head -c 200 "$tmp/cmp"); "
    esito "$nome" "$problemi"
  }
  # More than one write can hand a runtime that counts it in an int
  # (Windows').
  in_flusso "name over 2 GiB" $(((1 << 31) + 5))
  # The longest name a 32-bit string holds: a 32-bit Windows program has
  # room for it only with the 4 GiB of a large-address-aware one.
  in_flusso "longest 32-bit name" $(((1 << 30) - 1))
  ;;
interattivo)
  # Each answer is written only once its prompt has appeared, and the report
  # must come while the input is still open.
  mkfifo "$tmp/risposte" "$tmp/domande"
  "${programma[@]}" <"$tmp/risposte" >"$tmp/domande" 2>"$tmp/err" &
  pid=$!
  exec {scrivi}>"$tmp/risposte" {leggi}<"$tmp/domande"
  problemi=""
  leggi_riga() { IFS= read -r -t "$1" riga <&"$leggi" && riga=${riga%$'\r'}; }
  risposte=(Zeta 20 1.65)
  for i in 0 1 2; do
    leggi_riga 60 || { problemi+="no prompt $((i + 1)); "; break; }
    [[ $riga == "${domande[i]}" ]] || problemi+="prompt $((i + 1)) was '$riga'; "
    if leggi_riga 0.3; then problemi+="'$riga' came before the answer; "; fi
    printf '%s\n' "${risposte[i]}" >&"$scrivi"
  done
  rapporto Zeta 20 1.65 | tail -n 6 >"$tmp/atteso"
  : >"$tmp/out"
  for i in 1 2 3 4 5 6; do
    leggi_riga 60 || { problemi+="report line $i did not come; "; break; }
    printf '%s\n' "$riga" >>"$tmp/out"
  done
  come_scritto <"$tmp/out" | cmp -s - "$tmp/atteso" || problemi+="report was '$(cat "$tmp/out")'; "
  exec {scrivi}>&- {leggi}<&-
  wait "$pid"
  stato=$?
  [[ $stato == 0 && ! -s $tmp/err ]] || problemi+="status $stato, standard error '$(cat "$tmp/err")'; "
  esito "answers typed one at a time" "$problemi"
  ;;
terminale)
  exec python3 "$(dirname "$0")/terminale.py" "${voti[@]}" "${programma[@]}"
  ;;
*)
  echo "e2e.sh: unknown group $gruppo" >&2
  exit 2
  ;;
esac

echo "$gruppo: $passati passed, $falliti failed, $saltati skipped"
((falliti == 0 && passati > 0))
