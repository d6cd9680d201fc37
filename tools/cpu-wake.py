#!/usr/bin/python3
"""What waking a thread costs on this machine: between two CPUs and on one CPU.

    python3 tools/cpu-wake.py            the figures
    python3 tools/cpu-wake.py --choose   the figures, then a last line with the CPUs to run a Wine
                                         session on: one CPU (its number) or "all"

Every Wine server request is a round trip of two wake-ups: the program wakes the wineserver and
waits, the server answers and wakes the program. Two threads that hand an event (a byte through a
pipe) back and forth make the same round trips: 300 of them with the threads on two different
CPUs and 300 with both on one CPU, after 20 to warm up; the medians are printed in µs. Where idle
CPUs halt at once (virtual machines that do not poll before they halt), a round trip between two
CPUs costs many times one on a single CPU, and a Wine session then runs quicker on one CPU
(tools/run.sh, "Running OX" in README.md): the choice is one CPU when the round trip between two
CPUs costs more than three times the one on one CPU, and every CPU otherwise (or when this process
may use only one).
"""
import os
import statistics
import sys
import threading
import time

ROUNDS = 300
WARM_UP = 20
RATIO = 3.0


def round_trip_us(cpu_a, cpu_b):
    """Median µs of an event handed from a thread on cpu_a to one on cpu_b and back."""
    there_r, there_w = os.pipe()
    back_r, back_w = os.pipe()

    def echo():
        os.sched_setaffinity(0, {cpu_b})
        for _ in range(ROUNDS + WARM_UP):
            os.read(there_r, 1)
            os.write(back_w, b"x")

    mask = os.sched_getaffinity(0)
    thread = threading.Thread(target=echo)
    thread.start()
    times = []
    try:
        os.sched_setaffinity(0, {cpu_a})
        for _ in range(ROUNDS + WARM_UP):
            start = time.perf_counter()
            os.write(there_w, b"x")
            os.read(back_r, 1)
            times.append(time.perf_counter() - start)
    finally:
        thread.join()
        os.sched_setaffinity(0, mask)
        for fd in (there_r, there_w, back_r, back_w):
            os.close(fd)
    return statistics.median(times[WARM_UP:]) * 1e6


def main():
    cpus = sorted(os.sched_getaffinity(0))
    choose = "--choose" in sys.argv[1:]
    if len(cpus) < 2:
        print("event round trips: this process may use CPU %d only" % cpus[0])
        if choose:
            print("all")
        return 0
    across = round_trip_us(cpus[0], cpus[1])
    alone = round_trip_us(cpus[0], cpus[0])
    print("event round trips (medians of %d): between CPU %d and CPU %d %.0f µs, on CPU %d alone %.0f µs (%.1f x)"
          % (ROUNDS, cpus[0], cpus[1], across, cpus[0], alone, across / alone))
    if choose:
        print(cpus[0] if across > RATIO * alone else "all")
    return 0


if __name__ == "__main__":
    sys.exit(main())
