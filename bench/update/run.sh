#!/usr/bin/env bash
# The whole update against curl -o + unzip -o -q, and the download alone against curl -o, on the
# package of bench/zip_extract (about 200 MB in about 5,000 files) served by nginx on loopback.
# The package is made once into the build folder's cache; its making is not timed.
# Usage: bench/update/run.sh [build dir] [runs]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
if ! log=$(cmake --build "$build" --target update_bench 2>&1); then
  echo "$log" >&2
  exit 1
fi
package=$("$here/package.sh" "$build")
exec "$build/bench/update_bench" "$package" "${2:-3}"
