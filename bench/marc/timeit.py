#!/usr/bin/python3
"""Runs a command (its output to /dev/null) and prints its wall, user and system time in seconds and its
peak resident memory in KB.

The peak comes from GNU time: a process started from Python carries Python's own peak into its figure."""
import os
import subprocess
import sys
import tempfile
import time

with tempfile.NamedTemporaryFile(mode="r") as peak:
    t = time.perf_counter()
    p = subprocess.Popen(["/usr/bin/time", "-q", "-f", "%M", "-o", peak.name] + sys.argv[1:],
                         stdout=subprocess.DEVNULL)
    _, status, ru = os.wait4(p.pid, 0)  # also counts the command, which GNU time waited for
    secs = time.perf_counter() - t
    rc = os.waitstatus_to_exitcode(status)
    if rc != 0:
        sys.exit("failed (%d): %s" % (rc, " ".join(sys.argv[1:])))
    kb = int(peak.read().split()[-1])
print("%.4f %.4f %.4f %d" % (secs, ru.ru_utime, ru.ru_stime, kb))
