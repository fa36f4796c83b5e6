#!/usr/bin/env bash
# Checks the packages that rilascio/crea.sh made, as a user would meet them:
# the files in each archive, the Debian package installed with dpkg and its
# program run, lintian on it, the 64-bit Windows program run from its zip
# under Wine, and the manual page rendered without warnings. Needs root (it
# installs the package, then removes it), lintian, unzip, man-db and wine64.
#
# usage: rilascio/verifica.sh
set -u
cd "$(dirname "$0")/.."
pacchetti=build-rilascio/pacchetti
versione=$(sed -n 's/^project(studente VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
passati=0
falliti=0

esito() {
  if [[ -z $2 ]]; then
    passati=$((passati + 1))
  else
    falliti=$((falliti + 1))
    printf 'FAIL %s: %s\n' "$1" "$2"
  fi
}

# The listing of an archive's files (not folders) against the expected ones.
contenuto() {
  local nome=$1 elenco atteso
  elenco=$(grep -v '/$' <<<"$2" | sort)
  shift 2
  atteso=$(printf '%s\n' "$@" | sort)
  if [[ $elenco == "$atteso" ]]; then esito "$nome" ""; else esito "$nome" "holds: $(echo $elenco)"; fi
}

# The worked example's session, with the given grades.
sessione() {
  printf 'inserisci nome person \ninserisci eta person \ninserisci altezza person \nZeta\n20\n1.65\n'
  printf 'lo studente Zeta  di eta 20  e di altezza 1.65 ha preso un voto di %s\n%s\n%s\n' "$@"
}

deb=$pacchetti/studente_${versione}_amd64.deb
tgz=$pacchetti/studente-$versione-Linux.tar.gz
zip=$pacchetti/studente-$versione-win
for f in "$deb" "$tgz" "${zip}64.zip" "${zip}32.zip"; do
  [[ -f $f ]] && echo "$(stat -c %s "$f") bytes  $f" || { echo "FAIL: no $f (run rilascio/crea.sh first)"; exit 1; }
done

albero=(bin/studente share/man/man1/studente.1.gz share/doc/studente/README.md
  share/doc/studente/copyright share/doc/studente/changelog.gz)
contenuto "files in the .deb" "$(dpkg-deb -c "$deb" | awk '{print $6}')" "${albero[@]/#/./usr/}"
contenuto "files in the .tar.gz" "$(tar -tzf "$tgz")" "${albero[@]/#/studente-$versione-Linux/}"
for bit in 64 32; do
  contenuto "files in the win$bit zip" "$(unzip -Z1 "$zip$bit.zip")" \
    studente-$versione-win$bit/{studente.exe,README.txt,LICENSE.txt}
done

campi=$(dpkg-deb -f "$deb" Version Depends)
[[ $campi == *"Version: $versione"* && $campi == *libstdc++6* && $campi == *libc6* ]] &&
  esito "version and library dependencies" "" || esito "version and library dependencies" "$campi"

problemi=""
dpkg -i "$deb" >"$tmp/dpkg" 2>&1 || problemi+="dpkg -i failed: $(cat "$tmp/dpkg"); "
printf 'Zeta 20 1.65\n' | /usr/bin/studente >"$tmp/out" 2>&1
sessione 14 17 28 | cmp -s - "$tmp/out" || problemi+="/usr/bin/studente wrote '$(cat "$tmp/out")'; "
man -w studente >/dev/null 2>&1 || problemi+="man finds no page; "
dpkg -r studente >/dev/null 2>&1 || problemi+="dpkg -r failed; "
esito "installed with dpkg, the worked example" "$problemi"

lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1 | grep -v '^running with root privileges' | tee "$tmp/lintian"
[[ ${PIPESTATUS[0]} == 0 ]] && esito "lintian shows no error" "" || esito "lintian shows no error" "$(cat "$tmp/lintian")"

unzip -q "${zip}64.zip" -d "$tmp/zip"
WINEDEBUG=-all WINEPREFIX=$tmp/wine /usr/lib/wine/wine64 "$tmp/zip/studente-$versione-win64/studente.exe" \
  <<<'Zeta 20 1.65' >"$tmp/out" 2>"$tmp/wine.err" # Wine talks on standard error as it sets itself up
sessione 12 18 5 | sed 's/$/\r/' | cmp -s - "$tmp/out" &&
  esito "the win64 zip's program under Wine" "" || esito "the win64 zip's program under Wine" "wrote '$(cat "$tmp/out")'"

LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l studente.1 >"$tmp/man" 2>"$tmp/avvisi"
[[ -s $tmp/man && ! -s $tmp/avvisi ]] && esito "the manual page renders" "" ||
  esito "the manual page renders" "$(cat "$tmp/avvisi")"

echo "packages: $passati passed, $falliti failed"
((falliti == 0))
