"""Stations on one shared table for the drivers of the engine's kill tests, and the readers that
judge what they leave: engine_write_probe serve driven a step a line (WriteCommands.h), Perl's
XBase::Index walking an NTX file, and a reader of the NTX layout of this driver's own."""
import struct
import subprocess

import oxtest
from oxtest import winpath


class Station:
    """engine_write_probe serve on a shared table: one step a line, answered "<result> <error>"
    (verify adds its payload). table: the table to open; indexes: (slot, path) pairs opened in turn."""

    def __init__(self, table=None, indexes=()):
        self.process = subprocess.Popen(oxtest.command("engine_write_probe", "serve"), stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        if table:
            self.require("use " + winpath(table))
        for slot, path in indexes:
            self.require("index %d %s" % (slot, winpath(path)))

    def send(self, line):
        self.process.stdin.write((line + "\n").encode("cp850"))
        self.process.stdin.flush()

    def answer(self):
        return self.process.stdout.readline().decode("cp850").strip()

    def run(self, line):
        self.send(line)
        return self.answer()

    def require(self, line):
        answer = self.run(line)
        oxtest.require(line, "a result above 0", answer if not answer.split() or answer.split()[0] in ("0", "-1") else
                       "a result above 0")
        return answer

    def died(self):
        """Waits for the station's end (it killed itself): its exit code."""
        try:
            self.process.stdin.close()
        except OSError:
            pass
        return self.process.wait(timeout=oxtest.scaled(60))

    def close(self):
        if self.process.poll() is None:
            try:
                self.send("close")
                self.send("quit")
                self.process.stdin.close()
            except OSError:
                pass
            try:
                self.process.wait(timeout=oxtest.scaled(60))
            except subprocess.TimeoutExpired:
                self.process.kill()


PERL_WALK = r"""
use XBase::Index;
my $index = new XBase::Index $ARGV[0], type => "C" or die XBase::Index->errstr;
$index->prepare_select;
while (my ($key, $recno) = $index->fetch) { print unpack("H*", $key), " $recno\n"; }
"""


def walk(path):
    """Perl's XBase::Index walks a character index from its first key: (key, record number) in
    the order met; None when it cannot read the file."""
    run = subprocess.run(["perl", "-e", PERL_WALK, path], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         timeout=oxtest.scaled(120))
    if run.returncode != 0:
        return None
    entries = []
    for line in run.stdout.decode("latin-1").splitlines():
        key, recno = line.split()
        entries.append((bytes.fromhex(key).decode("cp850"), int(recno)))
    return entries


class Ntx:
    """An NTX file as its layout says (header page, pages of 1,024 bytes), read whole."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        (self.signature, self.counter, self.root, self.free, self.item_size, self.key_size, _, self.max_keys,
         self.half) = struct.unpack_from("<HHIIHHHHH", self.data, 0)
        self.ticket = struct.unpack_from("<H", self.data, 297)[0]

    def items(self, offset):
        """The page's keys as (child, record number, key), then its right-hand item's child."""
        count = struct.unpack_from("<H", self.data, offset)[0]
        if count > self.max_keys:
            raise ValueError("page %d holds %d keys" % (offset, count))
        keys = []
        for i in range(count + 1):
            at = offset + struct.unpack_from("<H", self.data, offset + 2 + 2 * i)[0]
            child, recno = struct.unpack_from("<II", self.data, at)
            keys.append((child, recno, self.data[at + 8:at + 8 + self.key_size]))
        return keys[:-1], keys[-1][0]

    def depth(self, offset=None):
        """Levels from the root down its leftmost path."""
        offset = self.root if offset is None else offset
        levels = 0
        while offset:
            levels += 1
            keys, right = self.items(offset)
            offset = keys[0][0] if keys else right
        return levels
