#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, only when it is missing, and prepares the
# project's own Wine prefix with Japanese fonts standing in for the Windows UI fonts. Idempotent, and
# quick when everything is already there. With --bench it also installs what only the benchmarks need.
set -euo pipefail

packages=(
  cmake ninja-build g++ libgtest-dev googletest libcli11-dev nlohmann-json3-dev
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  wine64 xvfb xauth x11-utils xdotool imagemagick fonts-ipafont-gothic python3 zip strace
  clang-16 libclang-rt-16-dev
)
if [ "${1:-}" = --bench ]; then packages+=(libbenchmark-dev); fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

here=$(cd "$(dirname "$0")" && pwd)
# Wine sees the Unix root as drive Z:.
winepath_of() { printf 'Z:%s' "${1//\//\\}"; }
prefix="${VELMORIA_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/velmoria/wine}"
stamp="$prefix/.velmoria-ready-3"
if [ ! -f "$stamp" ]; then
  echo "setup: preparing the Wine prefix $prefix"
  mkdir -p "$prefix"
  "$here/wine-run" wineboot --init >/dev/null 2>&1 || true
  # Stand-ins for the fonts the program names, so that Japanese text renders under Wine. The
  # registry file is UTF-16, so the Japanese face names survive whatever the locale is.
  reg=$(mktemp --suffix=.reg)
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    for face in "ＭＳ ゴシック" "MS Gothic"; do
      printf '"%s"="IPAGothic"\r\n' "$face"
    done
    # The proportional UI faces get the proportional stand-in.
    for face in "MS UI Gothic" "ＭＳ Ｐゴシック" "MS PGothic" "Meiryo UI" "Yu Gothic UI"; do
      printf '"%s"="IPAPGothic"\r\n' "$face"
    done
    printf '\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
    printf '"MS Shell Dlg"="IPAPGothic"\r\n"MS Shell Dlg 2"="IPAPGothic"\r\n'
    # Wine draws the window frames itself, so that a virtual display with no window manager
    # still shows captions and system menus.
    printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Decorated"="N"\r\n"Managed"="N"\r\n'
  } | iconv -f UTF-8 -t UTF-16 > "$reg"
  "$here/wine-run" regedit /S "$(winepath_of "$reg")" >/dev/null 2>&1
  rm -f "$reg"
  WINEPREFIX="$prefix" /usr/lib/wine/wineserver -w 2>/dev/null || true
  touch "$stamp"
fi
