#!/usr/bin/env bash
# Fuzzes the workbook readers with libFuzzer and AddressSanitizer, seeded with the committed
# workbooks and the ones built to break the readers: a fifth of the time the fast XML reader alone
# against expat, the rest the readers.
# Usage: tests/tools/fuzz_sheets.sh [seconds, default 60] [more libFuzzer options]
# (CI may run a short smoke: tests/tools/fuzz_sheets.sh 20). FOLIOARK_FUZZ_DIR sets the work folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
shift || true
out=${FOLIOARK_FUZZ_DIR:-$root/build-fuzz}

# shellcheck source=tests/tools/fuzz_clang.sh
source "$root/tests/tools/fuzz_clang.sh"

mkdir -p "$out/corpus"
cp -n "$root"/tests/fixtures/sheets/*.xls* "$root"/tests/fixtures/stock/*.xlsx "$out/corpus/" 2>/dev/null || true
# A worksheet's XML by itself (the target wraps it into a workbook), with every kind of cell.
cat > "$out/corpus/sheet.xml" <<'XML'
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="2"><c r="A2" t="s"><v>1</v></c><c t="inlineStr"><is><t>인라인_x0009_</t></is></c><c t="str"><f>A1</f><v>f</v></c>
<c r="D2" t="b"><v>1</v></c><c r="E2" t="e"><v>#N/A</v></c><c r="F2" t="d"><v>2024-03-05T07:08:09</v></c></row>
<row><c s="1"><v>45356.5</v></c><c s="2"><v>1E+20</v></c><c><v>9788912345678</v></c><c s="1"/></row>
<row r="9"><c r="C9"><v>-0</v></c><c r="B9"><v>2</v></c><c r="C9"><v>3</v></c></row>
</sheetData></worksheet>
XML

flags="-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I$root/src -I$root/tests $(pkg-config --cflags Qt6Widgets libzip expat zlib)"
fuzz_build "$out/fuzz_sheets" "$flags" "$(pkg-config --libs Qt6Widgets libzip expat zlib)" \
  "$root/tests/tools/fuzz_sheets.cpp" "$root/tests/support/HostileSheets.cpp" \
  "$root/src/platform/SheetReader.cpp" "$root/src/platform/SheetXlsx.cpp" "$root/src/platform/SheetXls.cpp" \
  "$root/src/platform/SheetFormat.cpp" \
  "$root/src/platform/XmlScanner.cpp" "$root/src/platform/AppError.cpp" "$root/src/platform/TextUtil.cpp" \
  "$root/src/platform/Dialogs.cpp" "$root/src/platform/FileErrors.cpp"
fuzz_build "$out/fuzz_xml" "$flags" "$(pkg-config --libs expat)" "$root/tests/tools/fuzz_xml.cpp" \
  "$root/src/platform/XmlScanner.cpp"
cd "$out"
FOLIOARK_FUZZ_SEEDS=$out/corpus ./fuzz_sheets -runs=0 >/dev/null 2>&1 || { echo "writing the seeds failed"; exit 1; }
mkdir -p corpus-xml
cp -n corpus/sheet.xml corpus-xml/
./fuzz_xml -max_total_time=$((seconds / 5 + 1)) -max_len=4096 -print_final_stats=1 "$@" corpus-xml
./fuzz_sheets -max_total_time="$((seconds - seconds / 5))" -max_len=65536 -timeout=10 -print_final_stats=1 "$@" corpus
