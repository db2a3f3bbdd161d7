#!/usr/bin/env bash
# Lays out every C++ source of the repository as .clang-format says, with the clang-format version
# that tools/setup.sh --tests installs (another version lays out differently). With --check it
# changes nothing, lists the files that differ and exits 1 when there are any.
set -euo pipefail
cd "$(dirname "$0")/.."
format=clang-format-14
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" != --check ]; then
  "$format" -i "${sources[@]}"
  exit 0
fi
if ! "$format" --dry-run --Werror "${sources[@]}" 2>/dev/null; then
  echo "format: these files are not laid out as .clang-format says; run tools/format.sh:" >&2
  for source in "${sources[@]}"; do
    "$format" --dry-run --Werror "$source" >/dev/null 2>&1 || echo "  $source" >&2
  done
  exit 1
fi
