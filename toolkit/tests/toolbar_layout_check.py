#!/usr/bin/env python3
"""The saved button layout of a customizable toolbar as the system's registry tool sees it: the
CRC-32 envelope, the CRC of the default layout and the layout block recomputed with zlib and
struct; a layout written here restored by the bar; a changed default layout and damaged values
ignored, the bar unchanged."""
import os
import re
import struct
import subprocess
import sys
import zlib

import oxtest

KEY = "OxToolBarLayoutCheck-%d" % os.getpid()
SECTION = "HKCU\\Software\\%s\\ToolkitProbe\\Settings" % KEY
ENTRY = "ToolkitProbe-Bar59392"
CLR_DEFAULT = 0xFF000000
DEFAULT_BUTTONS = ["button 32775 0 0 ", "button 32776 8 1 ", "button 32787 0 2 "]


def reg(*args):
    return oxtest.reg(*args, status=True)


def stored_value():
    code, out = reg("query", SECTION, "/v", ENTRY)
    if code != 0:
        return None
    m = re.search(ENTRY + r"\s+REG_BINARY\s+([0-9A-Fa-f]*)", out)
    if not m:
        oxtest.fail("no binary value in: " + out)
        return None
    return bytes.fromhex(m.group(1))


def count(n):
    return struct.pack("<H", n) if n < 0xFFFF else b"\xff\xff" + struct.pack("<I", n)


def archive_string(text):
    raw = text.encode("cp1252")
    return bytes([len(raw)]) + raw


def button(cmd, style, image, record=None):
    flags = (1 if record else 0) | (2 if image == -2 else 0) | (4 if image >= 0 else 0)
    out = struct.pack("<IBiH", cmd, style, image, flags)
    if record:
        out += struct.pack("<10I", *record)
    return out


def block(buttons, texts=(), list_style=0, version=1, record_size=40):
    out = struct.pack("<HH", version, list_style) + count(record_size) + count(len(buttons)) + b"".join(buttons)
    out += count(len(texts)) + b"".join(struct.pack("<I", i) + archive_string(t) for i, t in texts)
    return out


def envelope(default_crc, current, length=None, crc=None):
    payload = struct.pack("<I", default_crc) + count(len(current) if length is None else length) + current
    return struct.pack("<I", zlib.crc32(payload) if crc is None else crc) + payload


RECORD = (32776, 0, 0, 0, 0, 1, 0, 0, CLR_DEFAULT, CLR_DEFAULT)
DEFAULT_BLOCK = block([button(32775, 0, 0), button(32776, 8, 1, RECORD), button(32787, 0, 2)])


def load_with(value, *extra):
    reg("add", SECTION, "/v", ENTRY, "/t", "REG_BINARY", "/d", value.hex().upper(), "/f")
    out = oxtest.run("toolkit_toolbar_layout_probe", KEY, "load", *extra)
    result = [line.split()[1] for line in out.splitlines() if line.startswith("result ")]
    return (result[0] if result else None), [line for line in out.splitlines() if line.startswith("button ")]


def main():
    try:
        oxtest.run("toolkit_toolbar_layout_probe", KEY, "save")
        value = stored_value()
        if value is None:
            oxtest.fail("the save wrote no value")
        else:
            oxtest.check("crc of the rest", struct.unpack_from("<I", value, 0)[0], zlib.crc32(value[4:]))
            # the first save makes the current layout the default one
            oxtest.check("crc of the default layout", zlib.crc32(DEFAULT_BLOCK), struct.unpack_from("<I", value, 4)[0])
            oxtest.check("block length", (2 + 2 + 2 + 2 + 3 * 11 + 40 + 2,), struct.unpack_from("<H", value, 8))
            oxtest.check("block", DEFAULT_BLOCK.hex(), value[10:].hex())
            oxtest.check("value length", 10 + 83, len(value))

        # a layout written here: the menu button first, a separator, a text on the first button
        moved = block([button(32776, 8, 1, RECORD), button(0, 1, 6), button(32775, 0, 0), button(32787, 0, 2)],
                      texts=[(32775, "Neu \xe4")], list_style=1)
        result, buttons = load_with(envelope(zlib.crc32(DEFAULT_BLOCK), moved))
        oxtest.check("restored: result", "1", result)
        oxtest.check("restored: buttons", ["button 32776 8 1 ", "button 0 1 6 ", "button 32775 0 0 Neu \xe4",
                                           "button 32787 0 2 "], buttons)

        # the program's buttons changed since the save: the saved layout is ignored
        result, buttons = load_with(envelope(zlib.crc32(DEFAULT_BLOCK), moved), "changed")
        oxtest.check("changed default: result", "0", result)
        oxtest.check("changed default: buttons", DEFAULT_BUTTONS + ["button 32784 0 3 "], buttons)

        good = envelope(zlib.crc32(DEFAULT_BLOCK), moved)
        cases = [
            ("three bytes", b"\x01\x02\x03"),
            ("wrong crc", good[:0] + struct.pack("<I", zlib.crc32(good[4:]) ^ 1) + good[4:]),
            ("another default layout", envelope(zlib.crc32(DEFAULT_BLOCK) ^ 1, moved)),
            ("length 0", envelope(zlib.crc32(DEFAULT_BLOCK), b"", length=0)),
            ("length not below the payload", envelope(zlib.crc32(DEFAULT_BLOCK), moved, length=len(moved) + 6)),
            ("version 2", envelope(zlib.crc32(DEFAULT_BLOCK), block([button(32775, 0, 0)], version=2))),
            ("record size 39", envelope(zlib.crc32(DEFAULT_BLOCK), block([button(32775, 0, 0)], record_size=39))),
            ("block ending in a record", envelope(zlib.crc32(DEFAULT_BLOCK), moved[:30])),
            ("block ending in the texts", envelope(zlib.crc32(DEFAULT_BLOCK), moved[:-3])),
            ("button count beyond the block", envelope(zlib.crc32(DEFAULT_BLOCK),
                                                       struct.pack("<HH", 1, 0) + count(40) + count(500) +
                                                       button(32775, 0, 0))),
        ]
        for name, damaged in cases:
            result, buttons = load_with(damaged)
            oxtest.check(name + ": result", "0", result)
            oxtest.check(name + ": buttons unchanged", DEFAULT_BUTTONS, buttons)
    finally:
        reg("delete", "HKCU\\Software\\" + KEY, "/f")
    sys.exit(oxtest.report())


if __name__ == "__main__":
    main()
