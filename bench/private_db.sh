# Sourced by the benchmarks that need a database: starts a private MariaDB in a temporary folder (as
# ./test.sh does), loads the schema into the database $1, and gives it an account of its own with a
# throw-away password, handed over in the environment (FOLIOARK_BENCH_DB_PASSWORD) and in a settings
# file only this user can read (FOLIOARK_CONFIG), never on a command line. Sets root, build, tmp and
# sock, and exports the server's process (FOLIOARK_BENCH_SERVER_PID) for the benchmarks that report its
# CPU time; the server stops and the folder goes when the script exits.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${FOLIOARK_BUILD_DIR:-$root/build}
tmp=$(mktemp -d /tmp/folioark-bench.XXXXXX)
export FOLIOARK_DB_DIR=$tmp/db
bench_db_cleanup() {
  "$root/scripts/db.sh" stop >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap bench_db_cleanup EXIT INT TERM
# The server keeps its temporary files in its own folder too, where nothing else clears them.
TMPDIR=$tmp "$root/scripts/db.sh" start >/dev/null
sock=$tmp/db/mysqld.sock
FOLIOARK_BENCH_SERVER_PID=$(cat "$tmp/db/mysqld.pid")
export FOLIOARK_BENCH_SERVER_PID
mariadb --socket="$sock" -uroot -e "create database $1 character set utf8mb4 collate utf8mb4_general_ci; set global local_infile = 1;"
for f in "$root"/db/schema/*.sql; do mariadb --socket="$sock" -uroot "$1" <"$f"; done
FOLIOARK_BENCH_DB_PASSWORD=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
export FOLIOARK_BENCH_DB_PASSWORD
echo "$FOLIOARK_BENCH_DB_PASSWORD" | FOLIOARK_DB_NAME=$1 "$root/scripts/db.sh" grant
export FOLIOARK_CONFIG=$tmp/bench.ini
(umask 077 && printf '[database]\nsocket=%s\nname=%s\nuser=%s\npassword=%s\n' "$sock" "$1" "$1" \
  "$FOLIOARK_BENCH_DB_PASSWORD" >"$FOLIOARK_CONFIG")
