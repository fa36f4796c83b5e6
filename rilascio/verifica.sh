#!/usr/bin/env bash
# Checks the packages that rilascio/crea.sh made, as a user would meet them:
# the files in each archive, the Windows guide, the Debian package installed
# with dpkg and its program run, lintian on it, both Windows programs run
# from their zips under Wine (the 32-bit one on qemu-i386), the manual page
# rendered without warnings, and that a second build from a copy of the
# sources elsewhere gives the same bytes. Needs root (it installs the
# package, then removes it), lintian, unzip, man-db, wine64 and wine32:i386
# with qemu-i386 registered (tests/qemu-i386.sh); takes about three minutes.
#
# usage: rilascio/verifica.sh
set -u
cd "$(dirname "$0")/.." || exit 1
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
  if [[ $elenco == "$atteso" ]]; then esito "$nome" ""; else esito "$nome" "holds: ${elenco//$'\n'/ }"; fi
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
  [[ -f $f ]] || { echo "FAIL: no $f (run rilascio/crea.sh first)"; exit 1; }
  echo "$(stat -c %s "$f") bytes  $f"
done

albero=(bin/studente share/man/man1/studente.1.gz share/doc/studente/copyright
  share/doc/studente/changelog.gz)
contenuto "files in the .deb" "$(dpkg-deb -c "$deb" | awk '{print $6}')" "${albero[@]/#/./usr/}"
contenuto "files in the .tar.gz" "$(tar -tzf "$tgz")" "${albero[@]/#/studente-$versione-Linux/}"
for bit in 64 32; do
  contenuto "files in the win$bit zip" "$(unzip -Z1 "$zip$bit.zip")" \
    "studente-$versione-win$bit/"{studente.exe,README.txt,LICENSE.txt}
done

# The guide for Windows users: CR LF line ends, the session as Windows gives
# it, and the error lines of the manual page.
for bit in 64 32; do
  guida=$(unzip -p "$zip$bit.zip" "studente-$versione-win$bit/README.txt")
  problemi=""
  [[ $(grep -vc $'\r$' <<<"$guida") == 0 ]] || problemi+="lines without CR; "
  { IFS=$'\r' read -r titolo; IFS=$'\r' read -r sotto; } <<<"$guida"
  [[ $sotto == "${titolo//?/=}" ]] || problemi+="the title's underline is not as long as the title; "
  [[ $guida == *"ha preso un voto di 12"$'\r\n'"    18"$'\r\n'"    5"$'\r'* ]] || problemi+="no Windows session; "
  while IFS= read -r riga; do
    [[ $guida == *"    $riga"$'\r'* ]] || problemi+="no '$riga'; "
  done < <(sed -n '/^\.SH DIAGNOSTICS/,/^\.EE/{/^studente: /p}' studente.1)
  esito "the guide in the win$bit zip" "$problemi"
done

campi=$(dpkg-deb -f "$deb" Version Depends)
problemi=""
[[ $campi == *"Version: $versione"* && $campi == *libstdc++6* && $campi == *libc6* ]] || problemi=$campi
esito "version and library dependencies" "$problemi"

problemi=""
dpkg -i "$deb" >"$tmp/dpkg" 2>&1 || problemi+="dpkg -i failed: $(cat "$tmp/dpkg"); "
printf 'Zeta 20 1.65\n' | /usr/bin/studente >"$tmp/out" 2>&1
sessione 14 17 28 | cmp -s - "$tmp/out" || problemi+="/usr/bin/studente wrote '$(cat "$tmp/out")'; "
man -w studente >/dev/null 2>&1 || problemi+="man finds no page; "
dpkg -r studente >/dev/null 2>&1 || problemi+="dpkg -r failed; "
esito "installed with dpkg, the worked example" "$problemi"

# Every tag, informational and pedantic ones included.
lintian -EvIL +pedantic "$deb" 2>&1 | grep -v -e '^running with root privileges' -e '^N: ' >"$tmp/lintian"
esito "lintian shows nothing" "$(cat "$tmp/lintian")"

# Wine talks on standard error as it sets itself up; the 32-bit loader runs
# on qemu-i386, which needs room reserved for its address space.
export WINEDEBUG=-all WINEPREFIX=$tmp/wine QEMU_RESERVED_VA=0xffff0000
for bit in 64 32; do
  unzip -q "$zip$bit.zip" -d "$tmp/zip"
  if [[ $bit == 64 ]]; then wine=/usr/lib/wine/wine64; else wine=/usr/lib/wine/wine; fi
  "$wine" "$tmp/zip/studente-$versione-win$bit/studente.exe" <<<'Zeta 20 1.65' >"$tmp/out" 2>"$tmp/wine.err"
  problemi=""
  sessione 12 18 5 | sed 's/$/\r/' | cmp -s - "$tmp/out" || problemi="wrote '$(cat "$tmp/out")'"
  esito "the win$bit zip's program under Wine" "$problemi"
done

LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l studente.1 >"$tmp/man" 2>"$tmp/avvisi"
problemi=$(cat "$tmp/avvisi")
[[ -s $tmp/man ]] || problemi+="nothing rendered"
esito "the manual page renders" "$problemi"

# The same sources built again elsewhere, at the same commit time, give the
# same bytes.
copia=$tmp/altrove/studente
mkdir -p "$copia"
git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$copia"
(cd "$pacchetti" && sha256sum -- *) >"$tmp/prima"
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)} bash "$copia/rilascio/crea.sh" >"$tmp/crea.log" 2>&1 ||
  { echo "the second build failed:"; tail -n 20 "$tmp/crea.log"; }
(cd "$copia/$pacchetti" && sha256sum -- *) >"$tmp/dopo"
esito "a second build elsewhere gives the same bytes" "$(diff "$tmp/prima" "$tmp/dopo" | grep '^[<>]' | tr '\n' ' ')"
cat "$tmp/dopo"

echo "packages: $passati passed, $falliti failed"
((falliti == 0))
