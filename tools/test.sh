#!/usr/bin/env bash
# Builds everything natively and for Windows, then runs every test: natively under the sanitizers,
# and the Windows programs under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native

cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows

# The window tests leave screenshots behind: keep PNG copies to look at.
for shot in build/windows/artifacts/*.bmp; do
  [ -f "$shot" ] && convert "$shot" "${shot%.bmp}.png" && echo "screenshot: $shot (.png beside it)"
done
