#!/usr/bin/env bash
# Installs what is missing, builds, starts a fresh private MariaDB (and the fixture servers) on
# loopback, runs every test program, and stops what it started, also on failure.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
scripts/deps.sh
export FOLIOARK_BUILD_DIR=${FOLIOARK_BUILD_DIR:-$root/build}
# The programs and the test programs; the benchmarks are their own scripts' to build (CI compiles them
# for their errors).
scripts/build.sh Release folioark_tests

tmp=$(mktemp -d /tmp/folioark-test.XXXXXX)
export FOLIOARK_DB_DIR=$tmp/db
cleanup() {
  FOLIOARK_DB_DIR=$tmp/db "$root/scripts/db.sh" stop || true
  rm -rf "$tmp"
}
trap cleanup EXIT INT TERM
scripts/db.sh start >/dev/null
export FOLIOARK_TEST_DB_SOCKET=$tmp/db/mysqld.sock
export FOLIOARK_TEST_TMP=$tmp
# Whatever a test writes to the temporary folder stays in this run's own.
mkdir -p "$tmp/tmp"
export TMPDIR=$tmp/tmp
export QT_QPA_PLATFORM=offscreen

cd "$FOLIOARK_BUILD_DIR"
# A selection (-R, -L, ...) that matches no test fails: a run that ran nothing tells nothing.
ctest --output-on-failure --no-tests=error -j"${FOLIOARK_JOBS:-$(nproc)}" "$@"
