#!/usr/bin/env bash
# Workbook reading benchmark: our SheetReader against openpyxl in read-only mode (Debian's
# python3-openpyxl), side by side in one run on the same generated .xlsx: a title row and 10,000
# rows of 101 columns, about a million cells; and our reader on the same cells as an .xls workbook
# (shared strings, as Excel writes them), whose peak memory is shown beside the .xlsx read's and,
# beyond what the program takes for a one-row sheet, against each file's size. Each contender runs RUNS times, turn about; the median of each figure is
# reported.
#   bench/sheets/run.sh [ROWS] [RUNS]      (defaults 10000 and 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/bench/sheets
build=${FOLIOARK_BUILD_DIR:-$root/build}
rows=${1:-10000}
runs=${2:-5}

if ! /usr/bin/python3 -c 'import openpyxl' 2>/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends python3-openpyxl
fi
[ -x "$build/bench/sheet_bench" ] || FOLIOARK_BUILD_DIR=$build "$root/scripts/build.sh"

file=$build/bench/sheet_${rows}x101.xlsx
[ -s "$file" ] || "$build/bench/sheet_bench" gen "$file" "$rows"
xls=${file%.xlsx}.xls
[ -s "$xls" ] || "$build/bench/sheet_bench" toxls "$file" "$xls"
# A one-row workbook: what the program itself takes, apart from any sheet.
tiny=$build/bench/sheet_1x101.xlsx
[ -s "$tiny" ] || "$build/bench/sheet_bench" gen "$tiny" 1
cat "$file" "$xls" >/dev/null  # into the page cache, for every contender alike
printf '%s CPUs, load average %s\n' "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"
echo "command: $0 $rows $runs"

/usr/bin/python3 - "$file" "$runs" "$build/bench/sheet_bench" "$here/read_openpyxl.py" "$xls" "$tiny" <<'PY'
import os, statistics, subprocess, sys, time

path, runs, ours, ref, xls, tiny = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5], sys.argv[6]
contenders = [("SheetReader (sheet_bench read)", [ours, "read", path]),
              ("openpyxl read-only", ["/usr/bin/python3", ref, path]),
              ("SheetReader, the same as .xls", [ours, "read", xls]),
              ("SheetReader, a one-row sheet", [ours, "read", tiny])]

def measure(cmd):
    t = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE)
    out = p.stdout.read().decode().strip()
    _, status, ru = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t
    if status != 0:
        sys.exit("failed: " + " ".join(cmd))
    return wall, ru.ru_utime, ru.ru_stime, ru.ru_maxrss / 1024.0, out

results = {name: [] for name, _ in contenders}
outputs = {}
for _ in range(runs):
    for name, cmd in contenders:
        *figures, out = measure(cmd)
        results[name].append(figures)
        outputs[name] = out

print("%s: %.1f MB, %d runs each, medians" % (path, os.path.getsize(path) / 1048576, runs))
print("%-32s %8s %8s %8s %10s   %s" % ("", "wall s", "user s", "sys s", "peak MB", "read"))
med = {}
for name, _ in contenders:
    m = [statistics.median(col) for col in zip(*results[name])]
    med[name] = m
    print("%-32s %8.3f %8.3f %8.3f %10.1f   %s" % (name, *m, outputs[name]))
a, b = med[contenders[0][0]], med[contenders[1][0]]
print("ratio: %.1fx as fast in wall time, %.1fx in user+system time; peak memory %.2fx openpyxl's"
      % (b[0] / a[0], (b[1] + b[2]) / (a[1] + a[2]), a[3] / b[3]))
x = med[contenders[2][0]]
print(".xls against .xlsx, same cells: %.2fx the wall time, %.2fx the user+system time" % (x[0] / a[0], (x[1] + x[2]) / (a[1] + a[2])))
# Peak memory beyond the program's own (its one-row read), against each file's size.
base = med[contenders[3][0]][3]
mb = lambda p: os.path.getsize(p) / 1048576
print("peak memory, same cells, beyond the program's own %.1f MB: .xls %.1f MB (%.2fx its %.1f MB file), "
      ".xlsx %.1f MB (%.2fx its %.1f MB file)"
      % (base, x[3] - base, (x[3] - base) / mb(xls), mb(xls), a[3] - base, (a[3] - base) / mb(path), mb(path)))
PY
