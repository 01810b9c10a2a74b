#!/usr/bin/env bash
# The update worker's benchmarks (see update_bench.cpp): a first install of the package of
# bench/zip_extract (about 200 MB in about 5,000 files), and two releases of a 500 MB client in
# 2,000 files for the incremental and resume figures, all served by nginx on loopback. The packages
# are made once into the build folder's cache; their making is not timed. A 33 MB client of the same
# shape is updated through bench/link's link emulator (100 ms round trip, 100 Mbit/s) as well, over
# HTTP/1.1 and over HTTP/2, and the 500 MB release is installed through it once against curl and
# aria2c -x 4 (about a minute and a half). UPDATE_BENCH_ONLY=<section> runs one section alone (see
# update_bench.cpp).
# Usage: bench/update/run.sh [build dir] [runs]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
if ! log=$(cmake --build "$build" --target update_bench link_emulator 2>&1); then
  echo "$log" >&2
  exit 1
fi
package=$("$here/package.sh" "$build")
releases=$build/bench-cache/update-releases
if [ ! -f "$releases/release2.zip" ]; then
  mkdir -p "$releases"
  python3 "$here/make_releases.py" "$releases/release1.zip" "$releases/release2.tmp" >&2
  mv "$releases/release2.tmp" "$releases/release2.zip"
fi
# The same shape at 33 MB, for the updates through an emulated link of 100 ms and 100 Mbit/s.
near=$build/bench-cache/update-releases-33
if [ ! -f "$near/release2.zip" ]; then
  mkdir -p "$near"
  python3 "$here/make_releases.py" "$near/release1.zip" "$near/release2.tmp" 33 >&2
  mv "$near/release2.tmp" "$near/release2.zip"
fi
exec "$build/bench/update_bench" "$package" "$releases/release1.zip" "$releases/release2.zip" \
  "${2:-3}" "$near/release1.zip" "$near/release2.zip"
