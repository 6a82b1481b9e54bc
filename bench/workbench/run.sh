#!/usr/bin/env bash
# MARC download work bench benchmark, on a private MariaDB (bench/private_db.sh):
#   1. a record grid of 50,000 rows: the rows made from their records and given to the grid (goal: under 1 s);
#   2. MARCTEXT of 100,000 rows: the detail search, and 5,000 ISBNs through the ISBN list search;
#   3. MARCTEXT of 1,000,000 rows: the same (goal: median under 0.2 ms per ISBN; the window searches 100
#      ISBNs per statement, so an ISBN's time is its statement's time divided by 100).
#   bench/workbench/run.sh [ROWS]      (ROWS: the large table, 1000000 by default)
# Each step prints its command and its user, sys and wall time; the load average is printed at the start
# and at the end, since the figures mean little on a busy machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FOLIOARK_BUILD_DIR:-$root/build}
rows=${1:-1000000}
bin=$build/bench/workbench_bench
FOLIOARK_BUILD_DIR=$build "$root/scripts/build.sh" Release workbench_bench >/dev/null

source "$root/bench/private_db.sh" bench
export QT_QPA_PLATFORM=offscreen
TIMEFORMAT='  time: user %U s, sys %S s, wall %R s'
step() {
  echo "\$ ${*/#$build\//build/}"
  time "$@"
  echo
}
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)"
echo
step "$bin" grid
step "$bin" load 100000
step "$bin" detail
step "$bin" isbn
step "$bin" load "$rows"
step "$bin" detail
step "$bin" isbn
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
