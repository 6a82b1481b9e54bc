#!/usr/bin/env bash
# Stock upload benchmark: the stock window's upload of ROWS sheet rows (default 20,000) against a plain
# LOAD DATA of the same rows into the same table, RUNS turns each (default 3), on a private MariaDB that
# this script starts and stops, as ./test.sh does.
#   bench/stock_upload/run.sh            ROWS=50000 RUNS=5 bench/stock_upload/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FOLIOARK_BUILD_DIR:-$root/build}
[ -x "$build/bench/bench_stock_upload" ] || FOLIOARK_BUILD_DIR=$build "$root/scripts/build.sh" Release

tmp=$(mktemp -d /tmp/folioark-bench.XXXXXX)
export FOLIOARK_DB_DIR=$tmp/db
cleanup() {
  "$root/scripts/db.sh" stop || true
  rm -rf "$tmp"
}
trap cleanup EXIT INT TERM
"$root/scripts/db.sh" start >/dev/null
db=folioark_bench
sock=$tmp/db/mysqld.sock
# A throw-away account for this run; its password reaches the program through a settings file only
# this user can read, never the command line.
password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
mariadb --socket="$sock" -uroot <<SQL
create database $db character set utf8mb4;
create user '$db'@'localhost' identified by '$password';
grant all on \`$db\`.* to '$db'@'localhost';
SQL
mariadb --socket="$sock" -uroot "$db" <"$root/db/schema/02_stock.sql"
export FOLIOARK_CONFIG=$tmp/bench.ini
(umask 077 && printf '[database]\nsocket=%s\nname=%s\nuser=%s\npassword=%s\n' "$sock" "$db" "$db" "$password" >"$FOLIOARK_CONFIG")

printf '%s CPUs, load average %s\n' "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/bench_stock_upload" --server-pid "$(cat "$tmp/db/mysqld.pid")" --rows "${ROWS:-20000}" \
  --runs "${RUNS:-3}"
