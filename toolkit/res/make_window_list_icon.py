#!/usr/bin/env python3
"""Draws WindowList.ico, the window list's icon: three overlapping document windows with blue
title bars, 16 x 16 and 32 x 32, 32 bpp with alpha (and the AND mask for older readers)."""
import struct
import sys
from pathlib import Path

BLUE = (0x1F, 0x4E, 0xA8, 255)
WHITE = (0xFF, 0xFF, 0xFF, 255)
GREY = (0x60, 0x60, 0x60, 255)
CLEAR = (0, 0, 0, 0)


def draw(size):
    px = [[CLEAR] * size for _ in range(size)]
    s = size / 16.0
    # three windows from the back (top left) to the front (bottom right)
    for i in range(3):
        x0, y0 = int((1 + 3 * i) * s), int((1 + 3 * i) * s)
        x1, y1 = x0 + int(9 * s), y0 + int(8 * s)
        for y in range(y0, min(y1, size)):
            for x in range(x0, min(x1, size)):
                edge = x in (x0, x1 - 1) or y in (y0, y1 - 1)
                title = y < y0 + max(2, int(2 * s))
                px[y][x] = GREY if edge else (BLUE if title else WHITE)
    return px


def image(size):
    px = draw(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = b"".join(bytes((b, g, r, a)) for row in reversed(px) for (r, g, b, a) in row)
    stride = ((size + 31) // 32) * 4
    mask = b""
    for row in reversed(px):
        line = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(line)
    return header + xor + mask


def main(out):
    sizes = [16, 32]
    images = [image(s) for s in sizes]
    data = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, img in zip(sizes, images):
        data += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    data += b"".join(images)
    Path(out).write_bytes(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else str(Path(__file__).with_name("WindowList.ico")))
