# shellcheck shell=bash disable=SC2154 # e2e.sh, which sources this file, sets what it uses
# The group `resto` of e2e.sh, which sources it: where a run leaves a file
# for the next reader. One student per run from one file, each run followed
# by cat on the same open file. A run that has read its height leaves the
# file just past it before its report, so a report cut short has still used
# its student; a run that stops before that leaves the file where it found
# it, so the next run starts with the same student, never inside it. On
# Linux that holds for a run killed at any moment too: it reads a file
# without moving its offset until the height is read.
#
# Every case runs from both starts that differ: at the file's first byte,
# as the first run of a loop starts, and past a student already used, as
# every later run starts (and where a program that read an open of its own
# would start with that student). Bytes are counted from the file's start.
#
# The cases: a report, and each way a run stops, on a small file and on one
# whose student straddles the reader's 64 KiB buffer; faults from the fault
# library (a read error, SIGKILL at a byte or at the commit, a seek that
# fails, short reads, a read interrupted by a signal); SIGKILL, or a closed
# reader, while the program is blocked writing to a pipe filled until only
# the prompts before fit; SIGPIPE at its default, ignored and blocked;
# classes run to their end; and, as root, the same on a loop device, whose
# input is padded to a whole sector with line ends (or, in one case, with
# the zeros of a device never written). Each helper says the rest where it
# is defined.

buffer=65536          # the most the reader takes in one read
settore=512           # what a loop device shows is whole sectors of it
usato=$'Ada 30 1.5\n' # the student already used, for a run that starts past it
errore_di_lettura="$lettura: Input/output error" # the fault library's EIO
resto_atteso=$tmp/resto.atteso
mkfifo "$tmp/tubo"

senza_sigpipe="Windows has no SIGPIPE"
lettura_a_flusso="a Windows program moves its file's offset as it reads: killed, it leaves the file where reading stood"

# A block device is read by position as a file is: a loop device over the
# case's file, which only root can make. Root never skips these cases: where
# losetup fails, they fail, with its line.
if ((windows)); then
  serve_dispositivo="a Windows program is given no block device"
elif [[ $(id -u) != 0 ]]; then
  serve_dispositivo="only root makes a loop device (losetup)"
else
  serve_dispositivo=
fi

# The numbers /proc/PID/syscall gives write and writev: the host's, which
# are also the calls of a program run by qemu-i386.
case $(uname -m) in
  x86_64) scritture=(1 20) ;;
  aarch64) scritture=(64 66) ;;
  *) scritture=() ;;
esac
senza_scritture="the numbers of write and writev on $(uname -m) are not known here"

# con on one open file shared by two readers in turn: the program, run by
# the case's ways, and then cat, whose bytes go to $tmp/resto, to be
# compared with $resto_atteso. The file is $tmp/in with the first $salto
# bytes of $usato before it, which dd reads past before the program starts;
# poi_cat_dal_dispositivo gives it as a loop device, so it must end on a
# whole sector (see in_settori).
# usage: poi_cat STATUS ERROR WAY...
poi_cat() { con_usato_davanti "$1" "$2" sullo_stesso_file "${@:3}"; }
poi_cat_dal_dispositivo() { su_dispositivo=1 con_usato_davanti "$1" "$2" dal_dispositivo sullo_stesso_file "${@:3}"; }

con_usato_davanti() {
  mv "$tmp/in" "$tmp/in.caso"
  { printf '%s' "${usato:0:salto}"; cat "$tmp/in.caso"; } >"$tmp/in"
  con "$@"
  mv "$tmp/in.caso" "$tmp/in"
}

# Standard input a loop device over $tmp/in, for as long as "$@" runs.
dal_dispositivo() (
  dispositivo=$(losetup -f --show "$tmp/in") || exit 125
  "$@" <"$dispositivo"
  stato=$?
  losetup -d "$dispositivo"
  exit "$stato"
)

# Line ends after $tmp/in up to a whole sector, counting the used student
# that poi_cat puts before it: a loop device shows only whole sectors, and
# the program reads a device to its end. With `zeri`, zero bytes instead,
# as a device holds where nothing was written.
in_settori() {
  local lunghezza
  lunghezza=$(wc -c <"$tmp/in")
  if [[ ${1-} == zeri ]]; then
    head -c $((-(salto + lunghezza) & (settore - 1))) /dev/zero >>"$tmp/in"
  else
    ripeti $'\n' $((-(salto + lunghezza) & (settore - 1))) >>"$tmp/in"
  fi
}

sullo_stesso_file() (
  # A device's case that read the file behind the device would pass unseen.
  if [[ -n ${su_dispositivo-} && ! -b /dev/stdin ]]; then
    echo "resto.sh: standard input is no block device" >&2
    exit 125
  fi
  if ((salto > 0)); then dd bs="$salto" count=1 of=/dev/null status=none; fi
  "$@"
  stato=$?
  cat >"$tmp/resto"
  exit "$stato"
)

# The ways to run the program, each ending by running "$@", so that they
# chain: `con_guasti GUASTO_UCCIDI=0 muto PROGRAM`.

una_corsa() { "$@"; }
due_corse() { "$@" && "$@"; }
tre_corse() { "$@" && "$@" && "$@"; }
# The class loop, `while PROGRAM; do :; done`, but ended after ten runs,
# more than any class here has, with timeout(1)'s status: a program that
# never fails would keep it going for ever.
finche_riesce() {
  local corse
  for ((corse = 0; corse < 10; corse++)); do
    "$@" || return 0
  done
  return 124
}

# For a program that a signal will end: its own standard error stays, and
# the word of the shell that waits for it ("Killed") goes nowhere.
muto() (
  exec {errori}>&2 2>/dev/null
  "$@" 2>&"$errori"
  exit
)

# A run that reads its student, then one killed once a read brings in byte $1.
poi_uccisa_al_byte() {
  local byte=$1
  shift
  muto "$@" && con_guasti GUASTO_UCCIDI="$byte" muto "$@"
}

# Output into $tmp/limitato, under a size limit of $1 KiB.
nel_file_limitato() {
  local kib=$1
  shift
  limitato "$kib" "$@" >"$tmp/limitato"
}

# Output appended to $tmp/limitato, which already holds $1 bytes, under a
# size limit of $2 KiB.
dopo_byte_nel_file_limitato() {
  head -c "$1" /dev/zero >"$tmp/limitato"
  limitato "$2" "${@:3}" >>"$tmp/limitato"
}

# Both ends of $tmp/tubo, a FIFO, on the descriptors $capo_lettura and
# $capo_scrittura. The reader's end comes first, since opening a FIFO only to
# write waits for a reader.
apri_tubo() {
  # shellcheck disable=SC2094 # the two ends of one pipe
  exec {capo_lettura}<>"$tmp/tubo" {capo_scrittura}>"$tmp/tubo"
}

# Output into a pipe that has no reader.
tubo_chiuso() (
  apri_tubo
  exec {capo_lettura}<&-
  "$@" >&"$capo_scrittura"
)

ignora_sigpipe() (
  trap '' PIPE
  "$@"
)

# SIGPIPE at its default but blocked, as a caller may leave it.
blocca_sigpipe() { env --default-signal=PIPE --block-signal=PIPE "$@"; }

# In the background, its output a pipe that nobody reads, filled until only
# the first $1 prompts fit, so that the write after them blocks; then, once
# the program is seen blocked there, by $2: `chiudi`, the pipe's last reader
# goes; `uccidi`, SIGKILL. A pipe holds 16 pages (pipe(7)); the prompts,
# written after the filling, go into its last page's room.
su_tubo_pieno() (
  quante=$1 azione=$2
  shift 2
  apri_tubo
  head -c $((16 * $(getconf PAGESIZE) - $(prompt "$quante" | righe | wc -c))) /dev/zero >&"$capo_scrittura"
  # A command in the background reads /dev/null unless told otherwise.
  "$@" <&0 >&"$capo_scrittura" {capo_lettura}<&- {capo_scrittura}>&- &
  pid=$!
  bloccato "$pid"
  if [[ $azione == uccidi ]]; then kill -KILL "$bloccato"; fi
  exec {capo_lettura}<&- {capo_scrittura}>&-
  wait "$pid"
)

# Waits until process $1, or the first of those it started in turn (a
# wrapper's program), is blocked writing to its standard output, as
# /proc/PID/syscall shows it: the call's number, then its first argument,
# the descriptor. That process is then $bloccato; after a minute, $1 is,
# wherever it stands.
bloccato() {
  local centesimi i processi figli chiamata descrittore numero
  for ((centesimi = 0; centesimi < 6000; centesimi++)); do
    processi=("$1")
    for ((i = 0; i < ${#processi[@]}; i++)); do
      read -r chiamata descrittore _ <"/proc/${processi[i]}/syscall"
      for numero in "${scritture[@]}"; do
        if [[ $chiamata == "$numero" && $descrittore == 0x1 ]]; then
          bloccato=${processi[i]}
          return
        fi
      done
      figli=()
      read -ra figli <"/proc/${processi[i]}/task/${processi[i]}/children"
      processi+=("${figli[@]}")
    done 2>/dev/null
    sleep 0.01
  done
  bloccato=$1
}

# The whole output of the program, but read only up to the prompts.
solo_le_domande_lette() (
  set -o pipefail
  "$@" | head -n 3
)

# The case's input, $1, written to $tmp/in, and what cat must then get, $2.
file_e_resto() {
  printf '%s' "$1" >"$tmp/in"
  printf '%s' "$2" >"$resto_atteso"
}

if ((windows)); then rotto=(1 "$scrittura: $tubo"); else rotto=(141 ""); fi
memoria_kib=$((32 << 10)) # an address space that a name of 40 MiB does not fit in

# Why this build cannot run a case that needs a thing, or nothing where it can.
if ((windows)); then serve_sigpipe=$senza_sigpipe; else serve_sigpipe=; fi
if ((windows)); then
  serve_scritture=$lettura_a_flusso
elif ((${#scritture[@]} == 0)); then
  serve_scritture=$senza_scritture
else
  serve_scritture=
fi

for salto in 0 "${#usato}"; do
  if ((salto == 0)); then partenza="from the file's start"; else partenza="past a used student"; fi
  for dimensione in small large; do
    qui="$dimensione file, $partenza"
    # The student, and what follows it in the file.
    nome=Zeta dopo=$'\nAda 30 1.5\n'
    if [[ $dimensione == large ]]; then
      # The student straddles the reader's first read, and more follows
      # than it reads ahead.
      nome=$(ripeti n "$buffer")Zeta
      dopo+=$(ripeti x $((2 * buffer)))
    fi
    studente="$nome 20 1.65"

    if caso "the rest to cat after its report, $qui"; then
      file_e_resto "$studente$dopo" "$dopo"
      rapporto "$nome" 20 1.65 >"$tmp/atteso"
      poi_cat 0 "" una_corsa
    fi
    # The height is the file's last byte: nothing is left.
    if caso "nothing to cat after a report on a file that ends at the height, $qui"; then
      file_e_resto "$studente" ""
      rapporto "$nome" 20 1.65 >"$tmp/atteso"
      poi_cat 0 "" una_corsa
    fi
    if caso "the file to cat again after a bad age, $qui"; then
      file_e_resto "$nome venti 1.65$dopo" "$nome venti 1.65$dopo"
      prompt 2 >"$tmp/atteso"
      poi_cat 1 "eta non valida: \"venti\"$intero$nome_intero" una_corsa
    fi
    if caso "the file to cat again after a bad height, $qui"; then
      file_e_resto "$nome 20 alto$dopo" "$nome 20 alto$dopo"
      prompt 3 >"$tmp/atteso"
      poi_cat 1 "altezza non valida: \"alto\"$decimale" una_corsa
    fi
    if caso "the file to cat again after a missing height, $qui"; then
      file_e_resto "$nome 20"$'\n' "$nome 20"$'\n'
      prompt 3 >"$tmp/atteso"
      poi_cat 1 "altezza mancante (input terminato)" una_corsa
    fi
    # The prompts fit in a file of 8 KiB, the report, twice a name of
    # 16 KiB, does not.
    if caso "the rest to cat after a report that could not be written, $qui"; then
      file_e_resto "$(ripeti n $((16 << 10))) 20 1.65$dopo" "$dopo"
      uscita=/dev/null poi_cat 1 "$scrittura: $limite" nel_file_limitato 8
    fi
    # The first prompt fills a file of 1 KiB to its limit, so the second,
    # asked once the name has been read, is refused.
    if caso "the file to cat again after a prompt that could not be written, $qui"; then
      file_e_resto "$studente$dopo" "$studente$dopo"
      uscita=/dev/null poi_cat 1 "$scrittura: $limite" \
        dopo_byte_nel_file_limitato $((1024 - $(prompt 1 | righe | wc -c))) 1
    fi

    # The read fails inside the student: in a small file at the age, which
    # the first read would bring with the name; in a large one past the
    # first read, in the name.
    if caso "the file to cat again after a read error, $qui" "$serve_guasto"; then
      if [[ $dimensione == small ]]; then byte=$((salto + ${#nome} + 1)); else byte=$((salto + buffer)); fi
      file_e_resto "$studente$dopo" "$studente$dopo"
      prompt 1 >"$tmp/atteso"
      poi_cat 1 "$errore_di_lettura" con_guasti GUASTO_DA="$byte"
    fi
    # SIGKILL, as the OOM killer or a timeout sends it: in a small file at
    # the first read, in a large one past it, in the name.
    if caso "the file to cat again after a kill in the name, $qui" "$serve_guasto"; then
      if [[ $dimensione == small ]]; then byte=$salto; else byte=$((salto + buffer)); fi
      file_e_resto "$studente$dopo" "$studente$dopo"
      prompt 1 >"$tmp/atteso"
      poi_cat 137 "" con_guasti GUASTO_UCCIDI="$byte" muto
    fi
    # The first run reads its student, the second is killed at the first
    # read of the next, past the line end.
    if caso "the rest to cat after a kill at the second student, $qui" "$serve_guasto"; then
      file_e_resto "$studente$dopo" "$dopo"
      { rapporto "$nome" 20 1.65; prompt 1; } >"$tmp/atteso"
      poi_cat 137 "" poi_uccisa_al_byte $((salto + ${#studente} + 1))
    fi
    # The height read, the seek past it fails: no report.
    if caso "the file to cat again after it could not be put past the height, $qui" "$serve_guasto"; then
      file_e_resto "$studente$dopo" "$studente$dopo"
      prompt 3 >"$tmp/atteso"
      poi_cat 1 "$errore_di_lettura" con_guasti GUASTO_SPOSTA=1
    fi
    if caso "the file to cat again after it could not be put past a height that ends it, $qui" "$serve_guasto"; then
      file_e_resto "$studente" "$studente"
      prompt 3 >"$tmp/atteso"
      poi_cat 1 "$errore_di_lettura" con_guasti GUASTO_SPOSTA=1
    fi
    # Each read brings a few bytes, however many were asked for, as a read
    # of /proc or of a slow device may.
    if caso "the rest to cat after a student read in short pieces, $qui" "$serve_guasto"; then
      file_e_resto "$studente$dopo" "$dopo"
      rapporto "$nome" 20 1.65 >"$tmp/atteso"
      poi_cat 0 "" con_guasti GUASTO_CORTO=7
    fi
    # A read interrupted by a signal before any byte came is no error: it is
    # read again, from the same byte. In a small file the first read, which
    # brings all of it; in a large one the second, in the name.
    if caso "the rest to cat after a read interrupted by a signal, $qui" "$serve_guasto"; then
      if [[ $dimensione == small ]]; then interrotta=1; else interrotta=2; fi
      file_e_resto "$studente$dopo" "$dopo"
      rapporto "$nome" 20 1.65 >"$tmp/atteso"
      poi_cat 0 "" con_guasti GUASTO_INTERROTTA="$interrotta"
    fi

    # Output into a pipe that no one reads: SIGPIPE ends the run without a
    # line; a Windows program has no such signal, and a caller that
    # ignores it gets the line. Either way the input is in place.
    if caso "the file to cat again after a closed pipe, $qui"; then
      file_e_resto "$studente$dopo" "$studente$dopo"
      uscita=/dev/null poi_cat "${rotto[@]}" tubo_chiuso
    fi
    if caso "the file to cat again after a closed pipe, SIGPIPE ignored, $qui" "$serve_sigpipe"; then
      file_e_resto "$studente$dopo" "$studente$dopo"
      uscita=/dev/null poi_cat 1 "$scrittura: $tubo" tubo_chiuso ignora_sigpipe
    fi
    if caso "the file to cat again after a closed pipe, SIGPIPE blocked, $qui" "$serve_sigpipe"; then
      file_e_resto "$studente$dopo" "$studente$dopo"
      uscita=/dev/null poi_cat 1 "$scrittura: $tubo" tubo_chiuso blocca_sigpipe
    fi
    # The name read, the second prompt waits for room, and the pipe's
    # reader goes.
    if caso "the file to cat again after a pipe closed at the second prompt, $qui" \
      "${serve_sigpipe:-$serve_scritture}"; then
      file_e_resto "$studente$dopo" "$studente$dopo"
      uscita=/dev/null poi_cat 141 "" su_tubo_pieno 1 chiudi
    fi
    # SIGKILL while the output is blocked on a full pipe: at the second
    # prompt, once the name has been read, and in the report, once the
    # height has.
    if caso "the file to cat again after a kill blocked at the second prompt, $qui" "$serve_scritture"; then
      file_e_resto "$studente$dopo" "$studente$dopo"
      uscita=/dev/null poi_cat 137 "" su_tubo_pieno 1 uccidi muto
    fi
    if caso "the rest to cat after a kill blocked in the report, $qui" "$serve_scritture"; then
      file_e_resto "$studente$dopo" "$dopo"
      uscita=/dev/null poi_cat 137 "" su_tubo_pieno 3 uccidi muto
    fi
  done

  # The reader goes after the prompts, while the report, twice the large
  # file's name, is still being written.
  if caso "the rest to cat after a pipe closed in the report, large file, $partenza"; then
    file_e_resto "$studente$dopo" "$dopo"
    prompt 3 >"$tmp/atteso"
    poi_cat "${rotto[@]}" solo_le_domande_lette
  fi

  # Memory runs out in the name; on a 32-bit program also in a name longer
  # than its strings hold. The whole input is the rest: a name of its own
  # for the same file, which poi_cat moves aside while it puts the used
  # student before it.
  if caso "the file to cat again after memory ran out, $partenza" "$serve_limite"; then
    { ripeti n $((40 << 20)); printf ' 20 1.65\nAda 30 1.5\n'; } >"$tmp/in"
    ln -f "$tmp/in" "$tmp/resto.grande"
    prompt 1 >"$tmp/atteso"
    if ((bit32)); then
      resto_atteso=$tmp/resto.grande poi_cat 1 "memoria esaurita" qemu_con_memoria "$memoria_kib"
    else
      resto_atteso=$tmp/resto.grande poi_cat 1 "memoria esaurita" con_memoria "$memoria_kib"
    fi
    rm -f "$tmp/resto.grande"
  fi
  if ((bit32)) && caso "the file to cat again after a name too long for a 32-bit string, $partenza" "$serve_limite"; then
    { ripeti n $((1 << 30)); printf ' 20 1.65\nAda 30 1.5\n'; } >"$tmp/in"
    ln -f "$tmp/in" "$tmp/resto.grande"
    prompt 1 >"$tmp/atteso"
    resto_atteso=$tmp/resto.grande poi_cat 1 "memoria esaurita" una_corsa
    rm -f "$tmp/resto.grande"
  fi

  # A block device, read by position as a file is, wherever a run ends;
  # line ends fill each input to whole sectors.
  classe=$'Zeta 20 1.65\nAda 30 1.5\n'
  if caso "a block device to cat again after a kill at the commit, $partenza" \
    "${serve_dispositivo:-$serve_guasto}"; then
    printf '%s' "$classe" >"$tmp/in"
    in_settori
    cp "$tmp/in" "$resto_atteso"
    prompt 3 >"$tmp/atteso"
    # Killed at the one seek that moves the offset, past the height.
    poi_cat_dal_dispositivo 137 "" con_guasti GUASTO_SPOSTA=uccidi muto
  fi
  if caso "a block device to cat again after a pipe closed at the second prompt, $partenza" \
    "${serve_dispositivo:-${serve_sigpipe:-$serve_scritture}}"; then
    printf '%s' "$classe" >"$tmp/in"
    in_settori
    cp "$tmp/in" "$resto_atteso"
    uscita=/dev/null poi_cat_dal_dispositivo 141 "" su_tubo_pieno 1 chiudi
  fi
  if caso "the rest of a block device to cat after a kill blocked in the report, $partenza" \
    "${serve_dispositivo:-$serve_scritture}"; then
    printf '%s' "$classe" >"$tmp/in"
    in_settori
    tail -c +13 "$tmp/in" >"$resto_atteso" # past "Zeta 20 1.65"
    uscita=/dev/null poi_cat_dal_dispositivo 137 "" su_tubo_pieno 3 uccidi muto
  fi
  # The second student straddles the device's first 8 KiB.
  if caso "a block device, a run per student until it ends, $partenza" "$serve_dispositivo"; then
    { printf 'Anna 20 1.65'; ripeti $'\n' $((8189 - 12)); printf 'Eva 5 5'; } >"$tmp/in"
    in_settori
    tail -c +$((8189 + 8)) "$tmp/in" >"$resto_atteso" # past "Eva 5 5"
    { rapporto Anna 20 1.65; rapporto Eva 5 5; prompt 1; } >"$tmp/atteso"
    poi_cat_dal_dispositivo 0 "nome mancante (input terminato)" finche_riesce
  fi
  # A long name is read 64 KiB at a time from a device as from a file: a
  # device whose size went unasked would be read a few KiB at a time.
  for fonte in file "block device"; do
    if [[ $fonte == file ]]; then serve=$serve_guasto; else serve=${serve_dispositivo:-$serve_guasto}; fi
    if caso "a 1 MiB name in 64 KiB reads, from a $fonte, $partenza" "$serve"; then
      ripeti n $((1 << 20)) >"$tmp/nome"
      coda=' 20 1.65'
      { cat "$tmp/nome"; printf '%s\n' "$coda"; } >"$tmp/in"
      in_settori
      tail -c +$(((1 << 20) + ${#coda} + 1)) "$tmp/in" >"$resto_atteso" # past the height
      rapporto "$(<"$tmp/nome")" 20 1.65 >"$tmp/atteso"
      # One read for each 64 KiB of what the run reads, the last one short
      # (the used student is skipped before it starts): a read more fails.
      letture=$((($(wc -c <"$tmp/in") + buffer - 1) / buffer))
      if [[ $fonte == file ]]; then
        poi_cat 0 "" con_guasti GUASTO_LETTURE=$letture
      else
        poi_cat_dal_dispositivo 0 "" con_guasti GUASTO_LETTURE=$letture
      fi
    fi
  done
  # The last height is the device's last byte: nothing is left after it.
  if caso "a block device whose last height ends it, a run per student until it ends, $partenza" \
    "$serve_dispositivo"; then
    primo='Zeta 20 1.65' ultimo='Ada 30 1.5'
    { printf '%s' "$primo"; ripeti $'\n' $((settore - salto - ${#primo} - ${#ultimo})); printf '%s' "$ultimo"; } >"$tmp/in"
    : >"$resto_atteso"
    { rapporto Zeta 20 1.65; rapporto Ada 30 1.5; prompt 1; } >"$tmp/atteso"
    poi_cat_dal_dispositivo 0 "nome mancante (input terminato)" finche_riesce
  fi
  # Zero bytes after the class, as a device holds where nothing was written,
  # are no blanks: past the last student's line end they make a name, and
  # the loop ends at the age, with the file where that run found it.
  if caso "a block device whose class is followed by zeros, a run per student until it ends, $partenza" \
    "$serve_dispositivo"; then
    primo='Zeta 20 1.65'
    printf '%s\n' "$primo" >"$tmp/in"
    in_settori zeri
    tail -c +$((${#primo} + 1)) "$tmp/in" >"$resto_atteso" # past the height
    { rapporto Zeta 20 1.65; prompt 2; } >"$tmp/atteso"
    poi_cat_dal_dispositivo 0 "eta mancante (input terminato)" finche_riesce
  fi

  for fine in LF "CR LF"; do
    if caso "two runs, $fine, $partenza"; then
      dopo=$'\nAda 30 1.5\n'
      if [[ $fine == "CR LF" ]]; then dopo=${dopo//$'\n'/$'\r\n'}; fi
      file_e_resto "Zeta 20 1.65$dopo" "${dopo#*1.5}"
      { rapporto Zeta 20 1.65; rapporto Ada 30 1.5; } >"$tmp/atteso"
      poi_cat 0 "" due_corse
    fi
  done
  # A class whose last height ends the file, as an editor may leave it:
  # each student once, then the file has ended; also where that height is
  # the last byte of the reader's first read.
  for fine in LF "CR LF" "LF, last height at the end of the first read"; do
    if caso "two runs, then the end, with no final line end, $fine, $partenza"; then
      a_capo=$'\n'
      if [[ $fine == "CR LF" ]]; then a_capo=$'\r\n'; fi
      coda=" 20 1.65${a_capo}Ada 30 1.5"
      nome=Zeta
      if [[ $fine == *read ]]; then nome=$(ripeti n $((buffer - ${#coda}))); fi
      file_e_resto "$nome$coda" ""
      { rapporto "$nome" 20 1.65; rapporto Ada 30 1.5; prompt 1; } >"$tmp/atteso"
      poi_cat 1 "nome mancante (input terminato)" tre_corse
    fi
  done
  # The loop stops at the first student that is not valid, and leaves the
  # file at it.
  if caso "a run per student until one is not valid, $partenza"; then
    file_e_resto $'Zeta 20 1.65\nAda 30 1.5\n12345 2x 165\n12346 21 170\n' $'\n12345 2x 165\n12346 21 170\n'
    { rapporto Zeta 20 1.65; rapporto Ada 30 1.5; prompt 2; } >"$tmp/atteso"
    poi_cat 0 "eta non valida: \"2x\"$intero" finche_riesce
  fi
  if caso "a run per student until the file ends, $partenza"; then
    file_e_resto $'Zeta 20 1.65\nAda 30 1.5\n\n' $'\n\n'
    { rapporto Zeta 20 1.65; rapporto Ada 30 1.5; prompt 1; } >"$tmp/atteso"
    poi_cat 0 "nome mancante (input terminato)" finche_riesce
  fi
  # Ctrl-Z ends the input of a Windows program for every run that comes to it.
  if ((windows)) && caso "Ctrl-Z after the first student, $partenza"; then
    file_e_resto $'Zeta 20 1.65\n\032Ada 30 1.5\n' $'\n\032Ada 30 1.5\n'
    { rapporto Zeta 20 1.65; prompt 1; } >"$tmp/atteso"
    poi_cat 1 "nome mancante (input terminato)" due_corse
  fi
done
resto_atteso=
