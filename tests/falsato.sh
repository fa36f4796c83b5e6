#!/usr/bin/env bash
# The program with one thing made wrong, for checking that the end-to-end
# script notices: the first or the last byte of its standard output, or its
# first blank made a tab; the first or the last byte of its error line, a
# line on standard error after whatever it wrote there; its exit status (0
# and 1 swapped), or a failure's status made another (1 where it was not 1,
# else 2); or where it leaves its input (one byte off, however the program
# ended: back where it can, so that a file used to its end shows it too,
# else forward). A comparison that stopped short of the end would miss the
# last byte; one that took any blank for another, or any failure for
# another, the blank and the status.
#
# usage: falsato.sh output|output-last|output-blank|error|error-last|error-extra|status|status-failure|rest PROGRAM [ARGUMENT...]
# For rest, INDIETRO names tests/indietro.cpp as the build makes it.
set -o pipefail
modo=$1
shift
if [[ $modo == rest && ! -x ${INDIETRO-} ]]; then
  echo "falsato.sh: rest needs INDIETRO, the program that moves the offset back" >&2
  exit 2
fi

primo() { sed '1s/^./X/'; }
ultimo() {
  local f
  f=$(mktemp) || return
  cat >"$f"
  if [[ -s $f ]]; then head -c -1 "$f"; printf X; fi
  rm -f "$f"
}

# This shell's own word of a program ended by a signal ("Killed") goes
# nowhere: a case must fail on the fault made here, not on that line. The
# program's standard error is on 5.
exec 5>&2 2>/dev/null

case $modo in
  output) "$@" 2>&5 | primo ;;
  output-last) "$@" 2>&5 | ultimo ;;
  output-blank) "$@" 2>&5 | sed '1s/ /\t/' ;;
  error) { "$@" 2>&1 >&3 | primo >&5; } 3>&1 ;;
  error-last) { "$@" 2>&1 >&3 | ultimo >&5; } 3>&1 ;;
  error-extra)
    "$@" 2>&5
    s=$?
    echo "studente: falsato" >&5
    exit $s
    ;;
  status) "$@" 2>&5; exit $(($? ^ 1)) ;;
  status-failure)
    "$@" 2>&5
    s=$?
    if ((s == 1)); then exit 2; elif ((s != 0)); then exit 1; fi
    ;;
  # Without the fault library, which would bring its faults to the seek too.
  rest)
    "$@" 2>&5
    s=$?
    env -u LD_PRELOAD "$INDIETRO"
    exit $s
    ;;
  *) echo "falsato.sh: unknown fault $modo" >&5; exit 2 ;;
esac
