#!/usr/bin/env bash
# The documents' check run on wrong documents, as e2e.sh is run on wrong
# programs: copies of README, the manual page and the Windows guide, each
# with the slips below (the first line holding the text is changed), must
# fail documenti.py, each slip by a FAIL line of its own that names the
# document and the changed line. The slips are of the kinds a reworded
# document brings, in its examples and in the sentences held otherwise: a
# status, a printed form, the synopsis, an error line quoted in prose, a
# bound, a line written or not.
#
# usage: [VERIFICA=CHECK] documenti_sbagliati.sh SOURCES PROGRAM [ARGUMENT...]
# VERIFICA names a program to run in place of documenti.py, with its
# arguments, as the wrong one (cieco.sh) that checks this script.
# Ends on "sbagliati: N passed, M failed", a slip passed when it was caught,
# after what the documents' check said, indented, a FAIL line for each
# slip that went unseen, and the command that runs it all again. Status 0
# when every slip was caught, 2 for a usage error, else 1.
set -u
[[ $# -ge 2 ]] || { echo "usage: documenti_sbagliati.sh SOURCES PROGRAM [ARGUMENT...]" >&2; exit 2; }
sorgenti=$1
shift
if [[ -n ${VERIFICA-} ]]; then verifica=("$VERIFICA"); else verifica=(python3 "$(dirname "$0")/documenti.py"); fi
guida=rilascio/LEGGIMI-windows.txt.in

# document, the text, what it becomes; a tab apart. An error line quoted
# in prose is the program's whole line or that line up to its bracketed
# end, so one cut short is a slip.
sbagli="\
README.md	| 127 |	| 126 |
README.md	by SIGPIPE, with no	by SIGPIPE, with its
README.md	1.23457	1.234568
README.md	studente: memoria esaurita	studente: memoria finita
studente.1	.B studente	.B studente [FILE]
studente.1	(status 129	(status 130
studente.1	within the range of a 32-bit	within the range of a 64-bit
studente.1	20abc 1	20abc 0
studente.1	1e+06	1000000
studente.1	cut after 40 bytes	cut after 41 bytes
studente.1	for example, Is a directory	for example, Is a folder
studente.1	.B memoria esaurita	.B memoria esau
$guida	to 2147483647	to 2147483646
$guida	printed with six significant	printed with five significant
$guida	comes out as 1e+06	comes out as 1000000
$guida	0   the report was written	2   the report was written
$guida	eta non valida: \"\\x002	eta fuori intervallo: \"\\x002"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/rilascio"
for documento in README.md studente.1 "$guida"; do cp "$sorgenti/$documento" "$tmp/$documento"; done

# The failures are said last, after what the documents' check said, so
# that the end of the output names them.
passati=0 falliti=() attesi=()
fallito() { falliti+=("FAIL $1"); }
while IFS=$'\t' read -r documento testo sbaglio; do
  numero=$(grep -nF -m1 -- "$testo" "$tmp/$documento" | cut -d: -f1)
  if [[ -z $numero ]]; then
    fallito "$documento: no line holds '$testo' any longer: change the slips with it"
    continue
  fi
  if [[ " ${attesi[*]%%$'\t'*} " == *" $documento:$numero "* ]]; then
    fallito "$documento:$numero: two slips on one line, which one FAIL line could show"
    continue
  fi
  mapfile -t righe <"$tmp/$documento"
  righe[numero - 1]=${righe[numero - 1]/"$testo"/"$sbaglio"}
  printf '%s\n' "${righe[@]}" >"$tmp/$documento"
  attesi+=("$documento:$numero	$testo	$sbaglio")
done <<<"$sbagli"

"${verifica[@]}" "$tmp" "$@" >"$tmp/esito"
for atteso in "${attesi[@]}"; do
  IFS=$'\t' read -r dove testo sbaglio <<<"$atteso"
  if grep -qE -- "^FAIL .*${dove//./\\.}([^0-9]|\$)" "$tmp/esito"; then
    passati=$((passati + 1))
  else
    fallito "$dove: '$testo' made '$sbaglio' passed the documents' check"
  fi
done
if ((${#falliti[@]})); then
  echo "what the documents' check said of the wrong documents:"
  sed 's/^/    /' "$tmp/esito"
  printf '%s\n' "${falliti[@]}"
  # shellcheck source=tests/incollabile.sh
  source "$(dirname "$0")/incollabile.sh"
  incollabile "${VERIFICA-}"
  davanti=${VERIFICA:+VERIFICA=$incollato }
  incollabile bash "$0" "$sorgenti" "$@"
  echo "again: $davanti$incollato"
fi
echo "sbagliati: $passati passed, ${#falliti[@]} failed"
((${#falliti[@]} == 0 && passati > 0))
