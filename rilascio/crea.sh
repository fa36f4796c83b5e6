#!/usr/bin/env bash
# Builds every release package into build-rilascio/pacchetti: the Debian
# package and the .tar.gz for Linux, and a zip for each Windows program.
#
# usage: rilascio/crea.sh
set -euo pipefail
cd "$(dirname "$0")/.."
pacchetti=build-rilascio/pacchetti
rm -rf "$pacchetti"
for preset in rilascio-linux rilascio-windows-x64 rilascio-windows-x86; do
  cmake --workflow --preset "$preset"
done
rm -rf "$pacchetti/_CPack_Packages"
ls -l "$pacchetti"
