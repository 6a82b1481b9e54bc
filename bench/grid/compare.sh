#!/usr/bin/env bash
# The listing grid's benchmark side by side with an earlier commit's: both built in Release, then run in
# turns (RUNS, default 3) on the same machine, each run's wall, user and system time and peak memory shown.
#   bench/grid/compare.sh BEFORE_COMMIT
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
before=${1:?usage: bench/grid/compare.sh BEFORE_COMMIT}
runs=${RUNS:-3}
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
work=$(mktemp -d /tmp/folioark-gridcompare.XXXXXX)
trap 'rm -rf "$work"' EXIT
git clone -q "$root" "$work/before"
git -C "$work/before" checkout -q "$(git -C "$root" rev-parse "$before")"
FOLIOARK_BUILD_DIR=$work/before/build "$work/before/scripts/build.sh" Release bench_grid >/dev/null
FOLIOARK_BUILD_DIR=${FOLIOARK_BUILD_DIR:-$root/build} "$root/scripts/build.sh" Release bench_grid >/dev/null
now=${FOLIOARK_BUILD_DIR:-$root/build}/bin/bench_grid
printf '%s CPUs, load average %s\n' "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"
echo "command: $0 $before"
for ((i = 1; i <= runs; ++i)); do
  for which in before now; do
    bin=$([ "$which" = before ] && echo "$work/before/build/bin/bench_grid" || echo "$now")
    echo "== $which ($([ "$which" = before ] && git -C "$root" rev-parse --short "$before" || git -C "$root" rev-parse --short HEAD)), run $i"
    QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} /usr/bin/time -f "run: %e s wall, %U s user, %S s sys, peak %M kB" \
      "$bin" 2>&1 | grep -E '^(fill|export|run:)'
  done
done
