#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build (unit, GUI and end-to-end
# tests under an X server), then the unit tests under AddressSanitizer+UBSan, and the threaded ones
# under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

echo "== formatting"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

jobs=$(nproc)
build() {  # build <dir> [cmake options...]
  local dir=$1
  shift
  cmake -S . -B "$dir" -DLAUNCHER_WERROR=ON -DLAUNCHER_BUILD_BENCH=OFF "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
}
run_ctest() {  # run_ctest <dir> [ctest options...]; GUI tests need an X server
  local dir=$1
  shift
  if [ -n "${DISPLAY:-}" ]; then
    ctest --test-dir "$dir" --output-on-failure "$@"
  else
    xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
      ctest --test-dir "$dir" --output-on-failure "$@"
  fi
}

echo "== build and test (release)"
build build
run_ctest build

echo "== AddressSanitizer + UBSan"
build build-asan -DLAUNCHER_SANITIZE=address -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=0 run_ctest build-asan -LE 'gui|e2e'

echo "== ThreadSanitizer"
build build-tsan -DLAUNCHER_SANITIZE=thread -DCMAKE_BUILD_TYPE=Debug
TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan.supp" run_ctest build-tsan -L threads
