#!/usr/bin/env bash
# Installs what is missing, builds, and runs the launcher against a local demo package server and
# sign-in page on 127.0.0.1. With a display the player sees the whole flow; without one it runs
# under Xvfb, signs in by itself and writes screenshots to build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

# The demo serves these addresses, whatever a test run configured into build/ before.
base=http://127.0.0.1:8642
mkdir -p build
echo "Building the launcher and the demo game (output in build/demo-build.log)..."
if ! {
  cmake -S . -B build -DLAUNCHER_BUILD_BENCH=OFF \
    -DLAUNCHER_PACKAGE_URL="$base/packages/client-0.0.2.zip" \
    -DLAUNCHER_LOGIN_URL="$base/login/index.html?redirectUri=http%3A%2F%2F127.0.0.1%3A8642%2Flogin%2Fapplogin.html" &&
    cmake --build build -j"$(nproc)" --target Launcher demo_game
} >build/demo-build.log 2>&1; then
  cat build/demo-build.log >&2
  echo "The build failed; its output is above." >&2
  exit 1
fi

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" bash scripts/demo-flow.sh --headless
fi
exec bash scripts/demo-flow.sh
