#!/usr/bin/env bash
# Memory of the book-search answer readers at the 64 MB body cap: the four hostile answers (many small
# items, one item of many unread elements; Naver and Aladin), each printed with the reader's outcome,
# the process's peak memory (the answer's own bytes included) and user, system and wall time.
#   bench/booksearch/run.sh [MB]       (default 64)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FOLIOARK_BUILD_DIR:-$root/build}
mb=${1:-64}
[ -x "$build/bench/booksearch_bench" ] || FOLIOARK_BUILD_DIR=$build "$root/scripts/build.sh" Release booksearch_bench
for service in naver aladin; do
  for shape in items fields; do
    cmd=("$build/bench/booksearch_bench" "$service" "$shape" "$mb")
    echo "\$ ${cmd[*]}"
    /usr/bin/python3 - "${cmd[@]}" <<'PY'
import os, subprocess, sys, time
t = time.perf_counter()
p = subprocess.Popen(sys.argv[1:])
_, status, ru = os.wait4(p.pid, 0)
print("  user %.2f s, sys %.2f s, wall %.2f s%s" % (ru.ru_utime, ru.ru_stime, time.perf_counter() - t,
      "" if status == 0 else ", exit status %d" % status))
PY
  done
done
