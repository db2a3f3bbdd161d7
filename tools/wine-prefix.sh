#!/usr/bin/env bash
# Prepares the project's own Wine prefix (VELMORIA_WINEPREFIX, or velmoria/wine in the user's cache),
# with Japanese fonts standing in for the Windows UI fonts and Wine's Marlett for the caption
# buttons, able to run the 32-bit programs too where 32-bit Wine is installed. Run by tools/setup.sh
# once the packages are there; quick when the prefix is ready.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tools/wine-env.sh
. "$here/wine-env.sh"
prefix=$velmoria_wineprefix
stamp="$prefix/.velmoria-ready-3"
# A prefix made before 32-bit Wine was installed has no 32-bit system folder, and every 32-bit
# program fails in it with "could not load kernel32.dll". Wine's update of the prefix fills the
# folder in place, but only in the bootstrap mode that a new prefix is made in: otherwise the 32-bit
# installer it starts cannot load kernel32.dll either. The update also puts Wine's own font
# settings back, so the stamp goes and they are made again below.
if [ -f "$stamp" ] && [ ! -f "$prefix/drive_c/windows/syswow64/kernel32.dll" ] \
  && "$here/wine-run" --runs-32-bit 2>/dev/null; then
  echo "setup: adding 32-bit Windows to the Wine prefix $prefix"
  WINEBOOTSTRAPMODE=1 "$here/wine-run" wineboot --update >/dev/null 2>&1 || true
  WINEPREFIX="$prefix" /usr/lib/wine/wineserver -w 2>/dev/null || true
  rm -f "$stamp"
fi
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
# Wine draws the caption buttons with glyphs of its own Marlett font. Debian's Wine ships it in
# fonts-wine, under /usr/share/wine/fonts, but never looks there (a prefix drew the close button as
# an "r" from another font); it does read the prefix's own Fonts folder.
fonts="$prefix/drive_c/windows/Fonts"
if [ ! -f "$fonts/marlett.ttf" ] && [ -f /usr/share/wine/fonts/marlett.ttf ]; then
  mkdir -p "$fonts"
  cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
fi
