#!/usr/bin/env python3
"""Checks that the paths the tree's documents name exist.

Every Markdown file of the tree is read (not the build trees, the folders .gitignore keeps out of
it and hidden folders other than .ci). A back-quoted text outside fenced code blocks is a path when
its first word holds a slash and begins with a top folder of the tree (`engine/Locks.h`,
`app/data/`), or with a folder beside the document (`frames/CTkDockBar.cpp` in toolkit/README.md);
only that first word counts (`tools/test.sh -R engine`), a line number after a colon is dropped.
Such a path must exist, from the top of the tree or from the document's folder:
- ending in a slash, as a folder;
- otherwise as a file or folder, or, when its last part has no extension, as the name of a class
  or file pair: `app/data/dates/CHolidays` stands for `CHolidays.h`/`.cpp` there. A member after
  "::" names the class before it (`app/data/records/CTerminTable::SeekUserPart`).
A glob (* ? [...]) must match a file or folder (`app/shell/reports/ReportEngine.*`).
Placeholders are not paths to check: texts with { } < > $ % or an ellipsis are passed over
(`build/shots/<area>/`). Each path that does not exist is printed as <file>:<line>: `<path>` does not exist.
Before the tree is read, a small tree with a fault of each kind must be caught (a checker that
lets faults through fails itself)."""
import glob
import os
import re
import sys
import tempfile

import oxtree

SKIP_CHARS = set("{}<>$%…")
GLOB_CHARS = set("*?[")
FENCE_RE = re.compile(r"^ {0,3}(```|~~~)")
# A code span: a run of backticks, text without a blank line, the same run again.
SPAN_RE = re.compile(r"(?<!`)(`+)(?!`)(.+?)(?<!`)\1(?!`)", re.S)


def spans(text):
    """(line number, text) of each code span outside fenced blocks."""
    lines = text.split("\n")
    fenced = False
    for i, line in enumerate(lines):
        if FENCE_RE.match(line):
            fenced = not fenced
            lines[i] = ""
        elif fenced:
            lines[i] = ""
    # Paragraphs apart: a code span never crosses a blank line.
    start = 0
    while start < len(lines):
        end = start
        while end < len(lines) and lines[end].strip():
            end += 1
        block = "\n".join(lines[start:end])
        for m in SPAN_RE.finditer(block):
            yield start + 1 + block.count("\n", 0, m.start(2)), m.group(2).strip()
        start = end + 1


def path_word(span, top, beside):
    """The path a span names, or None (top: the tree's top folders; beside: the folders beside
    the document)."""
    words = span.split()
    if not words:
        return None
    word = re.sub(r":\d+$", "", words[0].rstrip(",;"))
    if "/" not in word or any(c in SKIP_CHARS for c in word) or "..." in word.replace("../", ""):
        return None
    first = word.split("/")[0]
    if first in top or first in beside:
        return word
    return None


def exists(base, word):
    path = os.path.normpath(os.path.join(base, word.split("::")[0]))
    if any(c in GLOB_CHARS for c in word):
        matches = glob.glob(path)
        return any(os.path.isdir(m) for m in matches) if word.endswith("/") else bool(matches)
    if word.endswith("/"):
        return os.path.isdir(path)
    if os.path.exists(path):
        return True
    folder, name = os.path.split(path)
    return "." not in name and os.path.isdir(folder) and any(f.startswith(name + ".") for f in os.listdir(folder))


def check(root):
    top = oxtree.top_folders(root)
    errors = []
    for name in oxtree.tree_files(root, (".md",), top):
        md = os.path.join(root, name)
        doc_dir = os.path.dirname(md)
        beside = top if doc_dir == root else [d for d in os.listdir(doc_dir) if not d.startswith(".")
                                             and os.path.isdir(os.path.join(doc_dir, d))]
        with open(md, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for line, span in spans(text):
            word = path_word(span, top, beside)
            if word is not None and not (exists(root, word) or exists(doc_dir, word)):
                errors.append(f"{name}:{line}: `{word}` does not exist")
    return errors


def self_test():
    """A tree with one fault of each kind; answers the faults the checker missed and the sound
    paths it reported."""
    with tempfile.TemporaryDirectory() as root:
        files = {
            ".gitignore": "/build*/\n/data/\n",
            "engine/Locks.h": "", "engine/Locks.cpp": "", "app/data/dates/CHolidays.h": "",
            "app/data/dates/CHolidays.cpp": "", "toolkit/frames/CTkDockBar.cpp": "", "tools/x.sh": "",
            "build/CMakeCache.txt": "", "build/stale.md": "`engine/Gone.h`\n",
            "data/notes.md": "`engine/Gone.h`\n", ".hidden/notes.md": "`engine/Gone.h`\n",
            "README.md": "Sound: `engine/Locks.h`, `engine/`, `engine/Locks.h:12`, `app/data/dates/CHolidays`,\n"
                         "`app/data/dates/CHolidays::IsHoliday`, ``tools/x.sh -R `a` ``, `bash tools/y.sh`,\n"
                         "`build/shots/<area>/`, `engine/{a,b}.cpp`, `app/data/…`, `data/table.dbf`, `../x/`.\n"
                         "\n"
                         "```\n`engine/InFence.h`\n```\n"
                         "Faults: `engine/Lock.h` (wrong name), `app/data/CHolidays` (moved class),\n"
                         "`engine/Locks.h/` (a file as folder), `app/data/dates/CHoliday` (no such\n"
                         "class), `toolkit/frames/CTkDockBar.cpp:7` (sound), `engine/gone/`, `tools/y.sh --x`.\n"
                         "Globs: `engine/Locks.*` and `app/*/dates/` (sound), `engine/Gone.*` (matches nothing).\n",
            "toolkit/README.md": "Sound: `frames/CTkDockBar.cpp`, `toolkit/frames/`, a span over\n"
                                 "two lines: `frames/\nCTkDockBar.cpp`.\nFault: `frames/CTkDockBars.cpp`.\n",
        }
        expected = ["README.md:8: `engine/Lock.h`", "README.md:8: `app/data/CHolidays`",
                    "README.md:9: `engine/Locks.h/`", "README.md:9: `app/data/dates/CHoliday`",
                    "README.md:10: `engine/gone/`", "README.md:10: `tools/y.sh`", "README.md:11: `engine/Gone.*`",
                    "toolkit/README.md:4: `frames/CTkDockBars.cpp`"]
        oxtree.write_tree(root, files)
        return oxtree.compare(check(root), expected)


if __name__ == "__main__":
    sys.exit(oxtree.run([("paths", self_test)], check, "paths that do not exist"))
