#!/usr/bin/env bash
# Filter and search benchmark of the listing grid, beside the grid benchmark (bench/grid): 100,000 order
# lines of 35 columns; each choice in a supplier column's filter drop-down and each key typed into the
# search bar under the rows, with the repaint that follows, then the whole run's wall, user and system
# time.
#   bench/grid_find/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FOLIOARK_BUILD_DIR:-$root/build}
[ -x "$build/bin/bench_grid_find" ] || FOLIOARK_BUILD_DIR=$build "$root/scripts/build.sh" Release bench_grid_find
printf '%s CPUs, load average %s\n' "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"
echo "command: $build/bin/bench_grid_find"
/usr/bin/time -f 'whole run: %e s wall, %U s user, %S s system, %M kB peak' "$build/bin/bench_grid_find"
