#!/usr/bin/env bash
# Builds the libFuzzer targets (the `fuzz` preset: clang 16, AddressSanitizer and UBSan) and runs each
# for a bounded time from its seeds in tests/fuzz/corpus, then prints a line each: the executions and
# what it found. Exits 1 when a target found something; the input that did it is kept in
# build/fuzz/findings. Usage: tools/fuzz.sh [seconds per target, default 10]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
tools/setup.sh --tests

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null
findings=build/fuzz/findings
mkdir -p "$findings"

status=0
for seeds in tests/fuzz/corpus/*/; do
  target=$(basename "$seeds")
  # The inputs a run adds go to a scratch copy, so that the committed seeds stay as they are.
  work=$(mktemp -d)
  cp "$seeds"* "$work"/
  log=build/fuzz/$target.log
  found=none
  if ! "build/fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$findings/$target-" "$work" >"$log" 2>&1; then
    found=$(ls -t "$findings/$target-"* 2>/dev/null | head -n 1 || true)
    found=${found:-"a failure (see $log)"}
    status=1
  fi
  rm -rf "$work"
  executions=$(awk '/stat::number_of_executed_units/ { print $2 }' "$log")
  printf '%-14s %9s executions in %ss, found: %s\n' "$target" "${executions:-?}" "$seconds" "$found"
  if [ "$found" != none ]; then grep -E 'ERROR|does not hold|SUMMARY' "$log" | head -n 5 || true; fi
done
exit "$status"
