#!/usr/bin/env bash
# Builds everything natively and for Windows, 64-bit and 32-bit, then runs every test: natively
# under the sanitizers, and each architecture's Windows programs under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native

for preset in windows windows-x86; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
status=0
ctest --preset windows || status=$?
if tools/wine-run --runs-32-bit; then
  ctest --preset windows-x86 || status=$?
else
  echo "test: the 32-bit programs (build/windows-x86) are built, but this machine cannot run them: their tests did not run" >&2
fi

# PNG copies of the window tests' screenshots, quietly, so that the test summary stays last.
for shot in build/windows/artifacts/*.bmp build/windows-x86/artifacts/*.bmp; do
  if [ -f "$shot" ]; then convert "$shot" "${shot%.bmp}.png" || true; fi
done
exit "$status"
