#!/usr/bin/env bash
# Proves the release builds reproducible: builds the committed HEAD twice from clean, in each of the
# `windows` (64-bit) and `windows-x86` (32-bit) presets (Release), from two clones at different
# paths into two build folders at different paths, the second under another time zone and umask,
# and compares each architecture's Velmoria.exe, velmoria-cli.exe and release ZIP byte for byte.
# Exits 1 when anything differs. Takes several minutes: not part of tools/test.sh. Uncommitted
# changes are not built; commit first.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh --tests

commit=$(git rev-parse HEAD)
version=$(sed -n 's/^project(Velmoria VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

presets=(windows windows-x86)

# build SOURCE BUILD: a clean clone of the commit at SOURCE, each preset built with its package into
# a folder of BUILD named after the preset.
build() {
  local source=$1 binary=$2 preset
  git clone --quiet --no-checkout "$PWD" "$source"
  git -C "$source" checkout --quiet --detach "$commit"
  for preset in "${presets[@]}"; do
    (cd "$source" && cmake --preset "$preset" -B "$binary/$preset" -DVELMORIA_TESTS=OFF >/dev/null)
    cmake --build "$binary/$preset" --target package >/dev/null
  done
}

first=$work/one
second=$work/second-build/with/a/longer/path
echo "check-reproducible: building $commit in $first"
build "$first/source" "$first/build"
echo "check-reproducible: building $commit in $second"
(umask 0077 && TZ=Asia/Tokyo build "$second/src" "$second/out")

same=yes
for preset in "${presets[@]}"; do
  # The ZIP's name ends with the architecture (ProjectSettings.cmake names it).
  zip=$(cd "$first/build/$preset" && echo Velmoria-"$version"-*.zip)
  for file in ui/Velmoria.exe cli/velmoria-cli.exe "$zip"; do
    a=$first/build/$preset/$file
    b=$second/out/$preset/$file
    if cmp -s "$a" "$b"; then
      echo "same       $(sha256sum "$a" | cut -c1-16)  $(stat -c %s "$a") bytes  $preset/$file"
    else
      echo "DIFFERENT  $preset/$file: $(cmp "$a" "$b" 2>&1 | head -n 1)"
      same=no
    fi
  done
  unzip -l "$first/build/$preset/$zip"
done
[ "$same" = yes ] && echo "check-reproducible: both builds of each architecture are byte for byte the same"
[ "$same" = yes ]
