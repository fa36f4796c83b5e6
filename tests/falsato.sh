#!/usr/bin/env bash
# The program with one thing made wrong, for checking that the end-to-end
# script notices: the first byte of its standard output, the first byte of
# its error line, or its exit status (0 and 1 swapped).
#
# usage: falsato.sh output|error|status PROGRAM [ARGUMENT...]
set -o pipefail
modo=$1
shift
case $modo in
  output) "$@" | sed '1s/^./X/' ;;
  error) { "$@" 2>&1 >&3 | sed '1s/^./X/' >&2; } 3>&1 ;;
  status) "$@"; exit $(($? ^ 1)) ;;
  *) echo "falsato.sh: unknown fault $modo" >&2; exit 2 ;;
esac
