#!/usr/bin/python3
"""Fifty stations (OX_CROWD_STATIONS sets another count; bench_stations goes to a hundred and
more) append to one shared table at once and none of their appends is lost: as many
engine_write_probe serve processes on the table of AppendKillTest (NAME C 20, NOTE M, two
indexes), every other one waiting for the engine's locks at the pace of stations of earlier builds
(a retry every 100 ms from the start) beside the quick retries of this build, on the same byte
ranges. Each station is asked for a whole row (db_blank, NAME, the NOTE memo, db_insert) in three
rounds, all stations' requests of a round sent before any answer is read, so that they meet at
the header, memo and index locks. Every station answers every request; then python3-dbfread and
Perl's XBase::Index read the files (the oracle of AppendKillTest): every row whole and in both
indexes once under its key, and every append a station was told was done is there."""
import os
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

import oxtest
from oxtest import check
from AppendKillTest import make_base, note_of, oracle, station as table_station

STATIONS = int(os.environ.get("OX_CROWD_STATIONS", "50"))
ROUNDS = 3


def main():
    with tempfile.TemporaryDirectory() as root:
        folder = os.path.join(root, "crowd")
        os.makedirs(folder)
        make_base(folder)
        stations = []
        try:
            def start(n):
                writer = table_station(folder)
                writer.require("pace %s" % ("old" if n % 2 else "new"))
                return writer

            # The stations start side by side: a hundred Wine processes one after the other take long.
            with ThreadPoolExecutor(max_workers=STATIONS) as pool:
                futures = [pool.submit(start, n) for n in range(STATIONS)]
                for future in futures:
                    try:
                        stations.append(future.result())
                    except BaseException as error:
                        oxtest.fail("a station did not start: %r" % (error,))
            oxtest.require("stations started", STATIONS, len(stations))
            done = []
            refused = []
            for r in range(ROUNDS):
                names = ["c%03dr%d" % (n, r) for n in range(STATIONS)]
                for station, name in zip(stations, names):
                    station.send("appendnote %s %s" % (name, note_of(name)))
                for n, (station, name) in enumerate(zip(stations, names)):
                    answer = station.answer().split()
                    if not answer:
                        oxtest.fail("station %d gave no answer in round %d" % (n, r))
                    elif answer[0] not in ("0", "-1"):
                        done.append(name)
                    else:
                        refused.append((name, answer))
            check("every append acknowledged (a refusal would name its error)", [], refused)
        finally:
            for station in stations:
                station.close()
        names = oracle("%d stations, %d rounds" % (STATIONS, ROUNDS), folder, None, done)
        check("rows of the crowd", len(done), len([n for n in names if n.startswith("c")]))
        print("%d stations (half at the earlier pace), %d appends acknowledged, %d refused" %
              (STATIONS, len(done), len(refused)))
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
