#!/usr/bin/env bash
# Builds the benchmarks in their own optimised tree (the `bench` preset: Release, no sanitizers, no
# tests) and the shipped programs with the start-up benchmark in the `windows` (64-bit) and
# `windows-x86` (32-bit) presets (Release), measures each figure and prints a table of figure,
# measured value, goal and whether the goal is met. Exits 1 when a goal is not met or could not be
# measured. Not part of the tests: timings depend on the machine.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh --bench

cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
for preset in windows windows-x86; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target Velmoria velmoria-cli startup_floor startup_driver follow_driver >/dev/null
done

work=build/bench/work
mkdir -p "$work"
# The round trips run once, for all their figures.
round_trips=build/bench/round_trips.txt
rm -f "$round_trips"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The programs of a Windows preset's build.
editor_of() { echo "build/$1/ui/Velmoria.exe"; }
shipped_of() { echo "$(editor_of "$1") build/$1/cli/velmoria-cli.exe"; }
# A binutils program for the preset's architecture, as its build found it (strip, objdump).
binutil_of() {
  local name=${2^^}
  sed -n "s/^CMAKE_$name:FILEPATH=//p" "build/$1/CMakeCache.txt"
}
# The DLLs every Windows has; anything else would have to be shipped beside the programs.
windows_dlls=$(grep -v '^#' tools/windows-dlls.txt | tr '\n' ' ')
start_runs=15

# Each figure is a function printing its measured value on stdout (details go to stderr).

# The core's load, edit and safe save of a note over a minimal safe save written on the system calls;
# the two run by turns in one process, and their medians are compared.
run_round_trips() {
  [ -f "$round_trips" ] || build/bench/bench/velmoria_bench "$work" | tee "$round_trips" >&2
}
round_trip_figure() {
  run_round_trips
  awk -v name="$1" '$1 == "figure" && $2 == name { print $3 }' "$round_trips"
}
# A save that changes nothing, so no backup is needed.
figure_note_round_trip() { round_trip_figure note_round_trip_ratio; }
# A save that changes the note, so the content it replaces is backed up first.
figure_backup_round_trip() { round_trip_figure backup_round_trip_ratio; }

# Velmoria.exe as shipped, stripped of its symbols (the Release build strips at link time already).
figure_editor_size() {
  local preset=$1 bytes
  "$(binutil_of "$preset" strip)" -o "$scratch/stripped.exe" "$(editor_of "$preset")"
  bytes=$(stat -c %s "$scratch/stripped.exe")
  echo "$preset: Velmoria.exe: $bytes bytes stripped" >&2
  awk -v b="$bytes" 'BEGIN { printf "%.1f\n", b / 1024 }'
}

# The DLLs the shipped programs import that are not part of Windows: the C++ runtime's, say.
figure_foreign_dlls() {
  local preset=$1 exe dll foreign=0
  for exe in $(shipped_of "$preset"); do
    for dll in $("$(binutil_of "$preset" objdump)" -p "$exe" | awk '/DLL Name:/ { print tolower($3) }'); do
      case " $windows_dlls " in
        *" $dll "*) echo "$preset: $(basename "$exe") imports $dll" >&2 ;;
        *) echo "$preset: $(basename "$exe") imports $dll: not part of Windows" >&2; foreign=$((foreign + 1)) ;;
      esac
    done
  done
  echo "$foreign"
}

# From process start to the main window shown and answering, under Wine: Velmoria.exe against a
# dialog program that only shows a copy of its main window template (bench/startup), both in one
# folder with sample unit files, started by turns, medians compared.
# Each architecture's programs are timed by that architecture's driver.
figure_start_up() {
  local preset=$1
  local folder=$scratch/game-$preset output=build/$preset/start_up.txt
  tools/make_sample_game.py "$folder" >/dev/null
  cp "$(editor_of "$preset")" "build/$preset/bench/startup/startup_floor.exe" "$folder/"
  rm -f "$output"
  tools/wine-run "build/$preset/bench/startup/startup_driver.exe" "$start_runs" \
    "$(winepath_of "$folder/Velmoria.exe")" "$(winepath_of "$folder/startup_floor.exe")" | tr -d '\r' | tee "$output" >&2 || true
  awk '$1 == "figure" && $2 == "startup_ratio" { print $3 }' "$output"
}

# How the editor follows its note, under Wine: the median time from the start of another program's
# write of the shown note to the boxes showing it, over follow_writes writes; and the CPU time the
# editor's process takes over 10 s while nothing changes, less that of the start-up floor, a bare
# dialog: at most one tick of the 10 ms in which the system counts a process's CPU time, so that the
# editor takes no more than the floor. Both figures come from one run of the architecture's driver
# (bench/follow).
follow_writes=21
run_follow() {
  local preset=$1
  local folder=$scratch/follow-$preset output=build/$preset/follow.txt
  [ -f "$folder.done" ] && return
  tools/make_sample_game.py "$folder" >/dev/null
  cp "$(editor_of "$preset")" "build/$preset/bench/startup/startup_floor.exe" "$folder/"
  rm -f "$output"
  tools/wine-run "build/$preset/bench/follow/follow_driver.exe" "$follow_writes" \
    "$(winepath_of "$folder/Velmoria.exe")" "$(winepath_of "$folder/startup_floor.exe")" | tr -d '\r' | tee "$output" >&2 || true
  touch "$folder.done"
}
figure_follow() {
  run_follow "$1"
  awk -v name="$2" '$1 == "figure" && $2 == name { print $3 }' "build/$1/follow.txt"
}

# shellcheck source=tools/wine-env.sh
. tools/wine-env.sh

# One row a figure: name|function and its argument|comparison (<= or >=)|goal|unit
figures=(
  "note round trip, core / floor|figure_note_round_trip|<=|1.25|x"
  "round trip with backup, core / floor|figure_backup_round_trip|<=|1.25|x"
  "64-bit Velmoria.exe stripped size|figure_editor_size windows|<=|256|KiB"
  "32-bit Velmoria.exe stripped size|figure_editor_size windows-x86|<=|320|KiB"
  "64-bit DLLs not part of Windows|figure_foreign_dlls windows|<=|0|"
  "32-bit DLLs not part of Windows|figure_foreign_dlls windows-x86|<=|0|"
  "64-bit start-up under Wine, editor / floor|figure_start_up windows|<=|1.15|x"
  "32-bit start-up under Wine, editor / floor|figure_start_up windows-x86|<=|1.15|x"
  "64-bit boxes follow a write, median|figure_follow windows follow_median_ms|<=|500|ms"
  "32-bit boxes follow a write, median|figure_follow windows-x86 follow_median_ms|<=|500|ms"
  "64-bit idle CPU over 10 s, editor - floor|figure_follow windows idle_cpu_excess_ms|<=|10|ms"
  "32-bit idle CPU over 10 s, editor - floor|figure_follow windows-x86 idle_cpu_excess_ms|<=|10|ms"
)

rows=()
all_met=yes
for figure in "${figures[@]}"; do
  IFS='|' read -r name measure comparison goal unit <<<"$figure"
  # shellcheck disable=SC2086 # the function, then its argument
  measured=$($measure)
  met=$(awk -v m="$measured" -v g="$goal" -v c="$comparison" \
    'BEGIN { if (m == "") print "not measured"; else if (c == "<=" ? m <= g : m >= g) print "met"; else print "not met" }')
  [ "$met" = met ] || all_met=no
  rows+=("$name|${measured:-?} $unit|$comparison $goal $unit|$met")
done

echo
printf '%-44s  %-12s  %-12s  %s\n' figure measured goal met
for row in "${rows[@]}"; do
  IFS='|' read -r name measured goal met <<<"$row"
  printf '%-44s  %-12s  %-12s  %s\n' "$name" "$measured" "$goal" "$met"
done
[ "$all_met" = yes ]
