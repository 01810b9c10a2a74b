#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the Windows edition (cross-built, its unit
# tests under Wine), the plain build (unit, GUI and end-to-end tests under an X server), then the
# unit tests under AddressSanitizer+UBSan, the threaded ones under ThreadSanitizer, and a short
# fuzzing run of the zip reader. A stage that fails does not stop the others; the output ends with
# one line per stage and the count of all checks, and the exit status is 1 when any failed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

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
run_ctest() {  # run_ctest <dir> [ctest options...]; a run that finds no test fails
  local dir=$1
  shift
  with_display ctest --test-dir "$dir" --output-on-failure --no-tests=error "$@" | tee -a "$stage_log"
}
missing() {  # missing <what is missing and what installs it>
  echo "missing: $1; scripts/install-deps.sh installs it, so this set-up is broken" >&2
  return 1
}

# ---- The stages

formatting() {
  git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
  # An include that climbs out of its file's folder would reach what the include roots keep apart.
  if git grep -n '#include ".*\.\./' -- '*.cpp' '*.h'; then
    echo "includes must name a folder and a header, never climb with ../" >&2
    return 1
  fi
}

windows_launcher=$PWD/build-win/build/Launcher.exe
windows_edition() {
  command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
    missing "x86_64-w64-mingw32-g++-posix (package g++-mingw-w64-x86-64-posix)"
  command -v wine >/dev/null || missing "wine (packages wine and wine64)"
  # The libraries it needs are cross-built once and kept in build-win/deps.
  bash scripts/windows-deps.sh build-win/deps
  build build-win/build -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
    -DLAUNCHER_WINDOWS_DEPS="$PWD/build-win/deps" -DCMAKE_BUILD_TYPE=Release
  with_display bash scripts/wine-prefix.sh build-win/build/wineprefix
  run_ctest build-win/build
}

release() {
  # The end-to-end tests drive the Windows stage's Launcher.exe under Wine, and start a Windows
  # game: here a missing one fails them instead of skipping them.
  build build -DLAUNCHER_WINDOWS_LAUNCHER="$windows_launcher" -DLAUNCHER_REQUIRE_WINDOWS_TOOLS=ON
  # One Wine run of the end-to-end tests found no launcher window now and then, for a cause not yet
  # found: a failed test program runs once more, and ctest's output shows that it did.
  run_ctest build --repeat until-pass:2
}

address_sanitizer() {
  build build-asan -DLAUNCHER_SANITIZE=address -DCMAKE_BUILD_TYPE=Debug
  ASAN_OPTIONS=detect_leaks=1 run_ctest build-asan -LE 'gui|e2e'
}

thread_sanitizer() {
  build build-tsan -DLAUNCHER_SANITIZE=thread -DCMAKE_BUILD_TYPE=Debug
  TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan.supp" run_ctest build-tsan -L threads
}

fuzzing() {
  echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
    clang++ -fsanitize=fuzzer -x c++ - -o /dev/null 2>/dev/null ||
    missing "clang's libFuzzer runtime (packages clang and libclang-rt-14-dev)"
  cmake -S tests/fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  cmake --build build-fuzz -j"$jobs"
  bash tests/fuzz/make_seeds.sh build-fuzz/seeds
  mkdir -p build-fuzz/corpus
  # libFuzzer's own report (and its dictionary) goes to the log; a crash shows its end.
  if ! build-fuzz/zip_fuzz -max_total_time=30 -timeout=10 -rss_limit_mb=1024 \
    -artifact_prefix=build-fuzz/ build-fuzz/corpus build-fuzz/seeds >build-fuzz/fuzz.log 2>&1; then
    tail -n 60 build-fuzz/fuzz.log >&2
    echo "the zip reader failed under the fuzzer; the input is in build-fuzz/crash-*" >&2
    return 1
  fi
  grep -E '^Done [0-9]+ runs' build-fuzz/fuzz.log
}

# ---- Running them

mkdir -p build
summary=()
passed=0
failed=0
# stage <title> <function>: runs the function in a subshell that stops at its first failing
# command. Its tests count one each, from ctest's closing line; a stage without one counts as one.
stage() {
  local title=$1 function=$2 status=0 total=0 bad=0 counts
  echo "== $title"
  stage_log=build/stage-$function.log
  : >"$stage_log"
  set +e
  (
    set -e
    "$function"
  )
  status=$?
  set -e
  counts=$(sed -nE 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1 \2/p' "$stage_log" | tail -n 1)
  if [ -n "$counts" ]; then
    bad=${counts% *}
    total=${counts#* }
    # A failure besides the tests' own, such as a build step after them.
    [ "$status" -ne 0 ] && [ "$bad" -eq 0 ] && bad=1 && total=$((total + 1))
  else
    total=1
    [ "$status" -ne 0 ] && bad=1
  fi
  passed=$((passed + total - bad))
  failed=$((failed + bad))
  summary+=("$(printf '%-40s %s' "$title:" "$((total - bad)) passed, $bad failed")")
}

stage "formatting" formatting
stage "Windows edition (mingw-w64, Wine)" windows_edition
stage "build and test (release)" release
stage "AddressSanitizer + UBSan" address_sanitizer
stage "ThreadSanitizer" thread_sanitizer
stage "fuzzing the zip reader" fuzzing

echo
echo "== summary"
printf '%s\n' "${summary[@]}"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
