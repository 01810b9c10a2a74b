#!/usr/bin/env bash
# From the sign-in call to the game's first line: the Windows test game through Wine, in a new
# prefix and in one already set up, against the Linux test game started directly by the same
# launcher. The launcher runs from its per-user folder with a current client, its window open
# under Xvfb; its page is served by nginx on loopback at the address compiled into it. A run's
# time starts at the click on the page's sign-in button and ends when the game's report appears.
# Between runs the prefix's wineserver is ended, as it is when a player starts the game again
# later. Wine runs with the tests' WINEDLLOVERRIDES, so that a new prefix offers no add-on
# downloads (which would wait for a click).
# Usage: bench/wine_start/launcher.sh [build dir] [runs]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-3}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$0" "$build" "$runs"
fi
cmake --build "$build" --target Launcher argv_dump win_argv_dump >/dev/null
command -v wine >/dev/null || { echo "no wine on PATH" >&2; exit 1; }

setting() { grep -m1 "^$1:" "$build/CMakeCache.txt" | cut -d= -f2-; }
login=$(setting LAUNCHER_LOGIN_URL)
version=$(setting LAUNCHER_VERSION)
case "$login" in
  http://127.0.0.1:*) ;;
  *) echo "the launcher's sign-in page is not on this machine: $login" >&2; exit 1 ;;
esac
rest=${login#http://127.0.0.1:}
port=${rest%%/*}
page=${rest#*/}
page=${page%%\?*}

work=$(mktemp -d)
nginx_pid=""
launcher_pid=""
cleanup() {
  [ -n "$launcher_pid" ] && kill "$launcher_pid" 2>/dev/null
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null
  wait 2>/dev/null
  for prefix in "$work"/home-*/.local/share/zodozazura_varlow/wine; do
    [ -d "$prefix" ] && WINEPREFIX=$prefix wineserver -k 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/site/$(dirname "$page")"
cat > "$work/site/$page" <<'HTML'
<!doctype html><html><body style="margin:0;background:#ff00ff">
<button style="position:absolute;left:20px;top:20px;width:200px;height:80px"
        onclick="window.external.AppLogin('player', 'ticket-42')">Sign in</button></body></html>
HTML
bash "$(dirname "$0")/../../scripts/serve-nginx.sh" "$work/site" "$port" "$work/nginx" & nginx_pid=$!
for _ in $(seq 50); do curl -sf -o /dev/null "http://127.0.0.1:$port/$page" && break; sleep 0.1; done

now() { date +%s.%N; }
median() { sort -g | awk '{ t[NR] = $1 } END { printf "%.3f\n", t[int((NR + 1) / 2)] }'; }

# run <home> <game program>: one start of the game from a sign-in; prints the seconds it took.
run() {
  local home=$1 game=$2
  local dir=$home/.local/share/zodozazura_varlow
  local report=$home/game-started
  mkdir -p "$dir/mqtdr"
  cp "$build/Launcher" "$dir/Launcher"
  cp "$game" "$dir/mqtdr/game.exe"
  printf '[Launcher]\nDownloadedVersion=%s\n' "$version" > "$dir/config.ini"
  rm -f "$report"
  HOME=$home XDG_DATA_HOME=$home/.local/share DBUS_SESSION_BUS_ADDRESS=disabled: NO_AT_BRIDGE=1 \
    ARGV_DUMP_OUTPUT=$report WIN_ARGV_DUMP_OUTPUT="Z:${report//\//\\}" \
    WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" \
    "$dir/Launcher" 2>/dev/null & launcher_pid=$!
  local window
  window=$(xdotool search --sync --onlyvisible --all --pid "$launcher_pid" --name '^Launcher$' | head -1)
  sleep 2  # the page loads in well under a second
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local start end
  start=$(now)
  xdotool mousemove $((X + 493 + 120)) $((Y + 247 + 60)) click 1
  until [ -e "$report" ]; do sleep 0.01; done
  end=$(now)
  wait "$launcher_pid" 2>/dev/null || true
  launcher_pid=""
  [ -d "$dir/wine" ] && WINEPREFIX=$dir/wine wineserver -k 2>/dev/null && WINEPREFIX=$dir/wine wineserver -w
  echo "$end - $start" | bc
}

native=$(for i in $(seq "$runs"); do run "$work/home-linux-$i" "$build/tests/argv_dump"; done | median)
fresh=$(for i in $(seq "$runs"); do run "$work/home-new-$i" "$build/tests/win_argv_dump.exe"; done | median)
# The prefix of the last new-prefix run is set up now.
setup=$(for _ in $(seq "$runs"); do run "$work/home-new-$runs" "$build/tests/win_argv_dump.exe"; done | median)

echo "median of $runs runs, from the sign-in click to the game's first line:"
echo "Linux game, started directly: $native s"
echo "Windows game through Wine, new prefix: $fresh s (ratio $(echo "scale=1; $fresh / $native" | bc))"
echo "Windows game through Wine, prefix set up: $setup s (ratio $(echo "scale=1; $setup / $native" | bc))"
