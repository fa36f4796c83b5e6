# shellcheck shell=bash
# Sourced by the scripts that hand back the command that reruns a failure.
# Words as a shell pasted them from the project root would take them back,
# in $incollato: a path under the root, or the root itself, relative to it,
# quoted where needed. (No command substitution: a wrong program fails
# every case of a group, and each failure builds one.)
radice=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
incollabile() {
  local parola
  incollato=
  for parola in "$@"; do
    parola=${parola#"$radice"/}
    if [[ $parola == "$radice" ]]; then parola=.; fi
    if [[ ! $parola =~ ^[A-Za-z0-9_@%+=:,./-]+$ ]]; then parola="'${parola//\'/\'\\\'\'}'"; fi
    incollato+=" $parola"
  done
  incollato=${incollato# }
}
