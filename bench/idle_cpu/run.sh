#!/usr/bin/env bash
# Idle CPU of a launcher whose screen does not change: CPU seconds of the launcher process over 5 s
# of wall time, after it settled. The client is marked current, so no download runs.
# Usage: bench/idle_cpu/run.sh [build dir]   (runs under xvfb-run when there is no DISPLAY)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$0" "$build"
fi
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME=$work XDG_DATA_HOME=$work/data
dir=$XDG_DATA_HOME/zodozazura_varlow
mkdir -p "$dir"
cp "$build/Launcher" "$dir/Launcher"
printf '[Launcher]\nDownloadedVersion=%s\n' "$(grep -m1 '^LAUNCHER_VERSION:' "$build/CMakeCache.txt" | cut -d= -f2)" > "$dir/config.ini"
"$dir/Launcher" & pid=$!
sleep 4
# Nanoseconds on a CPU, summed over every thread of the launcher.
cpu_ns() { cat /proc/"$pid"/task/*/schedstat | awk '{ s += $1 } END { printf "%d", s }'; }
before=$(cpu_ns)
sleep 5
after=$(cpu_ns)
awk -v ns=$((after - before)) 'BEGIN {
  cpu = ns / 1e9; printf "idle launcher: %.4f CPU s over 5 s wall = %.3f%% of one core (goal < 1%%)\n", cpu, cpu / 5 * 100 }'
