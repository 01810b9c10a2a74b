#!/usr/bin/env python3
"""Writes two releases of a client for the incremental update benchmark: about 500 MB in 2,000
files, text-like files deflated and media-like noise stored; release 2 is the whole client zipped
again with 5 % of the files changed (some to other sizes), so the unchanged ones move. Deterministic.
The size in MB may be given (the benchmark at a distance uses a smaller client of the same shape).
Usage: make_releases.py RELEASE1.zip RELEASE2.zip [MB]"""
import random
import sys
import zipfile

TOTAL_BYTES = (int(sys.argv[3]) if len(sys.argv) > 3 else 500) * 1000 * 1000
FILES = 2000
CHANGED = FILES // 20

rng = random.Random(20261213)
pool = bytes(rng.choices(b"abcdefghijklmnopqrstuvwxyz      \n", k=4 << 20))
weights = [rng.lognormvariate(0.0, 1.0) for _ in range(FILES)]
scale = TOTAL_BYTES / sum(weights)
sizes = [max(1, int(w * scale)) for w in weights]
names = [f"data/part{index // 100:02d}/{'asset' if index % 5 < 2 else 'file'}{index:04d}"
         f"{'.ogg' if index % 5 < 2 else '.txt'}" for index in range(FILES)]


def content(index, size, version):
    generator = random.Random(index * 7 + version)
    if names[index].endswith(".ogg"):
        return generator.randbytes(size)
    start = generator.randrange(len(pool) - size) if size < len(pool) else 0
    return (pool[start:start + size] * (size // len(pool) + 1))[:size]


def write(path, changed):
    with zipfile.ZipFile(path, "w", allowZip64=True) as package:
        for index, name in enumerate(names):
            version, size = 1, sizes[index]
            if index in changed:
                version = 2
                size = size if index % 2 else max(1, size + rng_sizes.randrange(-size // 4, size // 4 + 1))
            info = zipfile.ZipInfo(name, date_time=(2026, 12, 1, 12, 0, 0))
            info.external_attr = 0o100644 << 16
            stored = name.endswith(".ogg")
            info.compress_type = zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED
            package.writestr(info, content(index, size, version))


rng_sizes = random.Random(7)
write(sys.argv[1], set())
write(sys.argv[2], set(random.Random(5).sample(range(FILES), CHANGED)))
