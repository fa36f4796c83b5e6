#!/usr/bin/env bash
# Builds every release package into build-rilascio/pacchetti: the Debian
# package and the .tar.gz for Linux, and a zip for each Windows program, and
# prints their checksums.
#
# usage: [CPPFLAGS=...] [CXXFLAGS=...] [LDFLAGS=...] rilascio/crea.sh
#
# A packager's CPPFLAGS, CXXFLAGS and LDFLAGS go into the Linux program after
# the project's own (-O2 and the hardening flags), so that theirs win; the
# Windows programs are built with the project's flags alone. Time stamps come
# from the last commit, or from SOURCE_DATE_EPOCH if set, so that two builds
# of one commit give the same bytes wherever they are made.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
    { echo "crea.sh: not a git checkout: set SOURCE_DATE_EPOCH to the release's time" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH
# Configured afresh, so that the flags given now are the ones used.
rm -rf build-rilascio
pacchetti=build-rilascio/pacchetti
for preset in rilascio-linux rilascio-windows-x64 rilascio-windows-x86; do
  cmake --workflow --preset "$preset"
done
rm -rf "$pacchetti/_CPack_Packages"
(cd "$pacchetti" && sha256sum -- *)
