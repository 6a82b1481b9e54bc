#!/usr/bin/env bash
# MARC record benchmark: 100,000 KORMARC records in UTF-8, read and turned into their other form by our
# record classes and by yaz-marcdump, side by side in one run. The contenders take turns, RUNS times
# (default 5), so that a change in the machine's load falls on all of them alike; each shows its fastest
# run by wall time and, apart, its smallest CPU time (user + system), which a shared machine disturbs less.
# Each turn's CPU time of yaz-marcdump over ours in that turn gives the least and the median ratio.
#   bench/marc/run.sh [COUNT]          RUNS=9 bench/marc/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/bench/marc
build=${FOLIOARK_BUILD_DIR:-$root/build}
count=${1:-100000}
runs=${RUNS:-5}

need=()
command -v yaz-marcdump >/dev/null || need+=(yaz)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
[ -x "$build/bench/marc_bench" ] || FOLIOARK_BUILD_DIR=$build "$root/scripts/build.sh"

file=$build/bench/kormarc_$count.mrc
[ -s "$file" ] || /usr/bin/python3 "$here/gen_records.py" "$file" "$count"
size=$(stat -c %s "$file")
cat "$file" >/dev/null  # into the page cache, for every contender alike

names=("yaz-marcdump -i marc -o line" "yaz-marcdump -i marc -o marc" "marc_bench text (ISO -> text)"
       "marc_bench iso (ISO -> text -> ISO)")
cmds=("yaz-marcdump -i marc -o line $file" "yaz-marcdump -i marc -o marc $file"
      "$build/bench/marc_bench $file text" "$build/bench/marc_bench $file iso")
results=$(mktemp)
trap 'rm -f "$results"' EXIT
load0=$(cut -d' ' -f1-3 /proc/loadavg)
for ((r = 1; r <= runs; r++)); do
  for i in "${!cmds[@]}"; do
    # shellcheck disable=SC2086
    echo "$i $(/usr/bin/python3 "$here/timeit.py" ${cmds[$i]}) $r" >>"$results"
  done
done
load1=$(cut -d' ' -f1-3 /proc/loadavg)

printf '%s: %d records, %.1f MB; %d runs each; %s CPUs, load average %s before, %s after\n' \
  "$file" "$count" "$(awk -v f="$size" 'BEGIN{print f/1048576}')" "$runs" "$(nproc)" "$load0" "$load1"
# For each contender: the run of least wall time, and the run of least user + system time.
awk -v size="$size" -v count="$count" \
    -v n0="${names[0]}" -v n1="${names[1]}" -v n2="${names[2]}" -v n3="${names[3]}" '
  { i = $1; w = $2; u = $3; s = $4; k = $5; cpu[$6, i] = u + s; turns = $6
    if (!(i in bw) || w < bw[i]) { bw[i] = w; bwu[i] = u; bws[i] = s }
    if (!(i in bc) || u + s < bc[i]) { bc[i] = u + s; bcu[i] = u; bcs[i] = s }
    if (k > pk[i]) pk[i] = k }
  END {
    name[0] = n0; name[1] = n1; name[2] = n2; name[3] = n3
    printf "%-36s %-28s   %-27s  %s\n", "", "fastest run: wall (user+sys)", "least CPU: user + sys", "peak memory"
    for (i = 0; i < 4; i++)
      printf "%-36s %7.3f s (%5.3f + %5.3f)   %5.3f + %5.3f = %5.3f s   %6.1f MB (%.2fx file)  %7.0f records/s\n",
        name[i], bw[i], bwu[i], bws[i], bcu[i], bcs[i], bc[i], pk[i] / 1024, pk[i] * 1024 / size, count / bw[i]
    printf "ISO -> text against yaz-marcdump -o line:        %.2fx as fast by wall time, %.2fx by CPU time (user + sys)\n",
      bw[0] / bw[2], bc[0] / bc[2]
    printf "ISO -> text -> ISO against yaz-marcdump -o marc: %.2fx as fast by wall time, %.2fx by CPU time (user + sys)\n",
      bw[1] / bw[3], bc[1] / bc[3]
    # Per turn, the CPU time (user + sys) of yaz-marcdump over ours in the same turn: how many times as fast.
    turnRatios("ISO -> text against yaz-marcdump -o line, per turn by CPU time:       ", 2, 0)
    turnRatios("ISO -> text -> ISO against yaz-marcdump -o marc, per turn by CPU time:", 3, 1)
  }
  function turnRatios(title, ours, ref,    r, n, j, k, t, q) {
    n = 0
    for (r = 1; r <= turns; r++) if (cpu[r, ours] > 0) q[++n] = cpu[r, ref] / cpu[r, ours]
    for (j = 2; j <= n; j++) { t = q[j]; for (k = j - 1; k >= 1 && q[k] > t; k--) q[k + 1] = q[k]; q[k + 1] = t }
    printf "%s least %.2fx, median %.2fx as fast of %d turns\n", title, q[1], n % 2 ? q[(n + 1) / 2] : (q[n / 2] + q[n / 2 + 1]) / 2, n
  }' "$results"
