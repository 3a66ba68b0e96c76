#!/usr/bin/env python3
"""Writes the picture beside the installer's last page (164 x 314, 24-bit BMP): the window
icon of res/icon.txt, each pixel a square of 4, on white. Made at build time by
scripts/build_windows.sh, so that the installer shows no picture but the program's own.
    make_installer_image.py OUT.bmp"""

import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_icons import PALETTE, RES, TRANSPARENT, read_images  # noqa: E402

WIDTH, HEIGHT, SCALE, TOP = 164, 314, 4, 48


def main():
    icon = read_images(RES / "icon.txt")[32]
    white = (0xFF, 0xFF, 0xFF)
    pixels = [[white] * WIDTH for _ in range(HEIGHT)]
    left = (WIDTH - 32 * SCALE) // 2
    for y, row in enumerate(icon):
        for x, index in enumerate(row):
            if index is TRANSPARENT:
                continue
            for dy in range(SCALE):
                for dx in range(SCALE):
                    pixels[TOP + y * SCALE + dy][left + x * SCALE + dx] = PALETTE[index]
    stride = (WIDTH * 3 + 3) & ~3
    body = bytearray()
    for row in reversed(pixels):  # bottom row first
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        body += line + bytes(stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    Path(sys.argv[1]).write_bytes(header + info + body)


if __name__ == "__main__":
    main()
