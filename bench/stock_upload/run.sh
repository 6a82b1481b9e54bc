#!/usr/bin/env bash
# Stock upload benchmark: the stock window's upload of ROWS sheet rows (default 20,000) against a plain
# LOAD DATA of the same rows into the same table, RUNS turns each (default 3), on a private MariaDB that
# this script starts and stops, as ./test.sh does.
#   bench/stock_upload/run.sh            ROWS=50000 RUNS=5 bench/stock_upload/run.sh
set -euo pipefail
source "$(dirname "$0")/../private_db.sh" folioark_bench
[ -x "$build/bench/bench_stock_upload" ] || FOLIOARK_BUILD_DIR=$build "$root/scripts/build.sh" Release

printf '%s CPUs, load average %s\n' "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"
echo "command: ROWS=${ROWS:-20000} RUNS=${RUNS:-3} $0"
"$build/bench/bench_stock_upload" --rows "${ROWS:-20000}" --runs "${RUNS:-3}"
