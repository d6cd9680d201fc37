#!/usr/bin/env python3
"""Draws the bitmaps of the browse edits and the edit list, each a row of images on magenta (24 bpp):
BrowseGlyphs.bmp: eight 11 x 11 glyphs (88 x 11): 0 down, 1 up, 2 left triangle, 3 ellipsis,
4 right triangle (the arrow of a browse button that opens a menu), 5 check mark, 6 cross, 7 folder.
EditListButtons.bmp: four 14 x 12 pictures (56 x 12) of the edit list's buttons: 0 new (a sheet
with a spark), 1 delete (a red cross), 2 move up, 3 move down."""
import struct
import sys
from pathlib import Path

COLOURS = {
    ".": (255, 0, 255),  # magenta: transparent
    "#": (0, 0, 0),
    "w": (255, 255, 255),
    "g": (128, 128, 128),
    "y": (255, 204, 0),
    "r": (204, 0, 0),
    "b": (0, 0, 128),
}

GLYPHS = [
    # 0 down
    ["...........", "...........", "...........", "..#######..", "...#####...", "....###....",
     ".....#.....", "...........", "...........", "...........", "..........."],
    # 1 up
    ["...........", "...........", "...........", ".....#.....", "....###....", "...#####...",
     "..#######..", "...........", "...........", "...........", "..........."],
    # 2 left triangle
    ["...........", ".......#...", "......##...", ".....###...", "....####...", "...#####...",
     "....####...", ".....###...", "......##...", ".......#...", "..........."],
    # 3 ellipsis
    ["...........", "...........", "...........", "...........", "...........", "...........",
     "...........", ".#..#..#...", ".#..#..#...", "...........", "..........."],
    # 4 right triangle
    ["...........", "...#.......", "...##......", "...###.....", "...####....", "...#####...",
     "...####....", "...###.....", "...##......", "...#.......", "..........."],
    # 5 check mark
    ["...........", "...........", "........#..", ".......##..", "#.....##...", "##...##....",
     ".##.##.....", "..###......", "...#.......", "...........", "..........."],
    # 6 cross
    ["...........", "...........", "..##...##..", "...##.##...", "....###....", "....###....",
     "...##.##...", "..##...##..", "...........", "...........", "..........."],
    # 7 folder
    ["...........", "...........", ".####......", ".#yy#######", ".#yyyyyyyy#", ".#yyyyyyyy#",
     ".#yyyyyyyy#", ".#yyyyyyyy#", ".#yyyyyyyy#", ".##########", "..........."],
]

BUTTONS = [
    # 0 new: a sheet with a spark at its top right
    ["..........y...", "..#####..y.y..", "..#www#.y...y.", "..#wwww#.y.y..", "..#wwwww#.y...",
     "..#wwwwww#....", "..#wwwwww#....", "..#wwwwww#....", "..#wwwwww#....", "..#wwwwww#....",
     "..########....", ".............."],
    # 1 delete: a red cross
    ["..............", "..rr......rr..", "...rr....rr...", "....rr..rr....", ".....rrrr.....",
     "......rr......", ".....rrrr.....", "....rr..rr....", "...rr....rr...", "..rr......rr..",
     "..............", ".............."],
    # 2 move up
    ["..............", "......##......", ".....####.....", "....######....", "...########...",
     "......##......", "......##......", "......##......", "......##......", "......##......",
     "..............", ".............."],
    # 3 move down
    ["..............", "......##......", "......##......", "......##......", "......##......",
     "......##......", "...########...", "....######....", ".....####.....", "......##......",
     "..............", ".............."],
]


def write_bmp(path, images):
    height = len(images[0])
    width = sum(len(img[0]) for img in images)
    rows = []
    for y in range(height):
        row = b""
        for img in images:
            for ch in img[y]:
                r, g, b = COLOURS[ch]
                row += bytes((b, g, r))
        row += b"\0" * ((4 - len(row) % 4) % 4)
        rows.append(row)
    pixels = b"".join(reversed(rows))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    data = b"BM" + struct.pack("<IHHI", 14 + len(header) + len(pixels), 0, 0, 14 + len(header)) + header + pixels
    Path(path).write_bytes(data)


def main(folder):
    for images, size in ((GLYPHS, (11, 11)), (BUTTONS, (14, 12))):
        for img in images:
            assert len(img) == size[1] and all(len(row) == size[0] for row in img), img
    write_bmp(Path(folder) / "BrowseGlyphs.bmp", GLYPHS)
    write_bmp(Path(folder) / "EditListButtons.bmp", BUTTONS)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else str(Path(__file__).parent))
