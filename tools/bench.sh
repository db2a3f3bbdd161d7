#!/usr/bin/env bash
# Builds the benchmarks in their own optimised tree (the `bench` preset: Release, no sanitizers, no
# tests), measures each figure and prints a table of figure, measured value, goal and whether the goal
# is met. Exits 1 when a goal is not met. Not part of the tests: timings depend on the machine.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null

work=build/bench/work
mkdir -p "$work"

# Each figure is a function printing its measured value on stdout (details go to stderr).

# The core's load, edit and safe save of a note over a minimal safe save written on the system calls;
# both run interleaved in the same process, and the medians are compared.
figure_note_round_trip() {
  local output=build/bench/note_round_trip.txt
  build/bench/bench/velmoria_bench "$work" | tee "$output" >&2
  awk '$1 == "figure" && $2 == "note_round_trip_ratio" { print $3 }' "$output"
}

# One row a figure: name|function|comparison (<= or >=)|goal|unit
figures=(
  "note round trip, core / floor|figure_note_round_trip|<=|1.25|x"
)

rows=()
all_met=yes
for figure in "${figures[@]}"; do
  IFS='|' read -r name measure comparison goal unit <<<"$figure"
  measured=$("$measure")
  met=$(awk -v m="$measured" -v g="$goal" -v c="$comparison" \
    'BEGIN { if (m == "") print "not measured"; else if (c == "<=" ? m <= g : m >= g) print "met"; else print "not met" }')
  [ "$met" = met ] || all_met=no
  rows+=("$name|${measured:-?} $unit|$comparison $goal $unit|$met")
done

echo
printf '%-32s  %-12s  %-12s  %s\n' figure measured goal met
for row in "${rows[@]}"; do
  IFS='|' read -r name measured goal met <<<"$row"
  printf '%-32s  %-12s  %-12s  %s\n' "$name" "$measured" "$goal" "$met"
done
[ "$all_met" = yes ]
