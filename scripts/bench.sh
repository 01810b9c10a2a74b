#!/usr/bin/env bash
# Builds and runs every benchmark under bench/; each compares against a peer measured in the same
# run and prints its figures. Needs what scripts/test.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DLAUNCHER_BUILD_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)"
for run in bench/*/run.sh; do
  echo "== ${run%/run.sh}"
  bash "$run" build
done
for extra in bench/*/launcher.sh; do
  echo "== ${extra%.sh}"
  bash "$extra" build
done
