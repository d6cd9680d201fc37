#!/usr/bin/env python3
"""Checks that nothing in the tree includes what lies above it.

The rooms. The table between "<!-- rooms: begin -->" and "<!-- rooms: end -->" in
docs/ARCHITECTURE.md ("Layers and folders") names each room of the tree: the folders or files it
holds, the rooms it stands on, and, where the rooms above may include only part of it, that part
(the engine's `engine/include/`). A file belongs to the room whose entry is the longest that
holds it. A source, header or resource script (.c .cpp .h .hpp .inc .inl .rc) may include (with
"..." or <...>, also through relative paths) the files of its own room and of the rooms it stands
on, and of what those stand on, through that part. A bare name is followed as the build's include
paths find it: beside the file, else the one file of that name in the tree (of two, the one in the
file's own room). A name found nowhere in the tree is a header of the system or the compiler.
Errors besides an upward include: a file in no room, an include of a test's header, an include
whose name is a macro (it cannot be followed), one that could mean two files; in the table, a
room named twice, an entry that does not exist, a room standing on one the table does not name
or on itself. The tests' folders (any folder named tests or fuzz, and bench/) are not checked: a
test includes whatever it tests.

The class library's layers. Every header of afx has a layer: the headers beside a layer's sources
(core/, windows/, frames/, docking/, ole/) belong to that layer, and each public header in
include/ belongs to the layer that the table "afx layers" in afx/README.md names for it. A source
or header of afx may include only headers of its own and of lower layers, never a header of the
toolkit or of the program (toolkit/, app/). Headers of include/ that the table does not name, or
names twice, and includes whose name is a macro are errors too.

Before the tree is checked, small trees with one fault of each kind must be caught (so a checker
that lets faults through fails itself)."""
import os
import re
import sys
import tempfile

import oxtree

INCLUDE_RE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*(?:"([^"]+)"|<([^>]+)>|(\S+))', re.M)
SOURCES = (".c", ".cpp", ".h", ".hpp", ".inc", ".inl", ".rc")
ROOMS_BEGIN = "<!-- rooms: begin -->"
ROOMS_END = "<!-- rooms: end -->"
AFX_LAYERS = ["core", "windows", "frames", "docking", "ole"]
AFX_HIGHER_DIRS = ["toolkit", "app"]
AFX_BEGIN = "<!-- afx layers: begin -->"
AFX_END = "<!-- afx layers: end -->"


def table_rows(path, begin_mark, end_mark):
    """The cells of each row of the table between the marks, or None without the marks."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    begin, end = text.find(begin_mark), text.find(end_mark)
    if begin < 0 or end < begin:
        return None
    return [[c.strip() for c in line.strip().strip("|").split("|")]
            for line in text[begin:end].splitlines() if line.strip().startswith("|")]


def includes(path):
    """(line, name or None, the text after #include) of each include of the file."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    for m in INCLUDE_RE.finditer(text):
        quoted, angled, other = m.groups()
        yield text.count("\n", 0, m.start()) + 1, quoted or angled, other


def is_test(path):
    parts = path.split("/")
    return "tests" in parts or "fuzz" in parts or parts[0] == "bench"


# --- The rooms of the tree ------------------------------------------------------------------------

class Rooms:
    def __init__(self, root, arch_md):
        self.errors = []
        self.holds = {}   # entry (folder with /, or file) -> room
        self.stands = {}  # room -> rooms it stands on
        self.faces = {}   # room -> the entries through which the rooms above reach it
        rows = table_rows(arch_md, ROOMS_BEGIN, ROOMS_END)
        where = os.path.relpath(arch_md, root)
        if rows is None:
            self.errors.append(f"{where}: no table between '{ROOMS_BEGIN}' and '{ROOMS_END}'")
            return
        for cells in rows:
            if len(cells) != 4:
                continue
            name = cells[0].strip("`")
            entries = re.findall(r"`([^`]+)`", cells[1])
            if not entries:
                continue  # the heading and the rule under it
            if name in self.stands:
                self.errors.append(f"{where}: the rooms table names the room {name} twice")
            self.stands[name] = [s.strip().strip("`") for s in cells[2].split(",") if s.strip().strip("`") not in ("", "—", "-")]
            self.faces[name] = re.findall(r"`([^`]+)`", cells[3])
            for entry in entries:
                if not os.path.exists(os.path.join(root, entry)) or entry.endswith("/") != os.path.isdir(os.path.join(root, entry)):
                    self.errors.append(f"{where}: the rooms table names {entry}, which does not exist")
                self.holds[entry] = name
            for face in self.faces[name]:
                if self.room_of(face) != name:
                    self.errors.append(f"{where}: the room {name} is reached through {face}, which it does not hold")
        for name, below in self.stands.items():
            for other in below:
                if other not in self.stands:
                    self.errors.append(f"{where}: the room {name} stands on {other}, which the table does not name")
        self.closure = {name: self._below(name) for name in self.stands}
        for name in self.stands:
            if name in self.closure[name]:
                self.errors.append(f"{where}: the room {name} stands on itself")

    def _below(self, name):
        seen, todo = set(), list(self.stands.get(name, []))
        while todo:
            other = todo.pop()
            if other not in seen:
                seen.add(other)
                todo += self.stands.get(other, [])
        return seen

    def room_of(self, path):
        best = None
        for entry in self.holds:
            if path == entry or (entry.endswith("/") and path.startswith(entry)):
                if best is None or len(entry) > len(best):
                    best = entry
        return self.holds.get(best)


def check_rooms(root, arch_md):
    rooms = Rooms(root, arch_md)
    errors = list(rooms.errors)
    if not rooms.stands:
        return errors
    files = oxtree.tree_files(root, ("",))
    known = set(files)
    by_name = {}
    for f in files:
        by_name.setdefault(f.rsplit("/", 1)[-1], []).append(f)

    def resolve(name, here, own):
        """The file an include names, [the files it could mean], or None (the system's)."""
        for candidate in (os.path.normpath(os.path.join(os.path.dirname(here), name)), os.path.normpath(name)):
            if candidate.replace(os.sep, "/") in known:
                return candidate.replace(os.sep, "/")
        found = [f for f in by_name.get(name.rsplit("/", 1)[-1], []) if f == name or f.endswith("/" + name)]
        if len(found) > 1:
            found = [f for f in found if rooms.room_of(f) == own] or found
        return found[0] if len(found) == 1 else (found or None)

    for path in files:
        if not path.endswith(SOURCES) or is_test(path):
            continue
        own = rooms.room_of(path)
        if own is None:
            errors.append(f"{path} belongs to no room of the rooms table")
            continue
        for line, name, other in includes(os.path.join(root, path)):
            where = f"{path}:{line}: {own}"
            if name is None:
                errors.append(f"{where} includes {other}, which cannot be followed")
                continue
            target = resolve(name, path, own)
            if target is None:
                continue
            if isinstance(target, list):
                errors.append(f"{where} includes {name}, which could be any of {', '.join(target)}")
                continue
            theirs = rooms.room_of(target)
            if is_test(target):
                errors.append(f"{where} includes {target}, a test's file")
            elif theirs is None:
                errors.append(f"{where} includes {target}, which belongs to no room")
            elif theirs == own:
                continue
            elif theirs not in rooms.closure.get(own, ()):
                errors.append(f"{where} includes {target} ({theirs}), which it does not stand on")
            elif rooms.faces[theirs] and not any(target == f or (f.endswith("/") and target.startswith(f)) for f in rooms.faces[theirs]):
                errors.append(f"{where} includes {target}, but reaches {theirs} only through {', '.join(rooms.faces[theirs])}")
    return errors


# --- The layers of the class library --------------------------------------------------------------

def read_afx_table(readme):
    """{header name: layer} from the table, and the errors of the table itself."""
    rows = table_rows(readme, AFX_BEGIN, AFX_END)
    if rows is None:
        return {}, [f"{readme}: no table between '{AFX_BEGIN}' and '{AFX_END}'"]
    errors, table = [], {}
    for cells in rows:
        if len(cells) != 2 or cells[0].strip("`") not in AFX_LAYERS:
            continue
        layer = cells[0].strip("`")
        for name in re.findall(r"[A-Za-z0-9_]+\.h\b", cells[1]):
            if name in table:
                errors.append(f"the table names {name} twice ({table[name]}, {layer})")
            table[name] = layer
    return table, errors


def check_afx(afx_root, repo_root, readme):
    table, errors = read_afx_table(readme)
    include_dir = os.path.join(afx_root, "include")
    public = sorted(f for f in os.listdir(include_dir) if f.endswith(".h"))
    for name in public:
        if name not in table:
            errors.append(f"include/{name} has no layer in the table of {os.path.relpath(readme, repo_root)}")
    for name in sorted(set(table) - set(public)):
        errors.append(f"the table names {name}, which include/ does not have")

    def layer_of(path):
        folder = os.path.dirname(path)
        if folder == include_dir:
            return table.get(os.path.basename(path))
        base = os.path.basename(folder)
        return base if os.path.dirname(folder) == afx_root and base in AFX_LAYERS else None

    higher = set()
    for d in AFX_HIGHER_DIRS:
        for _, _, names in os.walk(os.path.join(repo_root, d)):
            higher.update(f for f in names if f.endswith(".h"))
    search = [include_dir] + [os.path.join(afx_root, d) for d in AFX_LAYERS]

    def resolve(name, here):
        for d in [here] + search:
            path = os.path.normpath(os.path.join(d, name))
            if os.path.isfile(path):
                return path
        return None

    files = [os.path.join(include_dir, f) for f in public]
    for layer in AFX_LAYERS:
        folder = os.path.join(afx_root, layer)
        files += [os.path.join(folder, f) for f in sorted(os.listdir(folder)) if f.endswith((".cpp", ".h"))]
    rank = {layer: i for i, layer in enumerate(AFX_LAYERS)}
    for path in files:
        own = layer_of(path)
        rel = os.path.relpath(path, afx_root)
        if own is None:
            continue  # reported above
        for _, name, other in includes(path):
            if not name:
                errors.append(f"{rel} includes {other}, which cannot be followed")
                continue
            found = resolve(name, os.path.dirname(path))
            if found is None:
                if os.path.basename(name) in higher:
                    errors.append(f"{rel} includes {name}, a header of the program above the library")
                continue  # a header of the system or the compiler
            if not found.startswith(afx_root + os.sep):
                errors.append(f"{rel} includes {name} from outside the library")
                continue
            theirs = layer_of(found)
            if theirs is None:
                if os.path.dirname(found) != os.path.dirname(path):
                    errors.append(f"{rel} includes {os.path.relpath(found, afx_root)}, which belongs to no layer")
                continue
            if rank[theirs] > rank[own]:
                errors.append(f"{rel} ({own}) includes {os.path.relpath(found, afx_root)} ({theirs})")
    return errors


# --- Self-tests ---------------------------------------------------------------------------------

def self_test_rooms():
    """A tree with one fault of each kind among sound includes."""
    table = "\n".join([
        ROOMS_BEGIN,
        "| room | holds | stands on | others include |",
        "|---|---|---|---|",
        "| contracts | `outside/lib/lib.h` | | |",
        "| base | `base/` | contracts | |",
        "| engine | `engine/` | base | `engine/include/` |",
        "| ui | `ui/` | | |",
        "| app/low | `app/low/` | ui, contracts | |",
        "| app/help | `app/help/` | ui | |",
        "| app/data | `app/data/` | app/low, engine | |",
        "| app/top | `app/top/` | app/data, app/help | |",
        "| outside/lib | `outside/lib/` | base | |",
        "| outside/other | `outside/other/` | contracts | |",
        "| gone | `gone/` | nowhere | |",
        "| loop | `loop/` | loop | |",
        ROOMS_END, ""])
    files = {
        "ARCH.md": table,
        ".gitignore": "/build*/\n",
        "loop/Loop.h": "#pragma once\n",
        # sound
        "base/Base.h": "#pragma once\n#include <windows.h>\n#include \"lib.h\"\n",
        "engine/include/api.h": "#pragma once\n#include \"Base.h\"\n",
        "engine/Internal.h": "#pragma once\n",
        "engine/Engine.cpp": "#include \"Internal.h\"\n#include \"api.h\"\n#include \"Expr.h\"\n",
        "engine/Expr.h": "#pragma once\n",
        "ui/Ui.h": "#pragma once\n",
        "app/low/Low.h": "#pragma once\n#include <Ui.h>\n",
        "app/help/Help.h": "#pragma once\n#include \"Ui.h\"\n",
        "app/data/Data.h": "#pragma once\n#include \"Low.h\"\n#include \"api.h\"\n#include \"Ui.h\"\n#include \"lib.h\"\n",
        "app/top/Top.h": "#pragma once\n#include \"Data.h\"\n#include \"Help.h\"\n",
        "app/top/Top.rc": "#include \"Top.h\"\n",
        "app/data/tests/DataTest.cpp": "#include \"Top.h\"\n#include \"TestKit.h\"\n#include \"Internal.h\"\n",
        "bench/Bench.cpp": "#include \"Internal.h\"\n",
        "tests/TestKit.h": "#pragma once\n",
        "outside/lib/lib.h": "#pragma once\n#include <windows.h>\n",
        "outside/lib/libinternal.h": "#pragma once\n",
        "outside/lib/lib.cpp": "#include \"lib.h\"\n#include \"libinternal.h\"\n#include \"Base.h\"\n",
        "outside/other/Expr.h": "#pragma once\n",
        "build/CMakeCache.txt": "", "build/Gen.cpp": "#include \"Top.h\"\n",
        # faults
        "app/data/Up.cpp": "#include \"Data.h\"\n#include \"Top.h\"\n",
        "app/data/Angled.cpp": "#include <Help.h>\n",
        "app/low/Relative.cpp": "#include \"Low.h\"\n#include \"../data/Data.h\"\n",
        "app/data/Face.cpp": "#include \"Internal.h\"\n",
        "base/Reach.cpp": "#include \"libinternal.h\"\n",
        "outside/other/Other.cpp": "#include \"lib.h\"\n#include \"libinternal.h\"\n",
        "app/top/UsesTest.cpp": "#include \"TestKit.h\"\n",
        "stray/Stray.cpp": "#include <windows.h>\n",
        "app/top/Macro.cpp": "#define H \"Top.h\"\n#include H\n",
        "app/data/Amb.cpp": "#include \"Expr.h\"\n",
    }
    expected = ["app/data/Up.cpp:2: app/data includes app/top/Top.h (app/top)",
                "app/data/Angled.cpp:1: app/data includes app/help/Help.h (app/help)",
                "app/low/Relative.cpp:2: app/low includes app/data/Data.h (app/data)",
                "app/data/Face.cpp:1: app/data includes engine/Internal.h, but reaches engine only through engine/include/",
                "base/Reach.cpp:1: base includes outside/lib/libinternal.h (outside/lib)",
                "outside/other/Other.cpp:2: outside/other includes outside/lib/libinternal.h (outside/lib)",
                "app/top/UsesTest.cpp:1: app/top includes tests/TestKit.h, a test's file",
                "stray/Stray.cpp belongs to no room",
                "app/top/Macro.cpp:2: app/top includes H, which cannot be followed",
                "app/data/Amb.cpp:1: app/data includes Expr.h, which could be any of",
                "names gone/, which does not exist", "the room gone stands on nowhere",
                "the room loop stands on itself"]
    with tempfile.TemporaryDirectory() as root:
        oxtree.write_tree(root, files)
        return oxtree.compare(check_rooms(root, os.path.join(root, "ARCH.md")), expected)


def self_test_afx():
    """A class library with one fault of each kind."""
    files = {
        "afx/include/CLow.h": "#pragma once\n#include <windows.h>\n",
        "afx/include/CHigh.h": "#pragma once\n#include \"CLow.h\"\n",
        "afx/include/CUnlisted.h": "#pragma once\n",
        "afx/include/CBadHeader.h": "#pragma once\n#  include   <CHigh.h>\n",
        "afx/core/Fine.cpp": "#include <CLow.h>\n#include \"Private.h\"\n",
        "afx/core/Private.h": "#pragma once\n",
        "afx/core/Angled.cpp": "#include <CHigh.h>\n",
        "afx/core/Relative.cpp": "#include \"../frames/FramePrivate.h\"\n",
        "afx/frames/FramePrivate.h": "#pragma once\n",
        "afx/frames/Fine.cpp": "#include \"../core/Private.h\"\n#include <CHigh.h>\n",
        "afx/core/Toolkit.cpp": "#include <TkThing.h>\n",
        "afx/core/Macro.cpp": "#define HDR <CHigh.h>\n#include HDR\n",
        "toolkit/TkThing.h": "#pragma once\n",
        "ARCH.md": f"{AFX_BEGIN}\n| Layer | Headers |\n|---|---|\n| core | `CLow.h`, `CBadHeader.h` |\n"
                   f"| frames | `CHigh.h`, `CGone.h` |\n{AFX_END}\n",
    }
    expected = ["include/CUnlisted.h has no layer", "names CGone.h", "include/CBadHeader.h (core) includes include/CHigh.h",
                "core/Angled.cpp (core) includes include/CHigh.h", "core/Relative.cpp (core) includes frames/FramePrivate.h",
                "core/Toolkit.cpp includes TkThing.h", "core/Macro.cpp includes HDR"]
    with tempfile.TemporaryDirectory() as root:
        for d in AFX_LAYERS:
            os.makedirs(os.path.join(root, "afx", d), exist_ok=True)
        oxtree.write_tree(root, files)
        return oxtree.compare(check_afx(os.path.join(root, "afx"), root, os.path.join(root, "ARCH.md")), expected)


def check(root):
    errors = check_rooms(root, os.path.join(root, "docs", "ARCHITECTURE.md"))
    return errors + [f"afx: {e}" for e in check_afx(os.path.join(root, "afx"), root, os.path.join(root, "afx", "README.md"))]


if __name__ == "__main__":
    sys.exit(oxtree.run([("rooms", self_test_rooms), ("afx layers", self_test_afx)], check, "layer violations"))
