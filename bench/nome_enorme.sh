#!/usr/bin/env bash
# Time and peak memory of the program on a name of 256 MiB, in UTF-8 ("Zoë"
# over and over, so that bytes above 0x7f come in every 8), given the input
# from a file and through a pipe (`cat file |` in front of each command),
# side by side with the floor, bench/pavimento.cpp, a program that only
# reads the same input into fresh memory, and with `LC_ALL=C wc -w` as a
# peer. The three run in turn, so that a change of load falls on all.
#
# usage: bench/nome_enorme.sh [PROGRAM] [RUNS]
#   PROGRAM defaults to build/studente, RUNS (each command, each way) to 5.
# Prints medians and ranges, the ratios to the floor, where the program's
# time went (user and system seconds, page faults) and, with strace, its
# read calls (read and pread) from the file; exits 1 if this run missed a
# target:
#   each way, median time at most 1.5x the floor's, and peak resident
#   memory at most 1.25x the input; from the file, at most one read call
#   per 64 KiB of input, and a few more.
# Times depend on the machine and its load: a target missed once is worth
# a second run before it is worth a search.
set -euo pipefail
cd "$(dirname "$0")/.."
programma=${1:-build/studente}
giri=${2:-5}
[[ -x $programma ]] || { echo "no program at $programma: build it first (see README)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "needs GNU time: apt-get install time" >&2; exit 2; }

dati=$(mktemp -d)
trap 'rm -rf "$dati"' EXIT
pavimento=$dati/pavimento.bin
"${CXX:-c++}" -O2 -o "$pavimento" bench/pavimento.cpp
ingresso=$dati/ingresso
# yes ends on SIGPIPE once head has all it wants.
(set +o pipefail; yes 'Zoë' | tr -d '\n' | head -c $((256 << 20))) >"$ingresso"
printf ' 20 1.65\n' >>"$ingresso"
dimensione=$(stat -c %s "$ingresso")

# The output must be whole: what a one-byte name gives, and the rest of the
# name twice.
attesi=$(($(printf 'n 20 1.65\n' | "$programma" | wc -c) + 2 * ((256 << 20) - 1)))
for modo in file pipe; do
  # shellcheck disable=SC2002 # the pipe is the point: input of unknown length
  if [[ $modo == file ]]; then scritti=$("$programma" <"$ingresso" | wc -c); else scritti=$(cat "$ingresso" | "$programma" | wc -c); fi
  [[ $scritti == "$attesi" ]] || { echo "output through a $modo has $scritti bytes, expected $attesi" >&2; exit 1; }
done

# Elapsed, user and system seconds, peak resident KiB and minor page faults
# of one run of the command alone, its input given as WAY (file or pipe).
misura() {
  local modo=$1
  shift
  if [[ $modo == file ]]; then
    /usr/bin/time -f '%e %U %S %M %R' -o "$dati/misura" "$@" <"$ingresso" >/dev/null
  else
    # shellcheck disable=SC2002 # as above
    cat "$ingresso" | /usr/bin/time -f '%e %U %S %M %R' -o "$dati/misura" "$@" >/dev/null
  fi
  cat "$dati/misura"
}

# Median, least and greatest of column C of a file.
statistiche() {
  sort -g -k"$2" "$1" | awk -v c="$2" '{v[NR] = $c} END {
    printf "%g %g %g\n", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[1], v[NR] }'
}

printf 'input: %.1f MiB, %d runs of each command each way, in turn\n' \
  "$(awk -v d="$dimensione" 'BEGIN {print d / 1048576}')" "$giri"
mancati=0
for modo in file pipe; do
  : >"$dati/programma"
  : >"$dati/pavimento"
  : >"$dati/wc"
  for ((i = 0; i < giri; i++)); do
    misura "$modo" "$programma" >>"$dati/programma"
    misura "$modo" "$pavimento" >>"$dati/pavimento"
    LC_ALL=C misura "$modo" wc -w >>"$dati/wc"
  done
  read -r tp tp_min tp_max < <(statistiche "$dati/programma" 1)
  read -r tf tf_min tf_max < <(statistiche "$dati/pavimento" 1)
  read -r tw tw_min tw_max < <(statistiche "$dati/wc" 1)
  read -r u _ < <(statistiche "$dati/programma" 2)
  read -r s _ < <(statistiche "$dati/programma" 3)
  read -r mp _ < <(statistiche "$dati/programma" 4)
  read -r f _ < <(statistiche "$dati/programma" 5)
  read -r ff _ < <(statistiche "$dati/pavimento" 5)
  awk -v modo="$modo" -v dim="$dimensione" \
    -v tp="$tp" -v tp_min="$tp_min" -v tp_max="$tp_max" -v tf="$tf" -v tf_min="$tf_min" -v tf_max="$tf_max" \
    -v tw="$tw" -v tw_min="$tw_min" -v tw_max="$tw_max" -v u="$u" -v s="$s" -v mp="$mp" -v f="$f" -v ff="$ff" '
  BEGIN {
    rt = (tf > 0) ? tp / tf : 0; rm = mp * 1024 / dim
    printf "%s:\n", (modo == "file") ? "from a file" : "through a pipe"
    printf "  studente:  median %.2f s (%.2f-%.2f), peak resident %.1f MiB\n", tp, tp_min, tp_max, mp / 1024
    printf "             user %.2f s, system %.2f s, %d page faults (medians)\n", u, s, f
    printf "  the floor: median %.2f s (%.2f-%.2f), %d page faults\n", tf, tf_min, tf_max, ff
    printf "  wc -w:     median %.2f s (%.2f-%.2f)\n", tw, tw_min, tw_max
    printf "  time ratio   %.2fx the floor (target at most 1.50x), %.2fx wc -w\n", rt, (tw > 0) ? tp / tw : 0
    printf "  slowest run  %.2fx the median of the floor\n", (tf > 0) ? tp_max / tf : 0
    printf "  memory ratio %.3fx the input (target at most 1.25x)\n", rm
    exit (rt <= 1.5 && rm <= 1.25) ? 0 : 1
  }' || mancati=1
done

# Read calls are a count, the same on every run.
if command -v strace >/dev/null; then
  strace -f -e trace=read,pread64 -o "$dati/strace" "$programma" <"$ingresso" >/dev/null
  letture=$(grep -cE '^[0-9]* *(read|pread64)\(0,' "$dati/strace" || true)
  massimo=$((dimensione / 65536 + 16))
  printf 'read calls on standard input, from the file: %d (target at most %d)\n' "$letture" "$massimo"
  ((letture <= massimo)) || mancati=1
else
  echo "read calls not counted: apt-get install strace"
fi
exit "$mancati"
