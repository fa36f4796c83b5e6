#!/usr/bin/env bash
# Time and peak memory of the program on a name of 256 MiB, against
# `LC_ALL=C wc -w` given the same input the same way: from a file, and
# through a pipe (`cat file |` in front of both). The two run alternately.
#
# usage: bench/nome_enorme.sh [PROGRAM] [RUNS]
#   PROGRAM defaults to build/studente, RUNS (each command, each way) to 5.
# Prints the medians and the ratios; exits 1 if a target is missed:
#   time at most 1.0x that of wc -w, peak resident memory at most 1.25x the input.
set -euo pipefail
cd "$(dirname "$0")/.."
programma=${1:-build/studente}
giri=${2:-5}
[[ -x $programma ]] || { echo "no program at $programma: build it first (see README)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "needs GNU time: apt-get install time" >&2; exit 2; }

dati=$(mktemp -d)
trap 'rm -rf "$dati"' EXIT
ingresso=$dati/ingresso
head -c $((256 << 20)) /dev/zero | tr '\0' n >"$ingresso"
printf ' 20 1.65\n' >>"$ingresso"
dimensione=$(stat -c %s "$ingresso")

# The output must be whole: what a one-letter name gives, and the name twice.
attesi=$(($(printf 'n 20 1.65\n' | "$programma" | wc -c) + 2 * ((256 << 20) - 1)))
scritti=$("$programma" <"$ingresso" | wc -c)
[[ $scritti == "$attesi" ]] || { echo "output has $scritti bytes, expected $attesi" >&2; exit 1; }

# Elapsed seconds and peak resident KiB of one run of the command alone, its
# input given as WAY (file or pipe).
misura() {
  local modo=$1
  shift
  if [[ $modo == file ]]; then
    /usr/bin/time -f '%e %M' -o "$dati/misura" "$@" <"$ingresso" >/dev/null
  else
    # shellcheck disable=SC2002 # the pipe is the point: input of unknown length
    cat "$ingresso" | /usr/bin/time -f '%e %M' -o "$dati/misura" "$@" >/dev/null
  fi
  cat "$dati/misura"
}

mediana() { sort -n -k"$2" "$1" | awk -v c="$2" '{v[NR] = $c} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

printf 'input: %.1f MiB, %d runs of each command each way, alternating\n' \
  "$(awk -v d="$dimensione" 'BEGIN {print d / 1048576}')" "$giri"
mancati=0
for modo in file pipe; do
  : >"$dati/programma"
  : >"$dati/wc"
  for ((i = 0; i < giri; i++)); do
    misura "$modo" "$programma" >>"$dati/programma"
    LC_ALL=C misura "$modo" wc -w >>"$dati/wc"
  done
  awk -v modo="$modo" -v tp="$(mediana "$dati/programma" 1)" -v tw="$(mediana "$dati/wc" 1)" \
    -v mp="$(mediana "$dati/programma" 2)" -v dim="$dimensione" 'BEGIN {
    rt = tp / tw; rm = mp * 1024 / dim
    printf "%s:\n", (modo == "file") ? "from a file" : "through a pipe"
    printf "  studente: median %.2f s, peak resident %.1f MiB\n", tp, mp / 1024
    printf "  wc -w:    median %.2f s\n", tw
    printf "  time ratio   %.2fx (target at most 1.00x)\n", rt
    printf "  memory ratio %.3fx the input (target at most 1.25x)\n", rm
    exit (rt <= 1.0 && rm <= 1.25) ? 0 : 1
  }' || mancati=1
done
exit "$mancati"
