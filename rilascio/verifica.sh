#!/usr/bin/env bash
# Checks the packages that rilascio/crea.sh made, as a user would meet them:
# the files in each archive, the Windows guide, the Debian package installed
# with dpkg and its program run, lintian on it, its Installed-Size against
# dpkg-gencontrol's, every program's hardening (hardening-check, and the
# Windows headers), both Windows programs run from their zips under Wine
# (the 32-bit one on qemu-i386), the manual page rendered without warnings,
# and that other builds give the same bytes: reprotest's, another user's,
# one from a path with a space, and the zips of one with Debian's build
# flags. Needs root (it installs the package, then removes it, and builds as
# another user), lintian, unzip, man-db, devscripts (hardening-check),
# reprotest, disorderfs, faketime, the mingw-w64 toolchains (objdump),
# wine64 and wine32:i386 with qemu-i386 registered (tests/qemu-i386.sh).
#
# usage: [SOURCE_DATE_EPOCH=...] [CPPFLAGS=...] [CXXFLAGS=...] [LDFLAGS=...] [WINEPREFIX=...] rilascio/verifica.sh
#   with the SOURCE_DATE_EPOCH and flags, if any, that crea.sh was given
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
  done < <(sed -n '/^\.SH DIAGNOSTICS/,/^\.EE/{/^studente: /{s/\\-/-/g;p}}' studente.1)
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

# Installed-Size as dpkg-gencontrol itself computes it for the same tree.
mkdir -p "$tmp/gencontrol/debian"
dpkg-deb -x "$deb" "$tmp/gencontrol/debian/studente"
printf 'Source: studente\nMaintainer: %s\n\nPackage: studente\nArchitecture: any\nDescription: -\n -\n' \
  "$(dpkg-deb -f "$deb" Maintainer)" >"$tmp/gencontrol/debian/control"
zcat "$tmp/gencontrol/debian/studente/usr/share/doc/studente/changelog.gz" >"$tmp/gencontrol/debian/changelog"
calcolata=$(cd "$tmp/gencontrol" && dpkg-gencontrol -pstudente -Pdebian/studente -O 2>&1 | sed -n 's/^Installed-Size: //p')
dichiarata=$(dpkg-deb -f "$deb" Installed-Size)
problemi=""
[[ -n $calcolata && $dichiarata == "$calcolata" ]] || problemi="Installed-Size $dichiarata, dpkg-gencontrol computes '$calcolata'"
esito "Installed-Size as dpkg-gencontrol computes it ($dichiarata)" "$problemi"

# The Linux program hardened as Debian's hardening-check looks for it, every
# line but control flow integrity, which bookworm's own start files rule out
# (CONTRIBUTING says why): the program's own code must still carry its
# landing pads, so that the property comes the day the start files have it.
rinforzato() {
  local nome=$1 programma=$2 problemi=""
  hardening-check --nocfprotection "$programma" >"$tmp/rinforzo" 2>&1 || problemi+="hardening-check failed; "
  sed 's/^/  /' "$tmp/rinforzo"
  objdump -d "$programma" | grep -q endbr64 || problemi+="no endbr64 in the program's code (-fcf-protection lost); "
  esito "$nome" "$problemi"
}
rinforzato "the .deb's program hardened" "$tmp/gencontrol/debian/studente/usr/bin/studente"

# Both Windows programs hardened, with the headers Windows checks for.
for bit in 64 32; do
  unzip -q -o "$zip$bit.zip" -d "$tmp/intestazioni"
  if [[ $bit == 64 ]]; then processore=x86_64; else processore=i686; fi
  bash tests/formato_windows.sh "$tmp/intestazioni/studente-$versione-win$bit/studente.exe" "$processore" >"$tmp/formato"
  stato=$?
  sed 's/^/  /' "$tmp/formato"
  esito "the win$bit zip's program: format, DLLs and hardening" "$([[ $stato == 0 ]] || echo "see above")"
done

# Wine talks on standard error as it sets itself up; the 32-bit loader runs
# on qemu-i386, which needs room reserved for its address space. A prefix
# given in WINEPREFIX, such as the tests' build-wine, spares setting up a
# new one, which takes minutes.
export WINEDEBUG=-all WINEPREFIX=${WINEPREFIX:-$tmp/wine} QEMU_RESERVED_VA=0xffff0000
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

# The same bytes whoever builds them and wherever. First reprotest, which
# builds twice from copies of the sources and varies all it can here: the
# environment, build path, kernel, ASLR, CPU count, time, file order (on
# disorderfs), host and domain name, home, locales, PATH, time zone and
# umask. Its other user needs a `sudo -h` that this sudo refuses, so another
# user builds once more below, at umask 002 in another time zone; and the
# sources are built once more from a path with a space, on another file
# system. Each must give the checksums of the packages above.
epoca=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
sorgenti() {
  mkdir -p "$1"
  git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$1"
}
checksum() { (cd "$1" && sha256sum -- *); }
checksum "$pacchetti" >"$tmp/piano"
stesse() {
  local nome=$1 somme
  somme=$(checksum "$2/$pacchetti" 2>&1)
  printf '%s:\n%s\n' "$nome" "$somme"
  if [[ $somme == "$(cat "$tmp/piano")" ]]; then esito "$nome" ""; else esito "$nome" "checksums differ"; fi
}

sorgenti "$tmp/reprotest"
if (cd "$tmp/reprotest" && SOURCE_DATE_EPOCH=$epoca reprotest --min-cpus="$(nproc)" --vary=+all,-user_group \
  --store-dir="$tmp/reprotest-esiti" 'bash rilascio/crea.sh' 'build-rilascio/pacchetti/*') >"$tmp/reprotest.log" 2>&1; then
  grep -A2 '^Reproduction successful' "$tmp/reprotest.log" | grep -v '^='
  stesse "reprotest's builds, as the packages above" "$tmp/reprotest-esiti/control/source-root"
else
  grep -v -e '^\[' -e '^CPack' -e '^--' "$tmp/reprotest.log" | tail -n 40
  esito "reprotest: every variation it can run" "the builds differ"
fi

# The other user's sources lie where that user can reach them, and the
# sources with a space in their path on a file system of memory.
utente=nobody
altrove=$(mktemp -d /tmp/studente-utente.XXXXXX)
spazio=$(mktemp -d /dev/shm/studente.XXXXXX)
trap 'rm -rf "$tmp" "$altrove" "$spazio"' EXIT
sorgenti "$altrove/studente"
chown -R "$utente" "$altrove"
runuser -u "$utente" -- env --chdir="$altrove/studente" HOME="$altrove" TZ=Pacific/Auckland \
  SOURCE_DATE_EPOCH="$epoca" bash -c 'umask 002 && exec bash rilascio/crea.sh' >"$tmp/utente.log" 2>&1 ||
  tail -n 20 "$tmp/utente.log"
stesse "built as $utente at umask 002 in Pacific/Auckland" "$altrove/studente"
problemi=$(runuser -u "$utente" -- env HOME="$altrove" lintian -EvIL +pedantic \
  "$altrove/studente/$pacchetti/studente_${versione}_amd64.deb" 2>&1 | grep -v '^N: ')
esito "lintian as $utente, on that build's package" "$problemi"

sorgenti "$spazio/con spazio/studente"
SOURCE_DATE_EPOCH=$epoca bash "$spazio/con spazio/studente/rilascio/crea.sh" >"$tmp/spazio.log" 2>&1 ||
  tail -n 20 "$tmp/spazio.log"
stesse "built from a path with a space, on $(stat -f -c %T "$spazio") (the first on $(stat -f -c %T .))" \
  "$spazio/con spazio/studente"

# A packager's flags go into the Linux program only: with Debian's own
# flags in the environment, the zips are the same bytes as above, and the
# .deb's program is hardened still.
sorgenti "$tmp/pacchettizzatore"
(cd "$tmp/pacchettizzatore" && eval "$(dpkg-buildflags --export=sh)" && SOURCE_DATE_EPOCH=$epoca bash rilascio/crea.sh) \
  >"$tmp/pacchettizzatore.log" 2>&1 || tail -n 20 "$tmp/pacchettizzatore.log"
problemi=""
for bit in 64 32; do
  cmp -s "$zip$bit.zip" "$tmp/pacchettizzatore/${zip}$bit.zip" || problemi+="the win$bit zip differs; "
done
esito "with dpkg-buildflags: the same zips" "$problemi"
dpkg-deb -x "$tmp/pacchettizzatore/$deb" "$tmp/pacchettizzatore/albero"
rinforzato "with dpkg-buildflags: the .deb's program hardened" "$tmp/pacchettizzatore/albero/usr/bin/studente"

# Sources exported into some other git repository have no date of their
# own: the build asks for one in one line instead of taking that
# repository's.
mkdir -p "$tmp/altro-git"
git -C "$tmp/altro-git" init -q
git -C "$tmp/altro-git" -c user.name=prova -c user.email=prova@example.org commit -q --allow-empty -m altro
sorgenti "$tmp/altro-git/studente"
risposta=$(cd "$tmp/altro-git/studente" && env -u SOURCE_DATE_EPOCH bash rilascio/crea.sh 2>&1)
stato=$?
problemi=""
[[ $stato != 0 && $risposta == "crea.sh: not a git checkout: set SOURCE_DATE_EPOCH to the release's time" ]] ||
  problemi="status $stato: $(head -c 300 <<<"$risposta")"
esito "exported into another git repository: a date is asked for" "$problemi"

echo "packages: $passati passed, $falliti failed"
((falliti == 0))
