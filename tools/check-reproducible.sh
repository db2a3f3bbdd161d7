#!/usr/bin/env bash
# Proves the release build reproducible: builds the committed HEAD twice from clean, in the `windows`
# preset (Release), from two clones at different paths into two build folders at different paths,
# the second under another time zone and umask, and compares Velmoria.exe, velmoria-cli.exe and the
# release ZIP byte for byte. Exits 1 when anything differs. Takes a few minutes: not part of
# tools/test.sh. Uncommitted changes are not built; commit first.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

commit=$(git rev-parse HEAD)
version=$(sed -n 's/^project(Velmoria VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip=Velmoria-$version-win64.zip
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# build SOURCE BUILD: a clean clone of the commit at SOURCE, built with its package into BUILD.
build() {
  local source=$1 binary=$2
  git clone --quiet --no-checkout "$PWD" "$source"
  git -C "$source" checkout --quiet --detach "$commit"
  (cd "$source" && cmake --preset windows -B "$binary" -DVELMORIA_TESTS=OFF >/dev/null)
  cmake --build "$binary" --target package >/dev/null
}

first=$work/one
second=$work/second-build/with/a/longer/path
echo "check-reproducible: building $commit in $first"
build "$first/source" "$first/build"
echo "check-reproducible: building $commit in $second"
(umask 0077 && TZ=Asia/Tokyo build "$second/src" "$second/out")

same=yes
for file in ui/Velmoria.exe cli/velmoria-cli.exe "$zip"; do
  a=$first/build/$file
  b=$second/out/$file
  if cmp -s "$a" "$b"; then
    echo "same       $(sha256sum "$a" | cut -c1-16)  $(stat -c %s "$a") bytes  $file"
  else
    echo "DIFFERENT  $file: $(cmp "$a" "$b" 2>&1 | head -n 1)"
    same=no
  fi
done
unzip -l "$first/build/$zip"
[ "$same" = yes ] && echo "check-reproducible: both builds are byte for byte the same"
[ "$same" = yes ]
