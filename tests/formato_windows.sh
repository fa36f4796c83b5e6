#!/usr/bin/env bash
# Checks that a Windows build is a console program for the intended processor
# that needs no DLL beyond those every Windows has, so it runs on a bare one.
#
# usage: formato_windows.sh PROGRAM.exe x86_64|i686
set -u
programma=$1
case $2 in
  x86_64) atteso="PE32+ executable (console) x86-64" ;;
  i686) atteso="PE32 executable (console) Intel 80386" ;;
  *) echo "formato_windows.sh: unknown processor $2" >&2; exit 2 ;;
esac
falliti=0

formato=$(file -b "$programma")
if [[ $formato == "$atteso"* ]]; then
  echo "format: $formato"
else
  echo "FAIL format: '$formato', expected '$atteso'"
  falliti=$((falliti + 1))
fi

dll=$("$2-w64-mingw32-objdump" -p "$programma" | sed -n 's/^\s*DLL Name: //p' | sort -f | tr '\n' ' ')
if [[ ${dll,,} == "kernel32.dll msvcrt.dll " ]]; then
  echo "DLLs: $dll"
else
  echo "FAIL DLLs: $dll(expected only KERNEL32.dll and msvcrt.dll)"
  falliti=$((falliti + 1))
fi

echo "$((2 - falliti)) passed, $falliti failed"
exit "$falliti"
