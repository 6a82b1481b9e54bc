#!/usr/bin/env bash
# The work bench's batch tools over 25,000, 50,000 and 100,000 ticked rows (or the counts given): every
# operation of the batch forms, the author marks and the registration numbers through their buttons, on a
# private MariaDB (bench/private_db.sh) for the author-mark tables. The time per record stays flat when
# the pass is linear.
#   bench/workbench_batch/run.sh [N ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FOLIOARK_BUILD_DIR:-$root/build}
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(25000 50000 100000)
bin=$build/bench/workbench_batch_bench
FOLIOARK_BUILD_DIR=$build "$root/scripts/build.sh" Release workbench_batch_bench

source "$root/bench/private_db.sh" bench
export QT_QPA_PLATFORM=offscreen
TIMEFORMAT='time: user %U s, sys %S s, wall %R s'
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)"
echo "\$ ${bin/#$build\//build/} ${counts[*]}"
time "$bin" "${counts[@]}"
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
