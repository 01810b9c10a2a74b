#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the Windows edition (cross-built, its unit
# tests under Wine), the plain build (unit, GUI and end-to-end tests under an X server), then the
# unit tests under AddressSanitizer+UBSan, and the threaded ones under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

echo "== formatting"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

jobs=$(nproc)
# The end-to-end tests serve the compiled-in addresses; LAUNCHER_TEST_PORT moves them, so that two
# checkouts can run their tests at once.
addresses=()
if [ -n "${LAUNCHER_TEST_PORT:-}" ]; then
  base="http://127.0.0.1:$LAUNCHER_TEST_PORT"
  addresses=(-DLAUNCHER_PACKAGE_URL="$base/packages/client-0.0.2.zip"
    -DLAUNCHER_LOGIN_URL="$base/login/index.html?redirectUri=http%3A%2F%2F127.0.0.1%3A$LAUNCHER_TEST_PORT%2Flogin%2Fapplogin.html")
fi
build() {  # build <dir> [cmake options...]
  local dir=$1
  shift
  cmake -S . -B "$dir" -DLAUNCHER_WERROR=ON -DLAUNCHER_BUILD_BENCH=OFF "${addresses[@]}" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
}
with_display() {  # GUI tests and Wine need an X server
  if [ -n "${DISPLAY:-}" ]; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$@"
  fi
}
run_ctest() {  # run_ctest <dir> [ctest options...]
  local dir=$1
  shift
  with_display ctest --test-dir "$dir" --output-on-failure "$@"
}

windows_launcher=()
# The Windows edition, cross-built with mingw-w64; its unit tests run under Wine. The libraries it
# needs are cross-built once and kept in build-win/deps.
if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null; then
  echo "== Windows edition (mingw-w64, Wine)"
  bash scripts/windows-deps.sh build-win/deps
  build build-win/build -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
    -DLAUNCHER_WINDOWS_DEPS="$PWD/build-win/deps" -DCMAKE_BUILD_TYPE=Release
  with_display bash scripts/wine-prefix.sh build-win/build/wineprefix
  run_ctest build-win/build
  # The Linux build's end-to-end tests drive this Launcher.exe under Wine.
  windows_launcher=(-DLAUNCHER_WINDOWS_LAUNCHER="$PWD/build-win/build/Launcher.exe")
else
  echo "== no mingw-w64 or Wine: the Windows edition is neither built nor tested"
fi

echo "== build and test (release)"
build build "${windows_launcher[@]}"
run_ctest build

echo "== AddressSanitizer + UBSan"
build build-asan -DLAUNCHER_SANITIZE=address -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=0 run_ctest build-asan -LE 'gui|e2e'

echo "== ThreadSanitizer"
build build-tsan -DLAUNCHER_SANITIZE=thread -DCMAKE_BUILD_TYPE=Debug
TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan.supp" run_ctest build-tsan -L threads

echo "== fuzzing the zip reader"
# libFuzzer needs clang's fuzzer runtime; a machine without it skips this stage.
if echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
  clang++ -fsanitize=fuzzer -x c++ - -o /dev/null 2>/dev/null; then
  cmake -S tests/fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  cmake --build build-fuzz -j"$jobs"
  bash tests/fuzz/make_seeds.sh build-fuzz/seeds
  mkdir -p build-fuzz/corpus
  build-fuzz/zip_fuzz -max_total_time=30 -timeout=10 -rss_limit_mb=1024 \
    -artifact_prefix=build-fuzz/ build-fuzz/corpus build-fuzz/seeds
else
  echo "clang's fuzzer runtime is missing: skipped"
fi
