#!/usr/bin/env bash
# The whole launcher updating itself, window open under Xvfb, against `curl -o` followed by
# `unzip -o -q`: the same package (about 200 MB in about 5,000 files) served by nginx on loopback
# at the address compiled into the launcher, best of several runs each. The launcher's time runs
# from its start until DownloadedVersion is recorded, window and sign-in page included.
# Usage: bench/update/launcher.sh [build dir] [runs]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
runs=${2:-3}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$0" "$build" "$runs"
fi
cmake --build "$build" --target Launcher >/dev/null
package=$("$here/package.sh" "$build")

url=$(grep -m1 '^LAUNCHER_PACKAGE_URL:' "$build/CMakeCache.txt" | cut -d= -f2-)
version=$(grep -m1 '^LAUNCHER_VERSION:' "$build/CMakeCache.txt" | cut -d= -f2-)
case "$url" in
  http://127.0.0.1:*) ;;
  *) echo "the launcher's package URL is not on this machine: $url" >&2; exit 1 ;;
esac
rest=${url#http://127.0.0.1:}
port=${rest%%/*}
path=${rest#*/}

work=$(mktemp -d)
nginx_pid=""
launcher_pid=""
cleanup() {
  [ -n "$launcher_pid" ] && kill "$launcher_pid" 2>/dev/null
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/site/$(dirname "$path")"
ln "$package" "$work/site/$path" 2>/dev/null || cp "$package" "$work/site/$path"
bash "$here/../../scripts/serve-nginx.sh" "$work/site" "$port" "$work/nginx" & nginx_pid=$!
for _ in $(seq 50); do curl -sf -o /dev/null -r 0-0 "$url" && break; sleep 0.1; done

now() { date +%s.%N; }
best() { sort -g | head -1; }

launcher_times=$(for _ in $(seq "$runs"); do
  home=$work/home
  rm -rf "$home"
  dir=$home/.local/share/zodozazura_varlow
  mkdir -p "$dir"
  cp "$build/Launcher" "$dir/Launcher"
  sync
  start=$(now)
  HOME=$home XDG_DATA_HOME=$home/.local/share "$dir/Launcher" & launcher_pid=$!
  until grep -q "DownloadedVersion=$version" "$dir/config.ini" 2>/dev/null; do sleep 0.01; done
  end=$(now)
  kill "$launcher_pid"; wait "$launcher_pid" 2>/dev/null || true; launcher_pid=""
  echo "$end - $start" | bc
done | best)

peer_times=$(for _ in $(seq "$runs"); do
  rm -rf "$work/peer"; mkdir -p "$work/peer"
  sync
  start=$(now)
  curl -s -o "$work/peer/download.zip" "$url"
  unzip -o -q "$work/peer/download.zip" -d "$work/peer"
  rm "$work/peer/download.zip"
  end=$(now)
  echo "$end - $start" | bc
done | best)

echo "launcher, window open: $launcher_times s; curl -o + unzip -o -q: $peer_times s"
echo "ratio $(echo "scale=3; $launcher_times / $peer_times" | bc) (goal <= 1.05)"
