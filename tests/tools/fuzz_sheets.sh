#!/usr/bin/env bash
# Fuzzes the workbook readers with libFuzzer and AddressSanitizer, seeded with the committed
# workbooks. Usage: tests/tools/fuzz_sheets.sh [seconds, default 60] [more libFuzzer options]
# (CI may run a short smoke: tests/tools/fuzz_sheets.sh 20).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
shift || true
out=${FOLIOARK_FUZZ_DIR:-$root/build-fuzz}
mkdir -p "$out/corpus"
cp -n "$root"/tests/fixtures/sheets/*.xls* "$out/corpus/" 2>/dev/null || true

flags=(-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$root/src/platform" $(pkg-config --cflags Qt6Core libzip freexl))
libs=($(pkg-config --libs Qt6Core libzip freexl))
clang++ "${flags[@]}" -o "$out/fuzz_sheets" \
  "$root/tests/tools/fuzz_sheets.cpp" "$root/src/platform/SheetReader.cpp" \
  "$root/src/platform/SheetFormat.cpp" "$root/src/platform/AppError.cpp" "${libs[@]}"
cd "$out"
# The .xls reader library is not ours: leaks and faults inside it are reported by name.
ASAN_OPTIONS=detect_leaks=0 ./fuzz_sheets -max_total_time="$seconds" -max_len=65536 -timeout=10 "$@" corpus
