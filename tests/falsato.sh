#!/usr/bin/env bash
# The program with one thing made wrong, for checking that the end-to-end
# script notices: the first or the last byte of its standard output, the
# first or the last byte of its error line, or its exit status (0 and 1
# swapped). A comparison that stopped short of the end would miss the last.
#
# usage: falsato.sh output|output-last|error|error-last|status PROGRAM [ARGUMENT...]
set -o pipefail
modo=$1
shift

primo() { sed '1s/^./X/'; }
ultimo() {
  local f
  f=$(mktemp) || return
  cat >"$f"
  if [[ -s $f ]]; then head -c -1 "$f"; printf X; fi
  rm -f "$f"
}

case $modo in
  output) "$@" | primo ;;
  output-last) "$@" | ultimo ;;
  error) { "$@" 2>&1 >&3 | primo >&2; } 3>&1 ;;
  error-last) { "$@" 2>&1 >&3 | ultimo >&2; } 3>&1 ;;
  status) "$@"; exit $(($? ^ 1)) ;;
  *) echo "falsato.sh: unknown fault $modo" >&2; exit 2 ;;
esac
