#!/usr/bin/env bash
# Writes the fuzz target's seed corpus: packages like the tests' fixtures, from Info-ZIP (plain,
# zip64 with -fz, encrypted, stored), Python's zipfile with force_zip64, an empty archive, and a
# package behind a self-extracting stub (its offsets shifted, or adjusted with zip -A).
# Usage: tests/fuzz/make_seeds.sh <folder>
set -euo pipefail
out=$(mkdir -p "$1" && cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p client/data client/mqtdr
printf 'line of the client data\n%.0s' $(seq 200) > client/data/text.txt
printf 'stored as it is' > client/data/stored.bin
printf '#!/bin/sh\n' > client/mqtdr/game.exe
chmod 755 client/mqtdr/game.exe
(cd client && zip -q -r -n .bin "$out/plain.zip" . &&
  zip -q -r -fz "$out/zip64.zip" . &&
  zip -q -P password "$out/encrypted.zip" data/text.txt data/stored.bin &&
  zip -q -0 -z "$out/stored-comment.zip" mqtdr/game.exe <<< "PK comment")
printf 'MZ a stub that would unpack what follows\n%.0s' $(seq 20) > stub
cat stub "$out/plain.zip" > "$out/stub-shifted.zip"
cp "$out/stub-shifted.zip" "$out/stub-adjusted.zip"
zip -q -A "$out/stub-adjusted.zip"
python3 - "$out" <<'PY'
import sys, zipfile
out = sys.argv[1]
with zipfile.ZipFile(out + "/python-zip64.zip", "w", zipfile.ZIP_DEFLATED) as z:
    z.mkdir("data")
    with z.open("data/text.txt", "w", force_zip64=True) as f:
        f.write(b"python force_zip64 " * 50)
    with z.open("game.exe", "w", force_zip64=True) as f:
        f.write(b"#!/bin/sh\n")
zipfile.ZipFile(out + "/empty.zip", "w").close()
PY
