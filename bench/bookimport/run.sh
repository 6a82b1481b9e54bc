#!/usr/bin/env bash
# Bibliographic upload and holdings check benchmark on a private MariaDB of its own: a 10,000-row
# KORMARC sheet loaded and saved into BOOKDATA by the window beside LOAD DATA of the same rows, and
# 5,000 ISBNs checked against 200,000 INFO_BOOK rows.
#   [RUNS=3] bench/bookimport/run.sh [ROWS] [HELD_ROWS] [ISBNS]   (the save and LOAD DATA take RUNS turns each)
set -euo pipefail
source "$(dirname "$0")/../private_db.sh" bench
[ -x "$build/bench/bookimport_bench" ] || FOLIOARK_BUILD_DIR=$build "$root/scripts/build.sh"
mkdir -p "$tmp/work"
printf '%s CPUs, load average %s\n' "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"
echo "command: RUNS=${RUNS:-3} $0 $*"
"$build/bench/bookimport_bench" "$sock" bench "$tmp/work" "$@"
