#!/usr/bin/env bash
# Builds the Windows edition, Launcher.exe, with mingw-w64: build-windows.sh <build folder>
# [cmake settings...]. The libraries it links are cross-built once into build-win/deps.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
dir=$1
shift
bash scripts/windows-deps.sh build-win/deps
cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
  -DLAUNCHER_WINDOWS_DEPS="$PWD/build-win/deps" -DCMAKE_BUILD_TYPE=Release \
  -DLAUNCHER_BUILD_TESTS=OFF "$@"
cmake --build "$dir" --target Launcher -j"$(nproc)"
