"""Every text a user reads in the program's resources is German: the string tables, menus and
dialogs of OX.exe and of the libraries and programs it loads are read from the built files (a
reader of the PE resource tree of its own) and searched for English words. Registry and value
names, format strings and the database engine's error table (English by design) are left out by
their ids. The texts that did hold English words once (the toolkit's bars menu, its tools filter,
the edit list's tips) are checked to read German now."""
import os
import re
import struct
import sys

import oxtest

# Words that are English and no German word of the program: a whole-word match is a finding.
ENGLISH = """the and of with file files none error cancel options option bar bars window open save
delete close print next previous yes settings item items command commands toolbar toolbars arrow
down new color colour user users today week month year default warning failed unable invalid please
missing found not batch executable shortcut shortcuts read write record field locked sorry printer
preview untitled exit remove rename customize keyboard application implemented control help show hide
loading view""".split()
PATTERN = re.compile(r"(?<![\w.\\])(" + "|".join(ENGLISH) + r")(?![\w.\\])", re.IGNORECASE)

# The files OX.exe loads (at its start or later), as the build puts them beside it.
FILES = ["OX.exe", "vlDB07.dll", "VL32T1.dll", "vlUT11.dll", "vlCT11.dll", "vlBR11.dll", "VLRP11.dll",
         "qzdedit.dll", "qzmonth.dll", "qzmday2.dll", "qzCalend.dll", "MSGBOX.exe", os.path.join("VLPA05", "VLPA05.DLL")]

# (file, string id) of texts that are names, not words for the user: the document strings
# (registry), the toolkit's registry section and value names and its bar-state format.
NAMES = {("OX.exe", 128), ("OX.exe", 4533), ("OX.exe", 4539), ("OX.exe", 4540), ("OX.exe", 4541)}

RT_MENU, RT_DIALOG, RT_STRING = 4, 5, 6


def resources(path):
    """(type, id, bytes) of every resource of a PE file."""
    with open(path, "rb") as f:
        data = f.read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    count = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    directories = optional + (112 if struct.unpack_from("<H", data, optional)[0] == 0x20B else 96)
    rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    if rva == 0:
        return []
    sections = []
    for i in range(count):
        vsize, vaddr, raw_size, raw = struct.unpack_from("<IIII", data, optional + optional_size + 40 * i + 8)
        sections.append((vaddr, max(vsize, raw_size), raw))

    def offset(address):
        for vaddr, size, raw in sections:
            if vaddr <= address < vaddr + size:
                return address - vaddr + raw
        raise ValueError("address %#x outside the sections" % address)

    base = offset(rva)
    found = []

    def walk(directory, path):
        named, numbered = struct.unpack_from("<HH", data, base + directory + 12)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", data, base + directory + 16 + 8 * i)
            key = name & 0x7FFFFFFF if name & 0x80000000 else name
            if target & 0x80000000:
                walk(target & 0x7FFFFFFF, path + [key])
            else:
                address, size = struct.unpack_from("<II", data, base + target)
                found.append((path[0], path[1], data[offset(address):offset(address) + size]))

    walk(0, [])
    return found


def texts(path):
    """(kind, id, text) of the string tables' strings and the UTF-16 texts in menus and dialogs."""
    for kind, rid, blob in resources(path):
        if kind == RT_STRING:
            pos = 0
            for k in range(16):
                length = struct.unpack_from("<H", blob, pos)[0]
                text = blob[pos + 2:pos + 2 + 2 * length].decode("utf-16-le")
                pos += 2 + 2 * length
                if text:
                    yield "string", (rid - 1) * 16 + k, text
        elif kind in (RT_MENU, RT_DIALOG):
            # the texts of the templates: runs of printable UTF-16 characters
            for match in re.finditer(rb"(?:[\x20-\x7e\xa0-\xff]\x00){3,}", blob):
                yield ("menu" if kind == RT_MENU else "dialog"), rid, match.group().decode("utf-16-le")


def main():
    bin_dir = os.environ["OX_BIN"]
    seen = {}
    for name in FILES:
        path = os.path.join(bin_dir, name)
        oxtest.require("built: " + name, True, os.path.exists(path))
        for kind, rid, text in texts(path):
            file_name = os.path.basename(name)
            seen[(file_name, kind, rid)] = seen.get((file_name, kind, rid), []) + [text]
            if kind == "string" and (file_name, rid) in NAMES:
                continue
            # the engine's error texts are English by design (codes 1-1000)
            if file_name == "vlDB07.dll" and kind == "string" and rid <= 1000 and rid not in range(101, 120):
                continue
            words = PATTERN.findall(text)
            if words:
                oxtest.fail("%s %s %d holds English (%s): %r" % (file_name, kind, rid, ", ".join(words), text))
    # the texts that held English once read German now
    for (kind, rid), german in {("string", 4560): "Statusleiste", ("string", 4645): "Leiste",
                                ("string", 4663): "Symbolleistenoptionen", ("string", 4677): "Keine",
                                ("string", 5519): "Feld nach oben schieben (Alt+Pfeil nach oben)"}.items():
        oxtest.check("OX.exe %s %d" % (kind, rid), [german], seen.get(("OX.exe", kind, rid)))
    tools = (seen.get(("OX.exe", "string", 4669)) or [""])[0]
    oxtest.check("the tools' file filter", True, tools.startswith("Programme (*.exe)|*.exe|") and "Alle Dateien" in tools)
    oxtest.check("strings read", True, len(seen) > 500)
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
