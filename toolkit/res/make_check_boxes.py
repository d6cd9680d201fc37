#!/usr/bin/env python3
"""Draws CheckBoxes.bmp: three 13 x 13 check boxes side by side (39 x 13, 24 bpp): 0 unchecked,
1 checked, 2 indeterminate (a grey check on a grey-dotted box). Sunken two-pixel frame."""
import struct
import sys
from pathlib import Path

S = 13
W, H = 3 * S, S
WHITE = (255, 255, 255)
SHADOW = (128, 128, 128)
DARK = (64, 64, 64)
LIGHT = (212, 208, 200)
BLACK = (0, 0, 0)
GREY = (128, 128, 128)

# the check mark inside the 9 x 9 interior (x, y from the interior's top-left)
CHECK = [".........", ".......#.", "......##.", ".#...###.", ".##.###..",
         ".#####...", "..###....", "...#.....", "........."]


def pixel(image, x, y):
    # sunken frame: outer shadow/white, inner dark/light
    if y == 0 or x == 0:
        return SHADOW if x < S - 1 and y < S - 1 else WHITE
    if y == S - 1 or x == S - 1:
        return WHITE
    if y == 1 or x == 1:
        return DARK if x < S - 2 and y < S - 2 else LIGHT
    if y == S - 2 or x == S - 2:
        return LIGHT
    ix, iy = x - 2, y - 2
    mark = CHECK[iy][ix] == "#"
    if image == 1:
        return BLACK if mark else WHITE
    if image == 2:
        if mark:
            return GREY
        return LIGHT if (x + y) % 2 else WHITE
    return WHITE


def main(out):
    rows = []
    for y in range(H):
        row = b""
        for x in range(W):
            r, g, b = pixel(x // S, x % S, y)
            row += bytes((b, g, r))
        row += b"\0" * ((4 - len(row) % 4) % 4)
        rows.append(row)
    pixels = b"".join(reversed(rows))
    header = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    data = b"BM" + struct.pack("<IHHI", 14 + len(header) + len(pixels), 0, 0, 14 + len(header)) + header + pixels
    Path(out).write_bytes(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).with_name("CheckBoxes.bmp"))
