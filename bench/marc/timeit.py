#!/usr/bin/python3
"""Runs a command (its output to /dev/null) and prints its wall time in seconds and peak memory in KB."""
import resource
import subprocess
import sys
import time

t = time.perf_counter()
rc = subprocess.call(sys.argv[1:], stdout=subprocess.DEVNULL)
secs = time.perf_counter() - t
if rc != 0:
    sys.exit("failed (%d): %s" % (rc, " ".join(sys.argv[1:])))
print("%.4f %d" % (secs, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss))
