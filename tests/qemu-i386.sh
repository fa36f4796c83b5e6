#!/usr/bin/env bash
# Lets this machine run 32-bit x86 programs, Wine's 32-bit side among them,
# by registering qemu-i386 with the kernel's binfmt_misc. Needs root and
# qemu-user; does nothing if the registration is already there.
#
# usage: tests/qemu-i386.sh
set -euo pipefail
binfmt=/proc/sys/fs/binfmt_misc
qemu=/usr/bin/qemu-i386
[[ -x $qemu ]] || { echo "qemu-i386.sh: no $qemu: apt-get install qemu-user" >&2; exit 1; }
if [[ ! -e $binfmt/register ]]; then
  mount -t binfmt_misc binfmt_misc "$binfmt" ||
    { echo "qemu-i386.sh: cannot mount binfmt_misc on $binfmt (needs root, and a kernel that has it)" >&2; exit 1; }
fi
if [[ ! -e $binfmt/qemu-i386 ]]; then
  # 32-bit little-endian x86 ELF executables and shared objects; F opens
  # qemu now, so that it serves inside other mount namespaces too.
  printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:'"$qemu"':F' \
    >"$binfmt/register" || { echo "qemu-i386.sh: cannot register with $binfmt (needs root)" >&2; exit 1; }
fi
echo "qemu-i386 runs 32-bit x86 programs: $(head -n 1 "$binfmt/qemu-i386")"
