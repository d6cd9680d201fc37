#!/usr/bin/env python3
"""Draws DockGlyphs.bmp: the caption buttons' three 10 x 10 glyphs of a docking window in black on
magenta, side by side (30 x 10, 24 bpp): 0 hide (a thin cross), 1 expand (a bar with an arrow
pointing into the row), 2 restore (the arrow pointing back)."""
import sys
from pathlib import Path

from make_frame_glyphs import write_glyphs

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
    write_glyphs(out, GLYPHS)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else str(Path(__file__).with_name("DockGlyphs.bmp")))
