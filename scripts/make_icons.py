#!/usr/bin/env python3
"""Writes the window icon's images from res/icon.txt: res/icon-16.png and res/icon-32.png
(for the Qt program), res/tarvoli.ico (16-colour images, for the Windows resource) and the
larger images of the menus' icon theme, res/icon-48.png to res/icon-256.png, each pixel of
a drawn image as a square block.
With --check it writes nothing and fails when a written file differs from the source."""

import struct
import sys
import zlib
from pathlib import Path

RES = Path(__file__).resolve().parent.parent / "res"

# The standard 16-colour Windows palette, in index order.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
TRANSPARENT = None


def read_images(path):
    """{size: rows of palette indices or TRANSPARENT}"""
    images, size, rows = {}, None, []
    for number, line in enumerate(path.read_text(encoding="ascii").splitlines(), 1):
        if line.startswith("#"):
            continue
        if line.startswith("image "):
            size, rows = int(line.split()[1]), []
            images[size] = rows
            continue
        if not line.strip():
            continue
        if size is None or len(line) != size:
            sys.exit(f"{path}:{number}: a row of {size} pixels expected")
        rows.append([TRANSPARENT if c == "." else int(c, 16) for c in line])
    for size, rows in images.items():
        if len(rows) != size:
            sys.exit(f"{path}: image {size} has {len(rows)} rows")
    if sorted(images) != [16, 32]:
        sys.exit(f"{path}: images 16 and 32 expected")
    return images


def png(rows):
    size = len(rows)
    raw = bytearray()
    for row in rows:
        raw.append(0)  # no filter
        for index in row:
            raw += bytes((0, 0, 0, 0)) if index is TRANSPARENT else bytes(PALETTE[index] + (255,))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def scaled(rows, factor):
    return [[index for index in row for _ in range(factor)] for row in rows for _ in range(factor)]


# The theme's larger sizes: the drawn image and how many times it is enlarged.
LARGER = {48: (16, 3), 64: (32, 2), 128: (32, 4), 256: (32, 8)}


def ico_image(rows):
    """One 4-bit image as an icon resource holds it: header, palette, colours, mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    colours, mask = bytearray(), bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray()
        for x in range(0, size, 2):
            hi, lo = (0 if i is TRANSPARENT else i for i in row[x:x + 2])
            line.append(hi << 4 | lo)
        colours += line + bytes(-len(line) % 4)
        bits = bytearray()
        for x in range(0, size, 8):
            byte = 0
            for i, index in enumerate(row[x:x + 8]):
                if index is TRANSPARENT:
                    byte |= 0x80 >> i
            bits.append(byte)
        mask += bits + bytes(-len(bits) % 4)
    return header + palette + bytes(colours) + bytes(mask)


def ico(images):
    sizes = sorted(images)
    bodies = [ico_image(images[s]) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for size, body in zip(sizes, bodies):
        out += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(body), offset)
        offset += len(body)
    return out + b"".join(bodies)


def main():
    check = "--check" in sys.argv[1:]
    images = read_images(RES / "icon.txt")
    outputs = {
        RES / "icon-16.png": png(images[16]),
        RES / "icon-32.png": png(images[32]),
        RES / "tarvoli.ico": ico(images),
    }
    for size, (drawn, factor) in LARGER.items():
        outputs[RES / f"icon-{size}.png"] = png(scaled(images[drawn], factor))
    stale = [p for p, data in outputs.items() if not p.exists() or p.read_bytes() != data]
    if check:
        for p in stale:
            print(f"{p.name} does not match icon.txt; run scripts/make_icons.py", file=sys.stderr)
        sys.exit(1 if stale else 0)
    for p in stale:
        p.write_bytes(outputs[p])
        print(f"wrote {p.relative_to(RES.parent)}")


if __name__ == "__main__":
    main()
