#!/usr/bin/env bash
# Prepares the Wine prefix that the Windows edition's tests run in: made once, with SimSun ("宋体",
# the launcher's font) replaced by WenQuanYi Micro Hei, crashes reported on stderr instead of in a
# dialog that would wait for a click, and a Windows profile of its own: Wine links the profile's
# Desktop, Documents... to the Unix home, where a test's shortcut must never land.
# Usage: wine-prefix.sh <prefix>; a ready prefix is kept.
set -euo pipefail
export WINEPREFIX=$(realpath -m "$1")
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
[ -f "$WINEPREFIX/.launcher-ready" ] && exit 0
rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
for font in SimSun "宋体" NSimSun; do
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$font" /t REG_SZ \
    /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1
done
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wineserver -w
for link in "$WINEPREFIX"/drive_c/users/*/*; do
  if [ -L "$link" ]; then
    rm "$link"
    mkdir "$link"
  fi
done
touch "$WINEPREFIX/.launcher-ready"
