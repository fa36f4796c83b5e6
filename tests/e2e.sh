#!/usr/bin/env bash
# Runs the program as a user would on the cases of one group, and checks its
# standard output byte for byte, its standard error and its exit status.
#
# usage: e2e.sh [--windows] [--32-bit] [--no-memory-limit] [--read-fault LIB] [--no-skip] [--only CASE] GROUP PROGRAM [ARGUMENT...]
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
#   --no-skip          a build that can run every case: one skipped fails
#   --only CASE        prepare and run only the case of that name, for a
#                      program that is slow to start or a case to look at;
#                      a name no case of GROUP has ends the script with a
#                      line saying so, then the names it has, status 2
# GROUP is one of: esempio errori lettura output resto grande enorme interattivo
# terminale; the cases of resto are in resto.sh, which this script sources.
# A case that this build cannot run is reported as skipped, with the reason,
# and counted: the last line is "GROUP: N passed, M failed, K skipped"
# (terminale, handed on to terminale.py, has none to skip). A failed case's
# FAIL line names the case and the line it is written at, and is followed
# by "  again: COMMAND", which runs that case alone when pasted from the
# project root; a "failed: CASE" line for each comes before the count.
# Status 0 when a case passed and none failed, 77 when every case was
# skipped, 2 for a usage error, else 1.
set -u

windows=0
bit32=0
limite_memoria=1
senza_salti=0
guasto=
solo=
opzioni=() # this run's options but --only, for the command that reruns a case
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --windows) windows=1 ;;
    --32-bit) bit32=1 ;;
    --no-memory-limit) limite_memoria=0 ;;
    --no-skip) senza_salti=1 ;;
    --read-fault) guasto=$2; opzioni+=("$1" "$2"); shift 2; continue ;;
    --only) solo=$2; shift 2; continue ;;
    *) echo "e2e.sh: unknown option $1" >&2; exit 2 ;;
  esac
  opzioni+=("$1")
  shift
done
[[ $# -ge 2 ]] || { echo "usage: e2e.sh [--windows] [--32-bit] [--no-memory-limit] [--read-fault LIB] [--no-skip] [--only CASE] GROUP PROGRAM [ARGUMENT...]" >&2; exit 2; }
gruppo=$1
shift
programma=("$@")
dato=("$@") # the program as given, which a case's ways put in front of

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
# The parts of the error lines that more than one group expects.
intero=': serve un numero intero, come 20'
nome_intero=' (se fa parte del nome: il nome va scritto in una parola sola)'
decimale=': serve un numero decimale con il punto, come 1.65'
lettura="errore di lettura dall'input standard"
scrittura="errore di scrittura sull'output standard"
senza_limite="the program's address space cannot be limited in this build (--no-memory-limit)"
senza_guasti="no library to bring faults to standard input in this build (--read-fault)"
# Runs "$@" under a file size limit of $1 KiB (bash's ulimit -f counts
# blocks of 1024 bytes), which the program takes as a write error. Wine is
# a Linux process, which SIGXFSZ would end, running a Windows program,
# which cannot ignore a signal Windows does not have: the limit stays a
# write error only if Wine starts with the signal ignored.
limitato() (
  ulimit -f "$1"
  shift
  if ((windows)); then trap '' XFSZ; fi
  exec "$@"
)

# N bytes, each the character C: ripeti C N.
ripeti() { head -c "$2" /dev/zero | tr '\0' "$1"; }

# Runs "$@" in an address space of $1 KiB.
con_memoria() (
  ulimit -v "$1"
  shift
  exec "$@"
)

# The same for a 32-bit program, whose memory qemu limits with its own -R,
# given before the program: qemu_con_memoria KIB QEMU PROGRAM.
qemu_con_memoria() { "$2" -R "$1K" "${@:3}"; }

# With the fault library, its variables first: con_guasti GUASTO_X=N... PROGRAM.
# Under qemu-i386 the library goes to the program, not to qemu.
con_guasti() (
  while [[ $1 == GUASTO_* ]]; do
    export "${1?}"
    shift
  done
  if ((bit32)); then
    export QEMU_SET_ENV="LD_PRELOAD=$guasto"
  else
    export LD_PRELOAD=$guasto ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
  fi
  "$@"
)

# Text as the platform writes it: a Windows program's lines end in CR LF.
if ((windows)); then fine_riga=$'\r\n'; else fine_riga=$'\n'; fi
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

# Whether to run the case NAME, whose name then is $caso, and the file and
# line it is written at $dove (where the call that got here was made at a
# file's top level): not when --only chose another, nor where WHY_NOT, when
# given, says why this build cannot run it, which is reported as a skip and
# counted (with --no-skip, as a failure). A case prepares its input only
# once this has said yes: caso NAME [WHY_NOT] && ...
trovato=0
nomi=()
caso() {
  local i=0
  nomi+=("$1")
  [[ -z $solo || $1 == "$solo" ]] || return 1
  trovato=1
  caso=$1
  while [[ ${FUNCNAME[i + 1]} != main && ${FUNCNAME[i + 1]} != source ]]; do i=$((i + 1)); done
  dove=${BASH_SOURCE[i + 1]#"$radice"/}:${BASH_LINENO[i]}
  if [[ -z ${2-} ]]; then
    return 0
  elif ((senza_salti)); then
    registra "$1" "skipped in a build that must run every case: $2"
  else
    saltati=$((saltati + 1))
    printf 'SKIP %s: %s\n' "$1" "$2"
  fi
  return 1
}

# shellcheck source=tests/incollabile.sh
source "$(dirname "$0")/incollabile.sh"

# A failed case is followed by the command that runs it alone, this run's
# options and program included (and the wrong program's INDIETRO), and
# named again before the count.
incollabile "${INDIETRO-}"
prima_del_caso="${INDIETRO:+INDIETRO=$incollato }"
incollabile bash "$0" "${opzioni[@]}" --only
prima_del_caso+=$incollato
incollabile "$gruppo" "${dato[@]}"
dopo_il_caso=$incollato
rifare=()
registra() {
  if [[ -z $2 ]]; then
    passati=$((passati + 1))
  else
    falliti=$((falliti + 1))
    rifare+=("$1")
    incollabile "$1"
    printf 'FAIL %s (%s): %s\n  again: %s %s %s\n' "$1" "$dove" "${2%; }" "$prima_del_caso" "$incollato" "$dopo_il_caso"
  fi
}

# The bytes FROM to TO of FILE, quoted, escaped as in a C string, with "..."
# where the file has more before or after them, in $pezzo (a failed case
# shows three, and in a check of the tests every case fails): pezzo FILE
# FROM TO.
pezzo() {
  local byte c s='' n=0
  if (($2 > 0)); then s=...; fi
  s+="'"
  # One byte past TO tells whether there is more.
  for byte in $(od -An -v -tx1 -j "$2" -N $(($3 - $2 + 1)) "$1"); do
    if ((++n > $3 - $2)); then
      pezzo=$s"'..."
      return
    fi
    case $byte in
      0a) s+='\n' ;;
      0d) s+='\r' ;;
      09) s+='\t' ;;
      27) s+="\\'" ;;
      5c) s+="\\\\" ;;
      2? | [3-6]? | 7[0-9a-e]) printf -v c '%b' "\\x$byte"; s+=$c ;;
      *) s+="\\x$byte" ;;
    esac
  done
  pezzo=$s"'"
}

# Nothing when the files WANTED and GOT hold the same bytes; else, added to
# $problemi, WHAT differs, the byte where (counted from 0), and the bytes
# around it as each file has them (a line of standard error is short: all
# of it). A file that is not there is empty. It runs in the caller's shell,
# not in a command substitution: most cases compare three files.
# usage: differenza WHAT WANTED GOT
differenza() {
  local voluto=$2 avuto=$3 detto i da a
  [[ -e $voluto ]] || voluto=/dev/null
  [[ -e $avuto ]] || avuto=/dev/null
  detto=$(cmp -- "$voluto" "$avuto" 2>&1) && return
  # cmp numbers the first byte that differs from 1; where one file ends
  # first, it says how many bytes came before.
  if [[ $detto =~ differ:\ byte\ ([0-9]+) ]]; then
    i=$((BASH_REMATCH[1] - 1))
  elif [[ $detto =~ after\ byte\ ([0-9]+) ]]; then
    i=${BASH_REMATCH[1]}
  else
    i=0
  fi
  if [[ $1 == "standard error" ]]; then da=0 a=600; else da=$((i > 40 ? i - 40 : 0)) a=$((i + 80)); fi
  pezzo "$voluto" "$da" "$a"
  problemi+="$1 differs at byte $i: wanted $pezzo, "
  pezzo "$avuto" "$da" "$a"
  problemi+="got $pezzo; "
}

# Runs the program, as $programma has it, on $tmp/in with the given
# arguments, for the case $caso, and compares its status with $1 and its
# standard error with the error line $2 (empty: none). Two more globals,
# which a case sets for one call by an assignment before it (bash keeps
# such an assignment to that call alone: `uscita=/dev/full verifica 1 ...`):
#   uscita        where standard output goes; if empty, $tmp/out, compared
#                 with $tmp/atteso, written in the platform's line ends
#   resto_atteso  if set, a file with what the next reader must get: the
#                 program has left $tmp/resto (see resto.sh), to compare
uscita=
resto_atteso=
verifica() {
  local stato_atteso=$1 errore_atteso=$2 stato problemi=""
  shift 2
  : >"$tmp/resto"
  "${programma[@]}" "$@" <"$tmp/in" >"${uscita:-$tmp/out}" 2>"$tmp/err"
  stato=$?
  [[ $stato == "$stato_atteso" ]] || problemi+="status $stato, expected $stato_atteso; "
  if [[ -z $uscita ]]; then
    local voluto=$tmp/atteso fatto=$tmp/out
    if ((windows)); then
      righe <"$voluto" >"$tmp/atteso.norm" && voluto=$tmp/atteso.norm
      come_scritto <"$fatto" >"$tmp/out.norm" && fatto=$tmp/out.norm
    fi
    differenza "standard output" "$voluto" "$fatto"
  fi
  if [[ -n $errore_atteso ]]; then printf 'studente: %s%s' "$errore_atteso" "$fine_riga"; fi >"$tmp/err.atteso"
  differenza "standard error" "$tmp/err.atteso" "$tmp/err"
  if [[ -n $resto_atteso ]]; then
    differenza "what the next reader got" "$resto_atteso" "$tmp/resto"
  fi
  if [[ -n $problemi ]]; then
    pezzo "$tmp/in" 0 120
    problemi+="the input was $pezzo"
  fi
  registra "$caso" "$problemi"
}

# verifica, with the program run by the ways given, shell functions that
# each end by running "$@" (a redirection, a limit, a pipe before it), in
# turn: con STATUS ERROR WAY...
con() {
  local diretto=("${programma[@]}")
  programma=("${@:3}" "${diretto[@]}")
  verifica "$1" "$2"
  programma=("${diretto[@]}")
}

# A good run: NAME, INPUT (a printf format), then the name, age and height
# as printed.
buono() {
  caso "$1" || return 0
  # shellcheck disable=SC2059 # the input is given as a format, for its escapes
  printf "$2" >"$tmp/in"
  rapporto "$3" "$4" "$5" >"$tmp/atteso"
  verifica 0 ""
}

# A failed run: NAME, INPUT, the number of prompts written, the error line.
errato() {
  caso "$1" || return 0
  # shellcheck disable=SC2059 # as in buono
  printf "$2" >"$tmp/in"
  prompt "$3" >"$tmp/atteso"
  verifica 1 "$4"
}

# The student of most cases, and what a run on it writes.
zeta() {
  printf 'Zeta 20 1.65\n' >"$tmp/in"
  rapporto Zeta 20 1.65 >"$tmp/atteso"
}

if [[ -z $guasto ]]; then serve_guasto=$senza_guasti; else serve_guasto=; fi
if ((limite_memoria)); then serve_limite=; else serve_limite=$senza_limite; fi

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
  caso "arguments ignored" && { zeta; verifica 0 "" --help -x "nome con spazi"; }
  # A file whose size says 0, as those of /proc say, and that holds a
  # student all the same: four small numbers, the kernel's log levels.
  if caso "a file whose size says 0"; then
    proc=/proc/sys/kernel/printk
    read -r nome eta altezza _ <"$proc"
    rapporto "$nome" "$eta" "$altezza" >"$tmp/atteso"
    da_proc() { "$@" <"$proc"; }
    con 0 "" da_proc
  fi
  ;;
errori)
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
  if caso "long word"; then
    printf 'Zeta %s 1\n' "$(ripeti 9 100000)" >"$tmp/in"
    prompt 2 >"$tmp/atteso"
    verifica 1 "eta fuori intervallo: \"$(ripeti 9 40)\"...$fuori_eta"
  fi
  ;;
lettura)
  # Standard input that cannot be read is no end of input, and the line
  # says why.
  da_una_cartella() { "$@" </; }
  chiuso() { "$@" <&-; }
  solo_in_scrittura() { "$@" 0>/dev/null; }
  caso "a directory" && { zeta; prompt 1 >"$tmp/atteso"; con 1 "$lettura: $cartella" da_una_cartella; }
  caso "closed" && { zeta; prompt 1 >"$tmp/atteso"; con 1 "$lettura: $chiuso" chiuso; }
  caso "open for writing only" && { zeta; prompt 1 >"$tmp/atteso"; con 1 "$lettura: $ebadf" solo_in_scrittura; }
  ;;
output)
  caso "full disk" && { zeta; uscita=/dev/full verifica 1 "$scrittura: $enospc"; }
  caso "full disk, first write" && { : >"$tmp/in"; uscita=/dev/full verifica 1 "$scrittura: $enospc"; }
  # The prompts fit in a file of 8 KiB, the report, twice a name of
  # 16 KiB, does not; the program itself takes the limit as a write error,
  # not as the signal that would end it.
  if caso "file size limit in the report"; then
    { ripeti n $((16 << 10)); printf ' 20 1.65\n'; } >"$tmp/in"
    uscita=$tmp/limitato con 1 "$scrittura: $limite" limitato 8
  fi
  senza_output() { "$@" >&-; }
  caso "closed output" && { zeta; : >"$tmp/atteso"; con 1 "$scrittura: $ebadf" senza_output; }
  # A write that the system refuses only at the close: the report is out,
  # and still not known to be written.
  if caso "a close of the output that fails" "$serve_guasto"; then
    zeta
    con 1 "$scrittura: Input/output error" con_guasti GUASTO_CHIUDI=1
  fi
  ;;
grande)
  # A name of 32 MiB, printed whole twice.
  nome_di_32_mib() {
    ripeti n $((32 << 20)) >"$tmp/nome"
    { cat "$tmp/nome"; printf ' 20 1.65\n'; } >"$tmp/in"
    { prompt 3; cat "$tmp/nome"; printf '\n20\n1.65\nlo studente '; cat "$tmp/nome"
      printf '  di eta 20  e di altezza 1.65 ha preso un voto di %s\n%s\n%s\n' "${voti[@]}"; } >"$tmp/atteso"
  }
  caso "32 MiB name from a file" && { nome_di_32_mib; verifica 0 ""; }
  da_un_tubo() { cat | "$@"; }
  caso "32 MiB name through a pipe" && { nome_di_32_mib; con 0 "" da_un_tubo; }
  # More name (48 MiB) than the address space allowed to the program
  # (32 MiB, a few times what it needs to start) can hold.
  if caso "out of memory" "$serve_limite"; then
    ripeti n $((48 << 20)) >"$tmp/in"
    prompt 1 >"$tmp/atteso"
    if ((bit32)); then
      con 1 "memoria esaurita" qemu_con_memoria $((32 << 10))
    else
      con 1 "memoria esaurita" con_memoria $((32 << 10))
    fi
  fi
  # However tight the limit, the program either runs, or stops with its
  # line, or its loader refuses to start it; it never aborts. The limits
  # rise 8 KiB at a time from 2 MiB to 1 MiB past the first that lets it
  # run; the first run that goes wrong ends the case.
  if ((bit32)); then
    stretti="qemu-i386 itself needs more memory than the tightest limits allow"
  else
    stretti=$serve_limite
  fi
  if caso "every limit on memory" "$stretti"; then
    zeta
    problemi="" corse=
    for ((kib = 2048; kib <= 65536; kib += 8)); do
      con_memoria "$kib" "${programma[@]}" <"$tmp/in" >"$tmp/out" 2>"$tmp/err"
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
    registra "$caso" "$problemi"
  fi
  if ((bit32)) && caso "name too long for a 32-bit string"; then
    # A 32-bit string holds at most 2^30 - 1 bytes: this name fits in
    # memory, but in no string.
    nome_di_un_gib() { { ripeti n $((1 << 30)); printf ' 20 1.65\n'; } | "$@"; }
    prompt 1 >"$tmp/atteso"
    con 1 "memoria esaurita" nome_di_un_gib
  fi
  ;;
resto)
  # shellcheck source=tests/resto.sh
  source "$(dirname "$0")/resto.sh"
  ;;
enorme)
  # Names too long to keep, compared byte for byte as they stream by (the
  # output holds the name twice), fed through a pipe.
  in_flusso() {
    local lunghezza=$1 problemi=""
    lettere() { head -c "$lunghezza" /dev/zero | tr '\0' Q; }
    atteso() {
      prompt 3 | righe
      lettere
      printf '%s20%s1.65%slo studente ' "$fine_riga" "$fine_riga" "$fine_riga"
      lettere
      printf '  di eta 20  e di altezza 1.65 ha preso un voto di %s%s' "${voti[0]}" "$fine_riga"
      printf '%s%s%s%s' "${voti[1]}" "$fine_riga" "${voti[2]}" "$fine_riga"
    }
    "${programma[@]}" < <(lettere; printf ' 20 1.65\n') 2>"$tmp/err" | cmp - <(atteso) >"$tmp/cmp" 2>&1
    local stati=("${PIPESTATUS[@]}")
    [[ ${stati[0]} == 0 && ! -s $tmp/err ]] || problemi+="status ${stati[0]}, standard error '$(head -c 300 "$tmp/err")'; "
    [[ ${stati[1]} == 0 ]] || problemi+="standard output differs: $(head -c 200 "$tmp/cmp"); "
    registra "$caso" "$problemi"
  }
  # More than one write can hand a runtime that counts it in an int
  # (Windows').
  caso "name over 2 GiB" && in_flusso $(((1 << 31) + 5))
  # The longest name a 32-bit string holds: a 32-bit Windows program has
  # room for it only with the 4 GiB of a large-address-aware one.
  caso "longest 32-bit name" && in_flusso $(((1 << 30) - 1))
  ;;
interattivo)
  # Each answer is written only once its prompt has appeared, and the report
  # must come while the input is still open.
  if caso "answers typed one at a time"; then
    mkfifo "$tmp/risposte" "$tmp/domande"
    "${programma[@]}" <"$tmp/risposte" >"$tmp/domande" 2>"$tmp/err" &
    pid=$!
    exec {scrivi}>"$tmp/risposte" {leggi}<"$tmp/domande"
    problemi=""
    leggi_riga() { IFS= read -r -t "$1" riga <&"$leggi" && riga=${riga%$'\r'}; }
    risposte=(Zeta 20 1.65)
    for i in 0 1 2; do
      leggi_riga 60 || { problemi+="no prompt $((i + 1)); "; break; }
      [[ $riga == "${domande[i]}" ]] || problemi+="prompt $((i + 1)) was '$riga', expected '${domande[i]}'; "
      if leggi_riga 0.3; then problemi+="'$riga' came before the answer; "; fi
      printf '%s\n' "${risposte[i]}" >&"$scrivi"
    done
    rapporto Zeta 20 1.65 | tail -n 6 >"$tmp/atteso"
    : >"$tmp/out"
    for i in 1 2 3 4 5 6; do
      leggi_riga 60 || { problemi+="report line $i did not come; "; break; }
      printf '%s\n' "$riga" >>"$tmp/out"
    done
    come_scritto <"$tmp/out" >"$tmp/out.norm"
    differenza "the report" "$tmp/atteso" "$tmp/out.norm"
    exec {scrivi}>&- {leggi}<&-
    wait "$pid"
    stato=$?
    [[ $stato == 0 && ! -s $tmp/err ]] || problemi+="status $stato, standard error '$(cat "$tmp/err")'; "
    registra "$caso" "$problemi"
  fi
  ;;
terminale)
  exec python3 "$(dirname "$0")/terminale.py" ${solo:+--only "$solo"} "${voti[@]}" "${programma[@]}"
  ;;
*)
  echo "e2e.sh: unknown group $gruppo" >&2
  exit 2
  ;;
esac

if [[ -n $solo ]] && ((!trovato)); then
  echo "e2e.sh: no case of $gruppo is called '$solo'; its cases here:" >&2
  printf '  %s\n' "${nomi[@]}" >&2
  exit 2
fi
if ((falliti)); then printf 'failed: %s\n' "${rifare[@]}"; fi
echo "$gruppo: $passati passed, $falliti failed, $saltati skipped"
if ((falliti > 0 || passati + saltati == 0)); then exit 1; elif ((passati == 0)); then exit 77; fi
