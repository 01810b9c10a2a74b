#!/usr/bin/env python3
"""Wraps one PNG into an icon file (.ico) whose only image is that PNG, as the Windows resource
compiler takes it; Windows reads PNG-coded icon images since Vista. Usage: make_icon.py <png> <ico>"""
import struct
import sys

png_path, ico_path = sys.argv[1], sys.argv[2]
with open(png_path, "rb") as f:
    png = f.read()
if png[:8] != b"\x89PNG\r\n\x1a\n" or png[12:16] != b"IHDR":
    sys.exit(f"{png_path}: not a PNG image")
width, height = struct.unpack(">II", png[16:24])
if not (0 < width <= 256 and 0 < height <= 256):
    sys.exit(f"{png_path}: an icon is at most 256 x 256 pixels")
header = struct.pack("<HHH", 0, 1, 1)
# A side of 256 is written as 0; the image follows the one directory entry.
entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png), 6 + 16)
with open(ico_path, "wb") as f:
    f.write(header + entry + png)
