#!/usr/bin/env bash
# MARC record benchmark: 100,000 KORMARC records in UTF-8, read and turned into their other form by our
# record classes and by yaz-marcdump, side by side in one run (best of three runs each).
#   bench/marc/run.sh [COUNT]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/bench/marc
build=${FOLIOARK_BUILD_DIR:-$root/build}
count=${1:-100000}

if ! command -v yaz-marcdump >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends yaz
fi
[ -x "$build/bench/marc_bench" ] || FOLIOARK_BUILD_DIR=$build "$root/scripts/build.sh"

file=$build/bench/kormarc_$count.mrc
[ -s "$file" ] || /usr/bin/python3 "$here/gen_records.py" "$file" "$count"
size=$(stat -c %s "$file")
cat "$file" >/dev/null  # into the page cache, for every contender alike

best() {  # prints "seconds peak_kb" of the fastest of three runs
  local b="" line
  for _ in 1 2 3; do
    line=$(/usr/bin/python3 "$here/timeit.py" "$@")
    if [ -z "$b" ] || awk -v a="${line% *}" -v c="${b% *}" 'BEGIN{exit !(a<c)}'; then b=$line; fi
  done
  echo "$b"
}

report() {  # name "seconds peak_kb"
  awk -v n="$1" -v s="${2% *}" -v k="${2#* }" -v c="$count" -v f="$size" \
    'BEGIN{printf "%-34s %7.3f s %9.0f records/s  peak %7.1f MB (%.2fx file)\n", n, s, c/s, k/1024, k*1024/f}'
}

line=$(best yaz-marcdump -i marc -o line "$file")
marc=$(best yaz-marcdump -i marc -o marc "$file")
text=$(best "$build/bench/marc_bench" "$file" text)
iso=$(best "$build/bench/marc_bench" "$file" iso)

printf '%s: %d records, %.1f MB\n' "$file" "$count" "$(awk -v f="$size" 'BEGIN{print f/1048576}')"
report "yaz-marcdump -i marc -o line" "$line"
report "yaz-marcdump -i marc -o marc" "$marc"
report "marc_bench text (ISO -> text)" "$text"
report "marc_bench iso (ISO -> text -> ISO)" "$iso"
awk -v a="${line% *}" -v b="${text% *}" 'BEGIN{printf "ratio: ISO -> text is %.2fx as fast as yaz-marcdump -o line\n", a/b}'
awk -v a="${marc% *}" -v b="${iso% *}" 'BEGIN{printf "ratio: ISO -> text -> ISO is %.2fx as fast as yaz-marcdump -o marc\n", a/b}'
