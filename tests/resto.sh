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

buffer=65536          # the most the reader takes in one read
usato=$'Ada 30 1.5\n' # the student already used, for a run that starts past it
errore_di_lettura="$lettura: Input/output error" # the fault library's EIO
resto_atteso=$tmp/resto.atteso
mkfifo "$tmp/tubo"

senza_sigpipe="Windows has no SIGPIPE"
lettura_a_flusso="a Windows program moves its file's offset as it reads: killed, it leaves the file where reading stood"

# A block device is read by position as a file is: a loop device over the
# case's file, where one can be made (as root).
if ((windows)); then
  senza_dispositivi="a Windows program is given no block device"
elif ! head -c 512 /dev/zero >"$tmp/settore" || ! prova=$(losetup -f --show "$tmp/settore" 2>/dev/null); then
  senza_dispositivi="no loop device can be made here (losetup, as root)"
else
  losetup -d "$prova"
  senza_dispositivi=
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
# compared with $resto_atteso. The file is $tmp/in with the first $inizio
# bytes of $usato before it, which dd reads past before the program starts;
# poi_cat_dal_dispositivo gives it as a loop device, so it must end on a
# whole sector (see in_settori).
# usage: poi_cat NAME STATUS ERROR WAY...
poi_cat() { con_usato_davanti "$1" "$2" "$3" sullo_stesso_file "${@:4}"; }
poi_cat_dal_dispositivo() { con_usato_davanti "$1" "$2" "$3" dal_dispositivo sullo_stesso_file "${@:4}"; }

con_usato_davanti() {
  mv "$tmp/in" "$tmp/in.caso"
  { printf '%s' "${usato:0:inizio}"; cat "$tmp/in.caso"; } >"$tmp/in"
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
# that poi_cat puts before it: a loop device shows only whole sectors.
in_settori() {
  local lunghezza
  lunghezza=$(wc -c <"$tmp/in")
  ripeti $'\n' $((-(inizio + lunghezza) & 511)) >>"$tmp/in"
}

sullo_stesso_file() (
  if ((inizio > 0)); then dd bs="$inizio" count=1 of=/dev/null status=none; fi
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
finche_riesce() { while "$@"; do :; done; }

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

# Both ends of $tmp/tubo, a FIFO, on the descriptors $lettore and
# $scrittore. The reader's end comes first, since opening a FIFO only to
# write waits for a reader.
apri_tubo() {
  # shellcheck disable=SC2094 # the two ends of one pipe
  exec {lettore}<>"$tmp/tubo" {scrittore}>"$tmp/tubo"
}

# Output into a pipe that has no reader.
tubo_chiuso() (
  apri_tubo
  exec {lettore}<&-
  "$@" >&"$scrittore"
)

ignora_sigpipe() (
  trap '' PIPE
  "$@"
)

# SIGPIPE at its default but blocked, as a caller may leave it.
blocca_sigpipe() {
  python3 -c 'import os, signal, sys
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGPIPE})
os.execvp(sys.argv[1], sys.argv[1:])' "$@"
}

# In the background, its output a pipe that nobody reads, filled until only
# the first $1 prompts fit, so that the write after them blocks; then, by
# $2: `chiudi`, the pipe's last reader goes a second later; `uccidi`,
# SIGKILL once the program is seen blocked.
su_tubo_pieno() (
  quante=$1 azione=$2
  shift 2
  apri_tubo
  python3 -c 'import fcntl, os, sys
fd, posto = int(sys.argv[1]), int(sys.argv[2])
os.write(fd, b"x" * (fcntl.fcntl(fd, fcntl.F_GETPIPE_SZ) - posto))' "$scrittore" "$(prompt "$quante" | righe | wc -c)"
  # A command in the background reads /dev/null unless told otherwise.
  "$@" <&0 >&"$scrittore" {lettore}<&- {scrittore}>&- &
  pid=$!
  if [[ $azione == uccidi ]]; then uccidi_bloccato "$pid"; else sleep 1; fi
  exec {lettore}<&- {scrittore}>&-
  wait "$pid"
)

# SIGKILL to process $1, or to the first of those it started in turn (a
# wrapper's program), that is blocked writing to its standard output, as
# /proc/PID/syscall shows it: the call's number, then its first argument,
# the descriptor. After a minute, to $1 wherever it stands.
uccidi_bloccato() {
  local decimi i processi figli chiamata descrittore numero
  for ((decimi = 0; decimi < 600; decimi++)); do
    processi=("$1")
    for ((i = 0; i < ${#processi[@]}; i++)); do
      read -r chiamata descrittore _ <"/proc/${processi[i]}/syscall"
      for numero in "${scritture[@]}"; do
        if [[ $chiamata == "$numero" && $descrittore == 0x1 ]]; then
          kill -KILL "${processi[i]}"
          return
        fi
      done
      figli=()
      read -ra figli <"/proc/${processi[i]}/task/${processi[i]}/children"
      processi+=("${figli[@]}")
    done 2>/dev/null
    sleep 0.1
  done
  kill -KILL "$1"
}

# The whole output of the program, but read only up to the prompts.
solo_le_domande_lette() (
  set -o pipefail
  "$@" | head -n 3
)

# The case's input: the student's name, then $1, written to $tmp/in; what
# cat must then get is $dopo (`dopo`) or the whole input (`tutto`).
ingresso() {
  printf '%s%s' "$nome" "$1" >"$tmp/in"
  if [[ $2 == dopo ]]; then printf '%s' "$dopo" >"$resto_atteso"; else cp "$tmp/in" "$resto_atteso"; fi
}

if ((windows)); then rotto=(1 "$scrittura: $tubo"); else rotto=(141 ""); fi
memoria_kib=$((128 << 10)) # an address space that a name of 150 MiB does not fit in

for inizio in 0 "${#usato}"; do
  if ((inizio == 0)); then partenza="from the file's start"; else partenza="past a used student"; fi
  for dimensione in small large; do
    qui="$dimensione file, $partenza"
    nome=Zeta dopo=$'\nAda 30 1.5\n'
    if [[ $dimensione == large ]]; then
      # The student straddles the reader's first read, and more follows
      # than it reads ahead.
      nome=$(ripeti n "$buffer")Zeta
      dopo+=$(ripeti x $((2 * buffer)))
    fi
    studente="$nome 20 1.65"
    ingresso " 20 1.65$dopo" dopo
    rapporto "$nome" 20 1.65 >"$tmp/atteso"
    poi_cat "the rest to cat after its report, $qui" 0 "" una_corsa
    # The height is the file's last byte: nothing is left.
    printf '%s' "$studente" >"$tmp/in"
    : >"$resto_atteso"
    poi_cat "nothing to cat after a report on a file that ends at the height, $qui" 0 "" una_corsa
    ingresso " venti 1.65$dopo" tutto
    prompt 2 >"$tmp/atteso"
    poi_cat "the file to cat again after a bad age, $qui" 1 "eta non valida: \"venti\"$intero$nome_intero" una_corsa
    ingresso " 20 alto$dopo" tutto
    prompt 3 >"$tmp/atteso"
    poi_cat "the file to cat again after a bad height, $qui" 1 "altezza non valida: \"alto\"$decimale" una_corsa
    ingresso $' 20\n' tutto
    poi_cat "the file to cat again after a missing height, $qui" 1 "altezza mancante (input terminato)" una_corsa
    # The prompts fit in a file of 8 KiB, the report, twice a name of
    # 16 KiB, does not.
    printf '%s' "$(ripeti n $((16 << 10))) 20 1.65$dopo" >"$tmp/in"
    printf '%s' "$dopo" >"$resto_atteso"
    uscita=/dev/null poi_cat "the rest to cat after a report that could not be written, $qui" 1 \
      "$scrittura: $limite" nel_file_limitato 8
    # The first prompt fills a file of 1 KiB to its limit, so the second,
    # asked once the name has been read, is refused.
    ingresso " 20 1.65$dopo" tutto
    uscita=/dev/null poi_cat "the file to cat again after a prompt that could not be written, $qui" 1 \
      "$scrittura: $limite" dopo_byte_nel_file_limitato $((1024 - $(prompt 1 | righe | wc -c))) 1

    con_guasti=("the file to cat again after a read error, $qui"
                "the file to cat again after a kill in the name, $qui"
                "the rest to cat after a kill at the second student, $qui"
                "the file to cat again after it could not be put past the height, $qui"
                "the file to cat again after it could not be put past a height that ends it, $qui"
                "the rest to cat after a student read in short pieces, $qui")
    if [[ -z $guasto ]]; then
      saltato "$senza_guasti" "${con_guasti[@]}"
    else
      # The read fails inside the student: in a small file at the age,
      # which the first read would bring with the name; in a large one
      # past the first read, in the name.
      if [[ $dimensione == small ]]; then byte=$((inizio + ${#nome} + 1)); else byte=$((inizio + buffer)); fi
      ingresso " 20 1.65$dopo" tutto
      prompt 1 >"$tmp/atteso"
      poi_cat "${con_guasti[0]}" 1 "$errore_di_lettura" con_guasti GUASTO_DA="$byte"
      # SIGKILL, as the OOM killer or a timeout sends it: in a small file
      # at the first read, in a large one past it, in the name.
      if [[ $dimensione == small ]]; then byte=$inizio; fi
      poi_cat "${con_guasti[1]}" 137 "" con_guasti GUASTO_UCCIDI="$byte" muto
      # The first run reads its student, the second is killed at the first
      # read of the next, past the line end.
      printf '%s' "$dopo" >"$resto_atteso"
      { rapporto "$nome" 20 1.65; prompt 1; } >"$tmp/atteso"
      poi_cat "${con_guasti[2]}" 137 "" poi_uccisa_al_byte $((inizio + ${#studente} + 1))
      # The height read, the seek past it fails: no report.
      ingresso " 20 1.65$dopo" tutto
      prompt 3 >"$tmp/atteso"
      poi_cat "${con_guasti[3]}" 1 "$errore_di_lettura" con_guasti GUASTO_SPOSTA=1
      printf '%s' "$studente" >"$tmp/in"
      cp "$tmp/in" "$resto_atteso"
      poi_cat "${con_guasti[4]}" 1 "$errore_di_lettura" con_guasti GUASTO_SPOSTA=1
      # Each read brings a few bytes, however many were asked for, as a
      # read of /proc or of a slow device may.
      ingresso " 20 1.65$dopo" dopo
      rapporto "$nome" 20 1.65 >"$tmp/atteso"
      poi_cat "${con_guasti[5]}" 0 "" con_guasti GUASTO_CORTO=7
    fi

    # Output into a pipe that no one reads: SIGPIPE ends the run without a
    # line, once the input is in place; a Windows program has no such
    # signal, and a caller that ignores it gets the line.
    ingresso " 20 1.65$dopo" tutto
    uscita=/dev/null poi_cat "the file to cat again after a closed pipe, $qui" "${rotto[@]}" tubo_chiuso
    con_sigpipe=("the file to cat again after a closed pipe, SIGPIPE ignored, $qui"
                 "the file to cat again after a closed pipe, SIGPIPE blocked, $qui"
                 "the file to cat again after a pipe closed at the second prompt, $qui")
    if ((windows)); then
      saltato "$senza_sigpipe" "${con_sigpipe[@]}"
    else
      uscita=/dev/null poi_cat "${con_sigpipe[0]}" 1 "$scrittura: $tubo" tubo_chiuso ignora_sigpipe
      uscita=/dev/null poi_cat "${con_sigpipe[1]}" 1 "$scrittura: $tubo" tubo_chiuso blocca_sigpipe
      # The name read, the second prompt waits for room, and the pipe's
      # reader goes (unless the program is slow to start: then the first
      # prompt meets it).
      uscita=/dev/null poi_cat "${con_sigpipe[2]}" 141 "" su_tubo_pieno 1 chiudi
    fi
    # SIGKILL while the output is blocked on a full pipe: at the second
    # prompt, once the name has been read, and in the report, once the
    # height has.
    bloccati=("the file to cat again after a kill blocked at the second prompt, $qui"
              "the rest to cat after a kill blocked in the report, $qui")
    if ((windows)); then
      saltato "$lettura_a_flusso" "${bloccati[@]}"
    elif ((${#scritture[@]} == 0)); then
      saltato "$senza_scritture" "${bloccati[@]}"
    else
      uscita=/dev/null poi_cat "${bloccati[0]}" 137 "" su_tubo_pieno 1 uccidi muto
      ingresso " 20 1.65$dopo" dopo
      uscita=/dev/null poi_cat "${bloccati[1]}" 137 "" su_tubo_pieno 3 uccidi muto
    fi
  done

  # The reader goes after the prompts, while the report, twice the large
  # file's name, is still being written.
  ingresso " 20 1.65$dopo" dopo
  prompt 3 >"$tmp/atteso"
  poi_cat "the rest to cat after a pipe closed in the report, large file, $partenza" "${rotto[@]}" \
    solo_le_domande_lette

  if ((!limite_memoria)); then
    saltato "$senza_limite" "the file to cat again after memory ran out, $partenza"
  else
    # Memory runs out in the name; on a 32-bit program also in a name
    # longer than its strings hold.
    { ripeti n $((150 << 20)); printf ' 20 1.65\nAda 30 1.5\n'; } >"$tmp/in"
    prompt 1 >"$tmp/atteso"
    # The whole input is the rest: a name of its own for the same file,
    # which poi_cat moves aside while it puts the used student before it.
    resto_atteso=$tmp/resto.grande
    ln -f "$tmp/in" "$resto_atteso"
    if ((bit32)); then
      poi_cat "the file to cat again after memory ran out, $partenza" 1 "memoria esaurita" \
        qemu_con_memoria "$memoria_kib"
      { ripeti n $((1 << 30)); printf ' 20 1.65\nAda 30 1.5\n'; } >"$tmp/in"
      ln -f "$tmp/in" "$resto_atteso"
      poi_cat "the file to cat again after a name too long for a 32-bit string, $partenza" 1 "memoria esaurita" \
        una_corsa
    else
      poi_cat "the file to cat again after memory ran out, $partenza" 1 "memoria esaurita" \
        con_memoria "$memoria_kib"
    fi
    rm -f "$resto_atteso"
    resto_atteso=$tmp/resto.atteso
  fi

  # A block device, read by position as a file is, wherever a run ends.
  dispositivo=("a block device to cat again after a kill at the commit, $partenza"
               "a block device to cat again after a pipe closed at the second prompt, $partenza"
               "the rest of a block device to cat after a kill blocked in the report, $partenza"
               "a block device, a run per student until it ends, $partenza")
  if [[ -n $senza_dispositivi ]]; then
    saltato "$senza_dispositivi" "${dispositivo[@]}"
  else
    printf 'Zeta 20 1.65\nAda 30 1.5\n' >"$tmp/in"
    in_settori
    cp "$tmp/in" "$resto_atteso"
    prompt 3 >"$tmp/atteso"
    if [[ -z $guasto ]]; then
      saltato "$senza_guasti" "${dispositivo[0]}"
    else
      # Killed at the one seek that moves the offset, past the height.
      poi_cat_dal_dispositivo "${dispositivo[0]}" 137 "" con_guasti GUASTO_SPOSTA=uccidi muto
    fi
    prompt 1 >"$tmp/atteso"
    uscita=/dev/null poi_cat_dal_dispositivo "${dispositivo[1]}" 141 "" su_tubo_pieno 1 chiudi
    if ((${#scritture[@]} == 0)); then
      saltato "$senza_scritture" "${dispositivo[2]}"
    else
      tail -c +13 "$tmp/in" >"$resto_atteso"
      uscita=/dev/null poi_cat_dal_dispositivo "${dispositivo[2]}" 137 "" su_tubo_pieno 3 uccidi muto
    fi
    # The second student straddles the first 8 KiB.
    { printf 'Anna 20 1.65'; ripeti $'\n' $((8189 - 12)); printf 'Eva 5 5'; } >"$tmp/in"
    in_settori
    tail -c +8197 "$tmp/in" >"$resto_atteso"
    { rapporto Anna 20 1.65; rapporto Eva 5 5; prompt 1; } >"$tmp/atteso"
    poi_cat_dal_dispositivo "${dispositivo[3]}" 0 "nome mancante (input terminato)" finche_riesce
  fi

  for fine in LF "CR LF"; do
    dopo=$'\nAda 30 1.5\n'
    if [[ $fine == "CR LF" ]]; then dopo=${dopo//$'\n'/$'\r\n'}; fi
    printf 'Zeta 20 1.65%s' "$dopo" >"$tmp/in"
    { rapporto Zeta 20 1.65; rapporto Ada 30 1.5; } >"$tmp/atteso"
    printf '%s' "${dopo#*1.5}" >"$resto_atteso"
    poi_cat "two runs, $fine, $partenza" 0 "" due_corse
  done
  # A class whose last height ends the file, as an editor may leave it:
  # each student once, then the file has ended; also where that height is
  # the last byte of the reader's first read.
  for fine in LF "CR LF" "LF, last height at the end of the first read"; do
    a_capo=$'\n'
    if [[ $fine == "CR LF" ]]; then a_capo=$'\r\n'; fi
    coda=" 20 1.65${a_capo}Ada 30 1.5"
    nome=Zeta
    if [[ $fine == *read ]]; then nome=$(ripeti n $((buffer - ${#coda}))); fi
    printf '%s%s' "$nome" "$coda" >"$tmp/in"
    { rapporto "$nome" 20 1.65; rapporto Ada 30 1.5; prompt 1; } >"$tmp/atteso"
    : >"$resto_atteso"
    poi_cat "two runs, then the end, with no final line end, $fine, $partenza" 1 "nome mancante (input terminato)" \
      tre_corse
  done
  # The loop stops at the first student that is not valid, and leaves the
  # file at it.
  printf 'Zeta 20 1.65\nAda 30 1.5\n12345 2x 165\n12346 21 170\n' >"$tmp/in"
  { rapporto Zeta 20 1.65; rapporto Ada 30 1.5; prompt 2; } >"$tmp/atteso"
  printf '\n12345 2x 165\n12346 21 170\n' >"$resto_atteso"
  poi_cat "a run per student until one is not valid, $partenza" 0 "eta non valida: \"2x\"$intero" finche_riesce
  printf 'Zeta 20 1.65\nAda 30 1.5\n\n' >"$tmp/in"
  { rapporto Zeta 20 1.65; rapporto Ada 30 1.5; prompt 1; } >"$tmp/atteso"
  printf '\n\n' >"$resto_atteso"
  poi_cat "a run per student until the file ends, $partenza" 0 "nome mancante (input terminato)" finche_riesce
  if ((windows)); then
    # Ctrl-Z ends the input for every run that comes to it.
    printf 'Zeta 20 1.65\n\032Ada 30 1.5\n' >"$tmp/in"
    { rapporto Zeta 20 1.65; prompt 1; } >"$tmp/atteso"
    printf '\n\032Ada 30 1.5\n' >"$resto_atteso"
    poi_cat "Ctrl-Z after the first student, $partenza" 1 "nome mancante (input terminato)" due_corse
  fi
done
resto_atteso=
