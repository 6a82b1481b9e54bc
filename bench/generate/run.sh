#!/usr/bin/env bash
# Batch conversion benchmark on a private MariaDB of its own: 100,000 BOOKDATA rows converted into
# MARCTEXT by the conversion window's own run, beside LOAD DATA of the same records (RUNS turns each,
# default 3; the least and the median of the turns' ratios), first under the upkeep of the work bench's
# search tables (the table's triggers), then on the plain table.
#   [RUNS=3] bench/generate/run.sh [ROWS]
set -euo pipefail
source "$(dirname "$0")/../private_db.sh" bench
FOLIOARK_BUILD_DIR=$build "$root/scripts/build.sh" Release generate_bench >/dev/null
mkdir -p "$tmp/work"
printf '%s CPUs, load average %s\n' "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"
echo "command: RUNS=${RUNS:-3} bench/generate/run.sh $*"
"$build/bench/generate_bench" "$sock" bench "$tmp/work" "$@"
