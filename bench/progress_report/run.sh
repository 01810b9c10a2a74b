#!/usr/bin/env bash
# One progress report (bar and label changed, dirty rectangles painted, surface presented) against
# a full repaint of the 1340 x 800 surface. Goal: a report under a tenth of a full repaint.
# Usage: bench/progress_report/run.sh [build dir] [Google Benchmark flags]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
shift || true
cmake --build "$build" --target progress_report_bench >/dev/null
exec "$build/bench/progress_report_bench" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true "$@"
