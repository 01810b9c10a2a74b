#!/usr/bin/env bash
# Prints the path of the update benchmarks' package (bench/zip_extract's maker: about 200 MB in
# about 5,000 files), making it once into the build folder's cache; its making is never timed.
# Usage: bench/update/package.sh <build dir>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=$1/bench-cache/update
package=$cache/client.zip
if [ ! -f "$package" ]; then
  mkdir -p "$cache"
  python3 "$here/../zip_extract/make_package.py" "$package.tmp" >&2
  mv "$package.tmp" "$package"
fi
echo "$package"
