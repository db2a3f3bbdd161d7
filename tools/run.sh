#!/usr/bin/env bash
# Builds Velmoria.exe, puts it in a sample game folder and opens it under Wine. With no display it
# runs on a virtual one, saves a screenshot, prints its path and closes the editor again.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

cmake --preset windows >/dev/null
cmake --build --preset windows --target Velmoria velmoria-cli

game=$(pwd)/build/sample-game
tools/make_sample_game.py "$game" >/dev/null
cp build/windows/ui/Velmoria.exe "$game/"
echo "Sample game folder (made-up unit files, not the game's data): $game"

if [ -n "${DISPLAY:-}" ]; then
  exec tools/wine-run "$game/Velmoria.exe"
fi

# No display: Wine's virtual one (tools/wine-run starts it), a screenshot, and the editor closed.
export DISPLAY=:${VELMORIA_XVFB_DISPLAY:-97}
tools/wine-run "$game/Velmoria.exe" &
editor=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --pid "$editor" --name "Velmoria -- Dragonknight4 for DOS --" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "run: the editor's window did not appear" >&2; kill "$editor"; exit 1; }
sleep 1
mkdir -p artifacts
shot=$(pwd)/artifacts/velmoria-sample.png
# The virtual display shows nothing but the editor: trimming its black background leaves the window.
import -window root -trim +repage "$shot"
echo "Screenshot: $shot"
# Closing the window ends the program, as its exit button does.
tools/wine-run taskkill /IM Velmoria.exe >/dev/null 2>&1 || kill "$editor"
wait "$editor" || true
