#!/usr/bin/env bash
# Bibliographic upload and holdings check benchmark on a private MariaDB of its own: a 10,000-row
# KORMARC sheet loaded and saved into BOOKDATA by the window beside LOAD DATA of the same rows, and
# 5,000 ISBNs checked against 200,000 INFO_BOOK rows.
#   bench/bookimport/run.sh [ROWS] [HELD_ROWS] [ISBNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FOLIOARK_BUILD_DIR:-$root/build}
[ -x "$build/bench/bookimport_bench" ] || FOLIOARK_BUILD_DIR=$build "$root/scripts/build.sh"

tmp=$(mktemp -d /tmp/folioark-bench.XXXXXX)
export FOLIOARK_DB_DIR=$tmp/db
cleanup() {
  "$root/scripts/db.sh" stop >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap cleanup EXIT INT TERM
"$root/scripts/db.sh" start >/dev/null
sock=$tmp/db/mysqld.sock
mariadb --socket="$sock" -uroot -e "create database bench character set utf8mb4; set global local_infile = 1;"
for f in "$root"/db/schema/*.sql; do mariadb --socket="$sock" -uroot bench <"$f"; done
# The program connects with an account of its own; a throwaway password, handed over in the environment.
FOLIOARK_BENCH_DB_PASSWORD=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
export FOLIOARK_BENCH_DB_PASSWORD
echo "$FOLIOARK_BENCH_DB_PASSWORD" | FOLIOARK_DB_NAME=bench "$root/scripts/db.sh" grant
mkdir -p "$tmp/work"
"$build/bench/bookimport_bench" "$sock" bench "$tmp/work" "$@"
