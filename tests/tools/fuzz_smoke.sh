#!/usr/bin/env bash
# A short run of each fuzzer on its seeds, so that the fuzz targets keep building and starting: the
# ctest entry "fuzz_smoke" of ./test.sh runs it, and fails naming clang or libFuzzer's runtime where one is
# missing (it installs nothing itself).
#   tests/tools/fuzz_smoke.sh [WORK FOLDER]     (default build/fuzz)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-$root/build/fuzz}
export FUZZ_NO_INSTALL=1
FUZZ_DIR=$work/marc "$root/tests/tools/fuzz_marc.sh" 5 >"$work-marc.log" 2>&1 || { status=$?; tail -40 "$work-marc.log"; exit $status; }
FOLIOARK_FUZZ_DIR=$work/sheets "$root/tests/tools/fuzz_sheets.sh" 8 >"$work-sheets.log" 2>&1 ||
  { status=$?; tail -40 "$work-sheets.log"; exit $status; }
grep -h '^Done ' "$work-marc.log" "$work-sheets.log"
