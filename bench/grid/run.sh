#!/usr/bin/env bash
# Listing grid benchmark: fill, number, tick, sort, scroll and export 100,000 rows of 30 columns and read
# the export back, each step's time and the resident memory after it, then the whole run's wall, user
# and system time and peak memory.
#   bench/grid/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FOLIOARK_BUILD_DIR:-$root/build}
[ -x "$build/bin/bench_grid" ] || FOLIOARK_BUILD_DIR=$build "$root/scripts/build.sh" Release bench_grid
printf '%s CPUs, load average %s\n' "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bin/bench_grid"
