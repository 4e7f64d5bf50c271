#!/bin/sh
# A Wine that runs the 32-bit Windows set, kept apart from the machine's own Wine: Debian's
# wine32:i386 installed on the machine itself breaks every Wine program there, so it lives in a
# bookworm chroot of the build's own. Where the kernel refuses i386 programs, they run through
# qemu-user 10 (bookworm-backports; 7.2 from bookworm ignores MAP_FIXED_NOREPLACE, which makes each
# Wine start take minutes) registered with binfmt_misc for i386 only.
#
# Usage (as root):
#   i386_wine.sh setup ROOT        makes ROOT ready (idempotent: a ready ROOT is left as it is)
#   i386_wine.sh mount ROOT DIR    binds /proc, /sys, /dev, /dev/pts and DIR (at its own path) in ROOT
#   i386_wine.sh umount ROOT       undoes mount (also every bind a stopped run left behind)
#   i386_wine.sh run ROOT CMD...   runs CMD in ROOT, in the caller's folder and environment
# A missing piece that this machine cannot provide (no network to Debian's archive, no
# binfmt_misc) stops setup with one line naming it.
set -eu

mirror=${TARN_DEBIAN_MIRROR:-http://deb.debian.org/debian}
suite=bookworm
# Every download is bounded: a machine without the archive fails in minutes, not hangs.
net_timeout=60

die() {
  echo "i386_wine.sh: $*" >&2
  exit 1
}

as_root() {
  [ "$(id -u)" = 0 ] || die "setting up the 32-bit Wine needs root (run make test as root, or WIN32=0 to skip it)"
}

# A static i386 ELF program that only exits with status 0: whether this kernel runs i386 programs,
# natively or through a registered emulator.
i386_probe() {
  python3 - "$1" <<'EOF'
import struct, sys
base = 0x08048000
code = bytes([0xb8, 1, 0, 0, 0, 0x31, 0xdb, 0xcd, 0x80])  # exit(0) by int 0x80
size = 52 + 32 + len(code)
header = b"\x7fELF\x01\x01\x01" + bytes(9) + struct.pack("<HHIIIIIHHHHHH", 2, 3, 1, base + 84, 52, 0, 0, 52, 32, 1, 0, 0, 0)
program = struct.pack("<IIIIIIII", 1, 0, base, base, size, size, 5, 0x1000)
with open(sys.argv[1], "wb") as out:
    out.write(header + program + code)
EOF
  chmod +x "$1"
}

runs_i386() {
  probe=$(mktemp)
  i386_probe "$probe"
  status=0
  "$probe" 2>/dev/null || status=$?
  rm -f "$probe"
  [ "$status" -eq 0 ]
}

reachable() {  # reachable URL
  timeout "$net_timeout" wget -q -O /dev/null "$1" 2>/dev/null
}

# qemu-user-static 10 from bookworm-backports and the binfmt entry for i386 (flag F: the emulator
# is opened once, so it also serves programs inside the chroot).
set_up_emulation() {
  if ! dpkg --compare-versions "$(dpkg-query -W -f='${Version}' qemu-user-static 2>/dev/null || echo 0)" ge 1:10; then
    reachable "$mirror/dists/$suite-backports/InRelease" ||
      die "cannot reach $mirror ($suite-backports), which qemu-user-static 10 comes from"
    sources=/etc/apt/sources.list.d/tarn-backports.sources
    if [ ! -f "$sources" ]; then
      printf 'Types: deb\nURIs: %s\nSuites: %s-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$mirror" "$suite" > "$sources"
    fi
    timeout 600 apt-get update -qq -o Acquire::http::Timeout="$net_timeout" || die "apt-get update failed"
    DEBIAN_FRONTEND=noninteractive timeout 600 apt-get install -y -qq --no-install-recommends \
      -t "$suite-backports" qemu-user-static >/dev/null || die "installing qemu-user-static from $suite-backports failed"
  fi
  binfmt=/proc/sys/fs/binfmt_misc
  if [ ! -f "$binfmt/register" ]; then
    mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null ||
      die "the kernel has no binfmt_misc, which running i386 programs through qemu needs"
  fi
  if [ ! -f "$binfmt/qemu-i386" ]; then
    printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' \
      > "$binfmt/register" || die "the kernel refused the binfmt entry for i386"
  fi
  runs_i386 || die "i386 programs still do not run after registering qemu-i386-static"
}

mounted() {  # the mount points at or below ROOT, deepest first
  awk -v root="$1" '$2 == root || index($2, root "/") == 1 { print $2 }' /proc/mounts | sort -r
}

unmount_all() {
  for point in $(mounted "$1"); do
    umount "$point" 2>/dev/null || umount -l "$point"
  done
}

mount_binds() {  # mount_binds ROOT [DIR]
  unmount_all "$1"
  for dir in /proc /sys /dev /dev/pts ${2:+"$2"}; do
    mkdir -p "$1$dir"
    mount --bind "$dir" "$1$dir"
  done
}

run_in() {  # run_in ROOT CMD...: in the caller's folder (which must be bound) and environment
  root=$1
  shift
  # The chroot's own PATH: the caller's may lead to wrappers that call this script again.
  exec chroot "$root" /usr/bin/env PATH=/usr/sbin:/usr/bin:/sbin:/bin /bin/sh -c 'cd "$0" && exec "$@"' "$PWD" "$@"
}

set_up_root() {
  root=$1
  [ -f "$root/.tarn-ready" ] && return
  command -v debootstrap >/dev/null || die "debootstrap is not installed"
  reachable "$mirror/dists/$suite/InRelease" || die "cannot reach Debian's archive at $mirror"
  unmount_all "$root"
  rm -rf "$root"
  mkdir -p "$root"
  echo "Making the 32-bit Wine's chroot in $root (a few minutes, once)"
  timeout 1200 debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$root.log" 2>&1 ||
    die "debootstrap of $suite into $root failed (see $root.log)"
  mount_binds "$root"
  set +e
  (
    set -e
    chroot "$root" dpkg --add-architecture i386
    chroot "$root" timeout 600 apt-get update -qq -o Acquire::http::Timeout="$net_timeout"
    DEBIAN_FRONTEND=noninteractive chroot "$root" timeout 1200 apt-get install -y -qq --no-install-recommends \
      wine wine32:i386 wine64 fonts-wine
    chroot "$root" apt-get clean
  ) >>"$root.log" 2>&1
  status=$?
  set -e
  unmount_all "$root"
  [ "$status" -eq 0 ] || die "installing wine32:i386 in $root failed (see $root.log)"
  touch "$root/.tarn-ready"
}

command=${1:-}
[ $# -ge 2 ] || die "usage: i386_wine.sh setup|mount|umount|run ROOT ..."
root=$(realpath -m "$2")
shift 2
case $command in
  setup)
    as_root
    runs_i386 || set_up_emulation
    set_up_root "$root"
    ;;
  mount) mount_binds "$root" "$1" ;;
  umount) unmount_all "$root" ;;
  run) run_in "$root" "$@" ;;
  *) die "unknown command $command" ;;
esac
