#!/usr/bin/env python3
"""Writes a client package like a game's: about 200 MB in about 5,000 files under a tree of
folders; text-like files deflated, media-like noise stored, a few executables. Deterministic.
Usage: make_package.py OUTPUT.zip"""
import random
import sys
import zipfile

TOTAL_BYTES = 200 * 1024 * 1024
FILES = 5000

rng = random.Random(20240501)
words = [bytes(rng.choices(b"abcdefghijklmnopqrstuvwxyz", k=rng.randint(2, 9))) for _ in range(3000)]
pool = b" ".join(rng.choices(words, k=250000))  # about 1.5 MB of text that deflates about 3:1

folders = []
for top in ("mqtdr", "data", "maps", "sound", "ui", "lang"):
    folders.append(top)
    for sub in range(rng.randint(4, 12)):
        folders.append(f"{top}/part{sub:02d}")
        for deeper in range(rng.randint(0, 4)):
            folders.append(f"{top}/part{sub:02d}/set{deeper}")

# Mostly small files, some medium and a few large ones, scaled to the total.
weights = [rng.lognormvariate(9.0, 1.6) for _ in range(FILES)]
scale = TOTAL_BYTES / sum(weights)
sizes = [max(1, int(w * scale)) for w in weights]

def text(size):
    out = bytearray()
    while len(out) < size:
        start = rng.randrange(len(pool) - 65536)
        out += pool[start:start + min(65536, size - len(out))]
    return bytes(out)

def directory(name):
    info = zipfile.ZipInfo(name + "/", date_time=(2024, 5, 1, 12, 0, 0))
    info.external_attr = (0o40755 << 16) | 0x10
    return info

with zipfile.ZipFile(sys.argv[1], "w", allowZip64=True) as package:
    for folder in folders:
        package.writestr(directory(folder), b"")
    for index, size in enumerate(sizes):
        folder = rng.choice(folders)
        stored = rng.random() < 0.4
        name = f"{folder}/{'asset' if stored else 'file'}{index:05d}.{'ogg' if stored else 'txt'}"
        if index < 3:
            name = f"mqtdr/game{index}.exe"
        info = zipfile.ZipInfo(name, date_time=(2024, 5, 1, 12, 0, 0))
        info.external_attr = (0o100755 if name.endswith(".exe") else 0o100644) << 16
        info.compress_type = zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED
        package.writestr(info, rng.randbytes(size) if stored else text(size))
