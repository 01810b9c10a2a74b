#!/usr/bin/env bash
# Builds the Windows edition, Launcher.exe, with mingw-w64: build-windows.sh <build folder>
# [cmake settings...]. The libraries it links are cross-built once into build-win/deps. What the
# cross-builds and cmake print goes to <build folder>/build-windows.log, and shows only on failure.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ]; then
  cat >&2 <<'USAGE'
Usage: scripts/build-windows.sh <build folder> [cmake settings...]
Builds <build folder>/Launcher.exe, for example with your five settings:
  scripts/build-windows.sh build-release-win -DLAUNCHER_VERSION=1.4.0 \
    -DLAUNCHER_PACKAGE_URL=https://cdn.example.com/tarnwick/client-1.4.0.zip \
    -DLAUNCHER_GAME_PATH=mqtdr/game.exe -DLAUNCHER_LOGIN_URL='https://account.example.com/login' -DLAUNCHER_CHANNEL_ID=varlow
USAGE
  exit 2
fi
bash scripts/install-deps.sh
dir=$1
shift
mkdir -p "$dir"
log="$dir/build-windows.log"
echo "Building the Windows edition (output in $log; the first run cross-builds its libraries)..."
if ! {
  bash scripts/windows-deps.sh build-win/deps &&
    cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
      -DLAUNCHER_WINDOWS_DEPS="$PWD/build-win/deps" -DCMAKE_BUILD_TYPE=Release \
      -DLAUNCHER_BUILD_TESTS=OFF "$@" &&
    cmake --build "$dir" --target Launcher -j"$(nproc)"
} >"$log" 2>&1; then
  cat "$log" >&2
  echo "The build failed; its output is above." >&2
  exit 1
fi
echo "Built $dir/Launcher.exe"
