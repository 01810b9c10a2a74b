#!/usr/bin/env bash
# Extraction of a package of about 200 MB in about 5,000 files: the zip layer (as the update worker
# drives it) against Info-ZIP's `unzip -o -q`, each into an empty folder, best of 3, alternating.
# The package is made once into the build folder's cache; its making is not timed.
# Usage: bench/zip_extract/run.sh [build dir]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
if ! log=$(cmake --build "$build" --target zip_extract_bench 2>&1); then
  echo "$log" >&2
  exit 1
fi
cache=$build/bench-cache/zip_extract
mkdir -p "$cache"
package=$cache/package.zip
if [ ! -f "$package" ]; then
  python3 "$here/make_package.py" "$package.tmp"
  mv "$package.tmp" "$package"
fi
out=$cache/out
trap 'rm -rf "$out"' EXIT

# Milliseconds one extraction into an empty folder takes; the folder is cleared and the disk
# flushed before the clock starts.
timed() {
  rm -rf "$out"
  mkdir -p "$out"
  sync
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null || exit 1
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

cat "$package" >/dev/null  # both read it from the page cache
best_layer=""
best_unzip=""
for round in 1 2 3; do
  layer=$(timed "$build/bench/zip_extract_bench" "$package" "$out")
  unzip=$(timed unzip -o -q "$package" -d "$out")
  echo "round $round: zip layer ${layer} ms, unzip ${unzip} ms"
  if [ -z "$best_layer" ] || [ "$layer" -lt "$best_layer" ]; then best_layer=$layer; fi
  if [ -z "$best_unzip" ] || [ "$unzip" -lt "$best_unzip" ]; then best_unzip=$unzip; fi
done
# Both must have made the same files.
rm -rf "$out"
"$build/bench/zip_extract_bench" "$package" "$out/layer"
unzip -o -q "$package" -d "$out/unzip"
diff -r -q "$out/layer" "$out/unzip" >/dev/null || { echo "the two extractions differ" >&2; exit 1; }

entries=$(unzip -Z1 "$package" | wc -l)
size=$(du -m "$package" | cut -f1)
awk -v l="$best_layer" -v u="$best_unzip" -v e="$entries" -v s="$size" 'BEGIN {
  printf "package: %d MB, %d entries\n", s, e
  printf "best of 3: zip layer %d ms, unzip -o -q %d ms, ratio %.2f (goal <= 1.0)\n", l, u, l / u }'
