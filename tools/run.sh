#!/usr/bin/env bash
# Builds Velmoria.exe, puts it in a sample game folder and opens it under Wine. With no display it
# runs on a virtual one: the window tests' driver loads a note, saves the window as a screenshot
# and closes the editor again, and the script prints the screenshot's path.
# Usage: tools/run.sh [--readme]   (--readme: that screenshot, whatever the display, as the README's
# picture docs/velmoria.png)
set -euo pipefail
cd "$(dirname "$0")/.."

shot=$(pwd)/artifacts/velmoria-sample.png
if [ "${1:-}" = --readme ]; then
  shot=$(pwd)/docs/velmoria.png
  unset DISPLAY
fi
tools/setup.sh --no-wine-prefix

# On a fresh machine, making the Wine prefix and building the editor take a minute or two each; the
# one waits on the disk much of that time, so they go side by side.
tools/wine-prefix.sh &
wine_prefix=$!
cmake --preset windows >/dev/null
cmake --build --preset windows --target Velmoria editor_screenshot
wait "$wine_prefix"

game=$(pwd)/build/sample-game
tools/make_sample_game.py "$game" >/dev/null
cp build/windows/ui/Velmoria.exe "$game/"
echo "Sample game folder (made-up unit files, not the game's data): $game"

if [ -n "${DISPLAY:-}" ]; then
  exec tools/wine-run "$game/Velmoria.exe"
fi

# No display: Wine's virtual one (tools/wine-run starts it), on which the driver clicks note 1,
# 赤色のノート, and saves the window. Wine sees the Unix root as drive Z:.
winepath_of() { printf 'Z:%s' "${1//\//\\}"; }
bmp=$(mktemp --suffix=.bmp)
trap 'rm -f "$bmp"' EXIT
tools/wine-run build/windows/tests/e2e/editor_screenshot.exe "$(winepath_of "$game/Velmoria.exe")" 1 \
  "$(winepath_of "$bmp")"
mkdir -p "$(dirname "$shot")"
# Without the dates ImageMagick would write into it, the same window gives the same file.
convert "$bmp" -strip "$shot"
echo "Screenshot: $shot"
