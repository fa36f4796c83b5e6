#!/usr/bin/env bash
# Checks that a Windows build is a console program for the intended processor
# that needs no DLL beyond those every Windows has, so it runs on a bare one,
# and that it is hardened as Windows security reviews look for it: ASLR
# (DYNAMIC_BASE, and HIGH_ENTROPY_VA on 64-bit), DEP (NX_COMPAT), a stack
# protector and fortified C functions (libssp's handlers are in it), and on
# 32-bit the 4 GiB of address space of a large-address-aware program.
#
# usage: formato_windows.sh PROGRAM.exe x86_64|i686
set -u
programma=$1
case $2 in
  x86_64) atteso="PE32+ executable (console) x86-64" ;;
  i686) atteso="PE32 executable (console) Intel 80386" ;;
  *) echo "formato_windows.sh: unknown processor $2" >&2; exit 2 ;;
esac
passati=0
falliti=0
esito() {
  if [[ -z $3 ]]; then
    echo "$1: $2"
    passati=$((passati + 1))
  else
    echo "FAIL $1: $2 ($3)"
    falliti=$((falliti + 1))
  fi
}

formato=$(file -b "$programma")
esito format "$formato" "$([[ $formato == "$atteso"* ]] || echo "expected '$atteso'")"

intestazioni=$("$2-w64-mingw32-objdump" -p "$programma")
dll=$(sed -n 's/^\s*DLL Name: //p' <<<"$intestazioni" | sort -f | tr '\n' ' ')
# ADVAPI32 is libssp's, for the stack protector's random canary.
esito DLLs "$dll" "$([[ ${dll,,} == "advapi32.dll kernel32.dll msvcrt.dll " ]] ||
  echo "expected only ADVAPI32.dll, KERNEL32.dll and msvcrt.dll")"

voluti=(DYNAMIC_BASE NX_COMPAT)
if [[ $2 == x86_64 ]]; then voluti+=(HIGH_ENTROPY_VA); else voluti+=("large address aware"); fi
for voce in "${voluti[@]}"; do
  if grep -qx "\s*$voce" <<<"$intestazioni"; then esito "$voce" set ""; else esito "$voce" "not set" "hardening lost"; fi
done

for gestore in "stack smashing detected:stack protector" "buffer overflow detected:fortified functions"; do
  if grep -q "${gestore%%:*}" "$programma"; then
    esito "${gestore#*:}" "libssp's handler is in the program" ""
  else
    esito "${gestore#*:}" "no '${gestore%%:*}' handler" "not built with it"
  fi
done

echo "$passati passed, $falliti failed"
((falliti == 0))
