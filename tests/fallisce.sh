#!/usr/bin/env bash
# A check of the tests: runs a test script, in its normal mode, on
# something made wrong (a program, a document, a check), and passes only
# where the script failed as it should, judged as every check of the tests
# is judged:
#   - its status is 1: not 0, nor a usage error's 2, nor a signal's;
#   - its last line is its count, "WORD: N passed, M failed[, K skipped]",
#     so it did not stop early;
#   - the cases that can see the fault failed: every case it ran, or, with
#     --case, each one named (its "failed: CASE" line);
#   - with --again, the command its first failure hands back, pasted from
#     the project root, fails that way again: a case's own "  again:" line,
#     under its FAIL line, runs that case alone and fails it with the same
#     FAIL line; a whole run's "again:" line, at the end, gives the same
#     FAIL lines and count; either hands back the very same command.
# What the script wrote is shown first, then what went wrong, if anything,
# and the command that runs this check again.
# The variables given before the command are the run's alone: a rerun has
# them only if its line carries them, as a shell it is pasted into would.
#
# usage: fallisce.sh [--again] [--case CASE]... [VARIABLE=VALUE]... COMMAND...
set -u
# shellcheck source=tests/incollabile.sh
source "$(dirname "$0")/incollabile.sh"
incollabile bash "$0" "$@"
questo=$incollato
ancora=0
casi=()
while [[ ${1-} == --* ]]; do
  case $1 in
    --again) ancora=1 ;;
    --case) casi+=("$2"); shift ;;
    *) echo "fallisce.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
ambiente=() nomi=()
while [[ ${1-} =~ ^([A-Za-z_][A-Za-z0-9_]*)= ]]; do
  ambiente+=("$1") nomi+=(-u "${BASH_REMATCH[1]}")
  shift
done
[[ $# -gt 0 ]] || { echo "usage: fallisce.sh [--again] [--case CASE]... [VARIABLE=VALUE]... COMMAND..." >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
problemi=()

# Runs a command with its standard output in $tmp/$1, then shown; its
# status in $stato, its last line in $conto and that count's numbers in
# $passati and $falliti (empty when it is no count), its FAIL lines in
# $tmp/$1.fail.
# usage: corsa NAME COMMAND...
corsa() {
  local nome=$1 ultima
  shift
  "$@" >"$tmp/$nome"
  stato=$?
  cat "$tmp/$nome"
  grep '^FAIL ' "$tmp/$nome" >"$tmp/$nome.fail"
  ultima=$(tail -n 1 "$tmp/$nome")
  passati='' falliti=''
  if [[ $ultima =~ ^[a-z]+:\ ([0-9]+)\ passed,\ ([0-9]+)\ failed(,\ [0-9]+\ skipped)?$ ]]; then
    passati=${BASH_REMATCH[1]} falliti=${BASH_REMATCH[2]}
  fi
  conto=$ultima
}

# The verdict every failed run must give: status 1 and its count reached.
fallita() {
  ((stato == 1)) || problemi+=("$1: status $stato, expected 1")
  [[ -n $passati ]] || problemi+=("$1: its last line is no count: it stopped early")
}

corsa prima env "${ambiente[@]}" "$@"
fallita "the run"
if [[ -n $passati ]]; then
  ((falliti > 0)) || problemi+=("the run: no case failed")
  if ((${#casi[@]} == 0)); then
    ((passati == 0)) || problemi+=("the run: $passati cases passed, which all must fail")
  fi
fi
for caso in "${casi[@]}"; do
  grep -qxF -- "failed: $caso" "$tmp/prima" || problemi+=("the run: the case '$caso' did not fail")
done

# The first rerun handed back, pasted from the root.
riga=$(grep -n -m 1 -E '^(  )?again: ' "$tmp/prima")
if ((ancora)) && [[ -z $riga ]]; then
  problemi+=("the run handed back no command to run its failure again (again:)")
elif ((ancora)); then
  numero=${riga%%:*} riga=${riga#*:}
  conto_prima=$conto
  echo "pasted from the project root: ${riga#*again: }"
  corsa ancora env "${nomi[@]}" bash -c "cd \"\$1\" && ${riga#*again: }" ancora "$radice"
  fallita "the rerun"
  if [[ $riga == " "* ]]; then
    sed -n "$((numero - 1))p" "$tmp/prima" >"$tmp/attesa"
    [[ -n $passati ]] && ((passati == 0 && falliti == 1)) ||
      problemi+=("the rerun ran more than its case: $conto")
  else
    cp "$tmp/prima.fail" "$tmp/attesa"
    [[ $conto == "$conto_prima" ]] || problemi+=("the rerun counted '$conto', the run '$conto_prima'")
  fi
  di_nuovo=$(grep -m 1 -E '^(  )?again: ' "$tmp/ancora")
  [[ $di_nuovo == "$riga" ]] || problemi+=("the rerun handed back another command: '${di_nuovo#*again: }'")
  cmp -s "$tmp/attesa" "$tmp/ancora.fail" || problemi+=("the rerun's FAIL lines are not the run's: wanted
$(cat "$tmp/attesa")
got
$(cat "$tmp/ancora.fail")")
fi

if ((${#problemi[@]})); then
  printf 'WRONG %s\n' "${problemi[@]}"
  echo "again: $questo"
  exit 1
fi
if ((ancora)); then echo "failed as it should, and so did its rerun"; else echo "failed as it should"; fi
