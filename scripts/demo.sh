#!/usr/bin/env bash
# Installs what is missing, builds, and runs the launcher against a local demo package server and
# sign-in page on 127.0.0.1. With a display the player sees the whole flow; without one it runs
# under Xvfb, signs in by itself and writes screenshots to build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DLAUNCHER_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target Launcher demo_game

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" bash scripts/demo-flow.sh --headless
fi
exec bash scripts/demo-flow.sh
