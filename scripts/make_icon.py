#!/usr/bin/env python3
"""Writes the program icon from its pixel map (res/icon.txt).

make_icon.py SOURCE OUT_DIR writes OUT_DIR/tarvoli.ico (16 x 16 and 32 x 32, 16 colours)
and OUT_DIR/icon-16.png, OUT_DIR/icon-32.png. The output depends on the source alone.
"""
import struct
import sys
import zlib
from pathlib import Path

# The 16-colour Windows palette, in the order the digits 0-f name.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
TRANSPARENT = None


def read_images(source):
    """{size: rows of palette indices or TRANSPARENT}, from the pixel map."""
    images = {}
    rows = None
    for number, line in enumerate(Path(source).read_text(encoding="ascii").splitlines(), 1):
        if not line or line.startswith("#"):
            continue
        if line.startswith("size "):
            size = int(line.split()[1])
            rows = images.setdefault(size, [])
            continue
        if rows is None:
            sys.exit(f"{source}:{number}: pixels before a size line")
        try:
            rows.append([TRANSPARENT if c == "." else int(c, 16) for c in line])
        except ValueError:
            sys.exit(f"{source}:{number}: a pixel must be 0-9, a-f or '.'")
    for size, pixels in images.items():
        if len(pixels) != size or any(len(r) != size for r in pixels):
            sys.exit(f"{source}: image {size} is not {size} x {size}")
    if sorted(images) != [16, 32]:
        sys.exit(f"{source}: needs a 16 x 16 and a 32 x 32 image")
    return images


def bmp_image(pixels):
    """An icon directory entry's image: header, palette, 4-bit colours, 1-bit mask."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in PALETTE)
    colour_stride = ((size * 4 + 31) // 32) * 4
    mask_stride = ((size + 31) // 32) * 4
    colours = bytearray()
    mask = bytearray()
    for row in reversed(pixels):  # bottom-up
        line = bytearray(colour_stride)
        bits = bytearray(mask_stride)
        for x, p in enumerate(row):
            index = 0 if p is TRANSPARENT else p
            line[x // 2] |= index << (4 if x % 2 == 0 else 0)
            if p is TRANSPARENT:
                bits[x // 8] |= 0x80 >> (x % 8)
        colours += line
        mask += bits
    return header + palette + bytes(colours) + bytes(mask)


def ico(images):
    sizes = sorted(images)
    blobs = [bmp_image(images[s]) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for size, blob in zip(sizes, blobs):
        out += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(blob), offset)
        offset += len(blob)
    return out + b"".join(blobs)


def png(pixels):
    size = len(pixels)
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for p in row:
            raw += bytes((0, 0, 0, 0)) if p is TRANSPARENT else bytes(PALETTE[p] + (255,))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_icon.py SOURCE OUT_DIR")
    images = read_images(sys.argv[1])
    out = Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    (out / "tarvoli.ico").write_bytes(ico(images))
    for size, pixels in images.items():
        (out / f"icon-{size}.png").write_bytes(png(pixels))


if __name__ == "__main__":
    main()
