#!/usr/bin/env python3
"""Draws DockGlyphs.bmp: the caption buttons' three 10 x 10 glyphs of a docking window in black on
magenta, side by side (30 x 10, 24 bpp): 0 hide (a thin cross), 1 expand (a bar with an arrow
pointing into the row), 2 restore (the arrow pointing back)."""
import struct
import sys
from pathlib import Path

W, H = 30, 10
MAGENTA = (255, 0, 255)
BLACK = (0, 0, 0)

GLYPHS = [
    # hide: a thin cross
    ["..........", ".#......#.", "..#....#..", "...#..#...", "....##....",
     "....##....", "...#..#...", "..#....#..", ".#......#.", ".........."],
    # expand: an arrow pointing right up to a bar
    ["..........", "........#.", "....#...#.", "....##..#.", "#######.#.",
     "#######.#.", "....##..#.", "....#...#.", "........#.", ".........."],
    # restore: an arrow pointing left away from the bar
    ["..........", ".#........", ".#...#....", ".#..##....", ".#.#######",
     ".#.#######", ".#..##....", ".#...#....", ".#........", ".........."],
]


def main(out):
    rows = []
    for y in range(H):
        row = b""
        for g in GLYPHS:
            for ch in g[y]:
                r, gr, b = BLACK if ch == "#" else MAGENTA
                row += bytes((b, gr, r))
        row += b"\0" * ((4 - len(row) % 4) % 4)
        rows.append(row)
    pixels = b"".join(reversed(rows))
    header = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    data = b"BM" + struct.pack("<IHHI", 14 + len(header) + len(pixels), 0, 0, 14 + len(header)) + header + pixels
    Path(out).write_bytes(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else str(Path(__file__).with_name("DockGlyphs.bmp")))
