#!/usr/bin/env bash
# Builds Velmoria.exe, puts it in a sample game folder and opens it under Wine. With no display it
# runs on a virtual one: the window tests' driver loads a note, saves the window as a screenshot,
# opens the backups dialog and saves that too, closes the editor again, and the script prints the
# screenshots' paths.
# Usage: tools/run.sh [--readme]   (--readme: those screenshots, whatever the display, as the
# README's pictures docs/velmoria.png and docs/backups.png)
set -euo pipefail
cd "$(dirname "$0")/.."

shot=$(pwd)/artifacts/velmoria-sample.png
backups_shot=$(pwd)/artifacts/backups-sample.png
if [ "${1:-}" = --readme ]; then
  shot=$(pwd)/docs/velmoria.png
  backups_shot=$(pwd)/docs/backups.png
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
# 赤色のノート, saves the window, and saves the backups dialog opened on that note.
# shellcheck source=tools/wine-env.sh
. tools/wine-env.sh
bmp=$(mktemp --suffix=.bmp)
backups_bmp=$(mktemp --suffix=.bmp)
trap 'rm -f "$bmp" "$backups_bmp"' EXIT
tools/wine-run build/windows/tests/e2e/editor_screenshot.exe "$(winepath_of "$game/Velmoria.exe")" 1 \
  "$(winepath_of "$bmp")" "$(winepath_of "$backups_bmp")"
mkdir -p "$(dirname "$shot")" "$(dirname "$backups_shot")"
# Without the dates ImageMagick would write into them, the same windows give the same files.
convert "$bmp" -strip "$shot"
convert "$backups_bmp" -strip "$backups_shot"
echo "Screenshots: $shot $backups_shot"
