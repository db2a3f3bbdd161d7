#!/usr/bin/env bash
# Installs with apt-get what is missing on Debian 12, then prepares the project's own Wine prefix.
# Idempotent, and quiet when everything is there.
#   tools/setup.sh          what tools/run.sh needs: the 64-bit editor's build, the sample game folder
#                           and the screenshot under 64-bit Wine. Changes nothing on the machine beyond
#                           packages; the Wine prefix is in the user's cache.
#   tools/setup.sh --tests  also what the tests and the release need: the native build, the 32-bit
#                           build and 32-bit Wine, fuzzing, the layout check, the release. This
#                           adds the i386 architecture, and where the kernel runs no 32-bit programs,
#                           the apt source bookworm-backports and a binfmt_misc entry; it says so in a
#                           line when it does.
#   tools/setup.sh --bench  also Google Benchmark, for tools/bench.sh.
# The Wine prefix comes last (tools/wine-prefix.sh), unless --no-wine-prefix leaves it to the caller,
# as tools/run.sh does to make it while the editor builds.
set -euo pipefail

# The 64-bit editor and its window test driver, cross-compiled (the Windows preset configures the
# tests, which need GoogleTest's sources, CLI11 and nlohmann/json); the sample game; Wine on a
# virtual display, with a Japanese font and Wine's own fonts (Marlett draws the caption buttons);
# the screenshot's PNG.
packages=(
  cmake ninja-build googletest libcli11-dev nlohmann-json3-dev
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  wine64 xvfb x11-utils fonts-ipafont-gothic fonts-wine python3 imagemagick
)
# The native build and its tests (the traced save needs strace; the game's own emulator, DOSBox,
# runs headless beside the programs); the 32-bit build with the same MinGW-w64 packages for i686
# and 32-bit Wine; the fuzz targets (clang 16); the layout check, whose output differs from version
# to version, so one is named; the player's guide (Markdown to HTML); the reproducibility check's
# listing of the ZIPs.
test_packages=(
  g++ libgtest-dev strace dosbox
  gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev wine32:i386
  clang-16 libclang-rt-16-dev clang-format-14 cmark-gfm unzip
)
tests=no
wine_prefix=yes
for arg in "$@"; do
  case "$arg" in
    --tests) tests=yes; packages+=("${test_packages[@]}") ;;
    --bench) tests=yes; packages+=("${test_packages[@]}" libbenchmark-dev) ;;
    --no-wine-prefix) wine_prefix=no ;;
    *) echo "usage: tools/setup.sh [--tests | --bench] [--no-wine-prefix]" >&2; exit 2 ;;
  esac
done

sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
here=$(cd "$(dirname "$0")" && pwd)

# What this run changed on the machine beyond packages, said in one line as it ends, however it ends.
changed=()
say_changes() {
  [ ${#changed[@]} -gt 0 ] || return 0
  local text=${changed[0]} change
  for change in "${changed[@]:1}"; do text+="; $change"; done
  echo "setup: beyond packages, this machine now has $text"
}
trap say_changes EXIT

# 32-bit Wine is a package of the i386 architecture.
if [ "$tests" = yes ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
  changed+=("the i386 architecture (32-bit Wine is an i386 package)")
fi

# dpkg flushes every file it unpacks to disk before the next; without that it unpacks several times
# faster on a busy disk, and a crash in the middle of an install at worst means installing again.
dpkg_fast=(-o Dpkg::Options::=--force-unsafe-io)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${dpkg_fast[@]}" "${missing[@]}" >/dev/null
fi

# 32-bit Wine is a 32-bit Linux program, which the kernels of some virtual machines cannot run. There
# QEMU's user-mode emulator runs it, registered with the kernel for 32-bit x86 programs. Debian 12's
# QEMU (7.2) cannot give Wine the memory it reserves without a minute's work for every program;
# bookworm-backports has one that can.
if [ "$tests" = yes ] && ! "$here/wine-run" --runs-32-bit 2>/dev/null; then
  if ! dpkg --compare-versions "$(dpkg-query -W -f='${Version}' qemu-user-static 2>/dev/null || echo 0)" ge 1:8; then
    echo "setup: this kernel runs no 32-bit programs; installing QEMU's emulator from bookworm-backports"
    if ! grep -rqs bookworm-backports /etc/apt/sources.list /etc/apt/sources.list.d; then
      printf 'Types: deb\nURIs: http://deb.debian.org/debian\nSuites: bookworm-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
        $sudo tee /etc/apt/sources.list.d/bookworm-backports.sources >/dev/null
      changed+=("the apt source bookworm-backports (for a QEMU that starts 32-bit Wine in a second, not a minute)")
    fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${dpkg_fast[@]}" -t bookworm-backports qemu-user-static >/dev/null
  fi
  binfmt=/proc/sys/fs/binfmt_misc
  [ -e "$binfmt/register" ] || $sudo mount -t binfmt_misc binfmt_misc "$binfmt"
  # An entry made before QEMU was upgraded still runs the old emulator, which it holds open.
  [ -e "$binfmt/qemu-i386" ] && echo -1 | $sudo tee "$binfmt/qemu-i386" >/dev/null
  # ELF, 32-bit, little-endian, for the i386; the mask takes executables and shared objects alike.
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  echo ":qemu-i386:M::$magic:$mask:/usr/bin/qemu-i386-static:F" | $sudo tee "$binfmt/register" >/dev/null
  changed+=("a binfmt_misc entry, until the next boot, that has QEMU run 32-bit x86 programs (this kernel runs none itself)")
  "$here/wine-run" --runs-32-bit
fi
[ "$wine_prefix" = no ] || "$here/wine-prefix.sh"
