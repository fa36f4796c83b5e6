#!/usr/bin/env bash
# Builds every release package into build-rilascio/pacchetti: the Debian
# package and the .tar.gz for Linux, and a zip for each Windows program, and
# prints their checksums.
#
# usage: [SOURCE_DATE_EPOCH=...] [CPPFLAGS=...] [CXXFLAGS=...] [LDFLAGS=...] rilascio/crea.sh
#
# A packager's CPPFLAGS, CXXFLAGS and LDFLAGS go into the Linux program after
# the project's own (-O2 and the hardening flags), so that theirs win; the
# Windows programs are built with the project's flags alone, so the zips are
# the same bytes with or without them.
#
# The packages are the same bytes whoever builds them and wherever: their
# time stamps come from SOURCE_DATE_EPOCH or else from the last commit of
# this checkout, and nothing of the builder's user, umask, time zone, file
# system, directory order or path goes into them.
set -euo pipefail
cd "$(dirname "$0")/.."
umask 022
command -v strip-nondeterminism >/dev/null ||
  { echo "crea.sh: needs strip-nondeterminism: apt-get install strip-nondeterminism" >&2; exit 1; }
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  # This project's own checkout only: sources exported into some other
  # repository would otherwise take that one's date.
  if [[ $(git rev-parse --show-toplevel 2>/dev/null) == "$(pwd -P)" ]]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  else
    echo "crea.sh: not a git checkout: set SOURCE_DATE_EPOCH to the release's time" >&2
    exit 1
  fi
fi
export SOURCE_DATE_EPOCH
# Configured afresh, so that the flags given now are the ones used.
rm -rf build-rilascio
pacchetti=build-rilascio/pacchetti
for preset in rilascio-linux rilascio-windows-x64 rilascio-windows-x86; do
  cmake --workflow --preset "$preset"
done
rm -rf "$pacchetti/_CPack_Packages"

# What CPack leaves to the builder, made the same for all, here and nowhere
# else: members in name order, owned by root, directories and programs 0755
# and the rest 0644, every time SOURCE_DATE_EPOCH (in UTC, for the zips'
# local times); and the Debian package's Installed-Size counted from its
# files as dpkg-gencontrol counts it (each file's KiB, rounded up, and one
# for each directory, the package's root included), not from directory
# sizes, which depend on the file system.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for tgz in "$pacchetti"/*.tar.gz; do
  cima=$(basename "$tgz" .tar.gz)
  mkdir "$tmp/tgz"
  tar -xzf "$tgz" -C "$tmp/tgz"
  tar -C "$tmp/tgz" --sort=name --owner=0 --group=0 --numeric-owner --mode=u=rwX,go=rX \
    --mtime="@$SOURCE_DATE_EPOCH" --format=gnu -cf - "$cima" | gzip -9n >"$tmp/tgz.nuovo"
  mv "$tmp/tgz.nuovo" "$tgz"
  rm -rf "$tmp/tgz"
done
TZ=UTC strip-nondeterminism --type zip --timestamp "$SOURCE_DATE_EPOCH" "$pacchetti"/*.zip
for deb in "$pacchetti"/*.deb; do
  dpkg-deb --raw-extract "$deb" "$tmp/deb"
  kib=$(find "$tmp/deb" -path "$tmp/deb/DEBIAN" -prune -o -printf '%y %s\n' |
    awk '{ n += $1 == "f" ? int(($2 + 1023) / 1024) : 1 } END { print n }')
  sed -i "s/^Installed-Size: .*/Installed-Size: $kib/" "$tmp/deb/DEBIAN/control"
  chmod -R u=rwX,go=rX "$tmp/deb"
  find "$tmp/deb" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +
  dpkg-deb --root-owner-group --build "$tmp/deb" "$deb" >/dev/null
  rm -rf "$tmp/deb"
done

(cd "$pacchetti" && sha256sum -- *)
