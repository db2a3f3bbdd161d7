#!/usr/bin/env bash
# Builds everything natively and for Windows, 64-bit and 32-bit, then runs every test: natively
# under the sanitizers, the fuzz targets briefly, the release build of the command line once, and
# each architecture's Windows programs under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh --tests

# Every C++ source as .clang-format lays it out; `tools/format.sh` lays them out so.
tools/format.sh --check

cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native
# A few seconds of each fuzz target, so that one that no longer builds or fails at once stops here.
tools/fuzz.sh 10
# The optimised command line the README tells Linux and macOS users to build: the optimiser warns of
# things the debug build never sees, and every warning is an error.
cmake --workflow --preset release >/dev/null
build/release/cli/velmoria-cli --version

for preset in windows windows-x86; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
status=0
ctest --preset windows || status=$?
ctest --preset windows-x86 || status=$?

# PNG copies of the window tests' screenshots, quietly, so that the test summary stays last.
for shot in build/windows/artifacts/*.bmp build/windows-x86/artifacts/*.bmp; do
  if [ -f "$shot" ]; then convert "$shot" "${shot%.bmp}.png" || true; fi
done
exit "$status"
