#!/usr/bin/env bash
# MARC import benchmark, side by side in one run (best of three runs each where timed by timeit.py):
#   1. reading the 100,000-record file and making every grid row (all columns), against
#      yaz-marcdump -o line on the same file;
#   2. filling the window's grid with 25,000, 50,000 and 100,000 rows;
#   3. the upload into MARCTEXT with the duplicate check, against LOAD DATA of the same rows into the same
#      emptied table, taking turns (RUNS, default 3; the least and the median of the turns' ratios), first
#      under the upkeep of the work bench's search tables (the table's triggers), then on the plain table,
#      on a private MariaDB (bench/private_db.sh); with the peak memory of read, parse, grid and upload.
#   bench/marcupload/run.sh [COUNT]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FOLIOARK_BUILD_DIR:-$root/build}
count=${1:-100000}
timeit=$root/bench/marc/timeit.py

command -v yaz-marcdump >/dev/null || { echo "yaz-marcdump is missing (Debian package yaz)" >&2; exit 1; }
[ -x "$build/bench/marcupload_bench" ] || FOLIOARK_BUILD_DIR=$build "$root/scripts/build.sh"

file=$build/bench/kormarc_$count.mrc
[ -s "$file" ] || /usr/bin/python3 "$root/bench/marc/gen_records.py" "$file" "$count"
cat "$file" >/dev/null  # into the page cache, for every contender alike

best() {  # "seconds peak_kb user_s sys_s" of the fastest of three runs
  local b="" line
  for _ in 1 2 3; do
    line=$(/usr/bin/python3 - "$timeit" "$@" <<'PY'
import resource, subprocess, sys, time
t = time.perf_counter()
rc = subprocess.call(sys.argv[2:], stdout=subprocess.DEVNULL)
secs = time.perf_counter() - t
if rc:
    sys.exit("failed: " + " ".join(sys.argv[2:]))
u = resource.getrusage(resource.RUSAGE_CHILDREN)
print("%.4f %d %.3f %.3f" % (secs, u.ru_maxrss, u.ru_utime, u.ru_stime))
PY
)
    if [ -z "$b" ] || awk -v a="${line%% *}" -v c="${b%% *}" 'BEGIN{exit !(a<c)}'; then b=$line; fi
  done
  echo "$b"
}

report() {  # name "seconds peak_kb user sys"
  read -r s k u y <<<"$2"
  awk -v n="$1" -v s="$s" -v k="$k" -v u="$u" -v y="$y" -v c="$count" \
    'BEGIN{printf "%-36s %6.2f s (user %5.2f, sys %5.2f)  %7.0f records/s  peak %6.1f MB\n", n, s, u, y, c/s, k/1024}'
}

yaz=$(best yaz-marcdump -i marc -o line "$file")
printf '%s: %d records, %.1f MB\n' "$file" "$count" "$(awk -v f="$(stat -c %s "$file")" 'BEGIN{print f/1048576}')"
report "yaz-marcdump -i marc -o line" "$yaz"
# The window's reading and parsing, best of three runs as for yaz-marcdump.
parse=$(for _ in 1 2 3; do "$build/bench/marcupload_bench" parse "$file" 2>/dev/null; done)
echo "$parse"
read -r ys _ yu yy <<<"$yaz"
echo "$parse" | awk -v y="$ys" -v yc="$(awk -v u="$yu" -v s="$yy" 'BEGIN{print u + s}')" '
  /read and parse/ { k = /fresh/ ? "fresh memory" : "memory in place"
    for (i = 1; i < NF; ++i) { if ($i == "in") t = $(i + 1); if ($i == "(cpu") c = $(i + 1) }
    if (!(k in bt) || t < bt[k]) bt[k] = t; if (!(k in bc) || c < bc[k]) bc[k] = c }
  END { for (k in bt) printf "ratio: parse on %s is %.2fx as fast as yaz-marcdump -o line by wall time, %.2fx by CPU time\n", k, y / bt[k], yc / bc[k] }'
# What this host charges for new pages: the same number of fresh bytes, allocated and written once.
/usr/bin/python3 - <<'PY'
import mmap, time
n = 300 << 20
t = time.perf_counter()
m = mmap.mmap(-1, n)
for i in range(0, n, 4096):
    m[i] = 1
print("writing 300 MB of fresh pages on this host: %.2f s" % (time.perf_counter() - t))
PY

echo
"$build/bench/marcupload_bench" grid "$file"

echo
source "$root/bench/private_db.sh" bench
printf '%s CPUs, load average %s\n' "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"
echo "command: $0 $count"
"$build/bench/marcupload_bench" upload "$file" "$sock" bench
