#!/usr/bin/env bash
# The demo itself, run by scripts/demo.sh once everything is built: serves the demo package and
# sign-in page with nginx on 127.0.0.1:8642, then starts the launcher from a download folder of a
# throwaway home under build/, so the demo never touches the real desktop, data or cache folders.
# With --headless it signs in by itself and writes screenshots to build/.
set -euo pipefail
cd "$(dirname "$0")/.."
headless=${1:-}
root=$PWD/build/demo-run
home=$root/home
site=$root/site
rm -rf "$root"
mkdir -p "$home/Downloads" "$home/Desktop" "$site/packages"
cp -r demo/site/login "$site/"

# The client package: the demo game as mqtdr/game.exe, plus some data so the download takes a
# moment at the demo server's pace.
pkg=$root/package
mkdir -p "$pkg/mqtdr/data"
cp build/demo/game/demo_game "$pkg/mqtdr/game.exe"
head -c 6000000 /dev/urandom > "$pkg/mqtdr/data/world.pak"
echo "Tarnwick demo client 0.0.2" > "$pkg/mqtdr/README.txt"
(cd "$pkg" && zip -q -r "$site/packages/client-0.0.2.zip" .)

# Another server on the port would answer in the demo's place.
if (exec 3<>/dev/tcp/127.0.0.1/8642) 2>/dev/null; then
  echo "127.0.0.1:8642 is in use by another program; stop it and run the demo again." >&2
  exit 1
fi
install=$home/.local/share/zodozazura_varlow
cat <<BANNER
Tarnwick launcher demo
  package        http://127.0.0.1:8642/packages/client-0.0.2.zip ($(du -h "$site/packages/client-0.0.2.zip" | cut -f1), served at 700 KB/s)
  sign-in page   http://127.0.0.1:8642/login/index.html
  throwaway home $home
  the launcher   installs itself into $install
  support log    $install/launcher.log
BANNER

# A demo pace, so that the progress shows.
bash scripts/serve-nginx.sh "$site" 8642 "$root/nginx" 700k &
nginx_pid=$!
cleanup() {
  kill "$nginx_pid" 2>/dev/null || true
  [ -n "${launcher_watch:-}" ] && pkill -f "$home/.local/share/zodozazura_" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do curl -sf -o /dev/null http://127.0.0.1:8642/login/index.html && break; sleep 0.1; done

cp build/Launcher "$home/Downloads/Launcher"
export HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config
export XDG_CACHE_HOME=$home/.cache
export TARNWICK_DEMO_RESULT=$root/game-result.txt
unset XDG_DESKTOP_DIR
[ -n "$headless" ] && export TARNWICK_DEMO_NO_WINDOW=1
# What the launcher, the web engine and the game print goes to a file: the demo tells the story.
"$home/Downloads/Launcher" --from-download-folder >"$root/launcher-output.txt" 2>&1

received() {
  if [ -f "$TARNWICK_DEMO_RESULT" ]; then
    echo "The game received: $(tr '\n' ' ' < "$TARNWICK_DEMO_RESULT" | sed 's/ $//')"
  else
    echo "The game was not started (see $install/launcher.log)." >&2
    return 1
  fi
}

if [ -z "$headless" ]; then
  echo "The launcher runs from $install; sign in on its page."
  while pgrep -f "$install/Launcher" >/dev/null; do sleep 0.5; done
  received
  exit
fi

launcher_watch=1
shot() { import -window root "build/$1"; echo "Screenshot: build/$1"; }
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Launcher$' 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the launcher window did not appear" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"
# The page is there once its area shows neither black (no frame from the engine yet) nor the
# launcher's colour for a page that is loading; a busy machine takes a while.
for _ in $(seq 80); do
  pixel=$(import -window root -crop "1x1+$((X + 1000))+$((Y + 300))" txt:- 2>/dev/null | tail -1)
  case "$pixel" in *"#000000"* | *"#0C0E14"*) sleep 0.25 ;; *) break ;; esac
done
shot launcher-page.png
# Sign in through the page's form: the account field, then submit.
xdotool mousemove $((X + 873)) $((Y + 422)) click 1
sleep 0.3
xdotool type --delay 20 "demo-player"
xdotool key Return
sleep 1
shot launcher-progress.png
for _ in $(seq 300); do [ -f "$TARNWICK_DEMO_RESULT" ] && break; sleep 0.1; done
received
