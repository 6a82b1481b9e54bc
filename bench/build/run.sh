#!/usr/bin/env bash
# Cold build and test run of two commits: each is cloned fresh and runs ./test.sh with the compiler
# cache off, limited to two cores (taskset), so both meet the same machine. One after the other on CORES,
# or with TOGETHER=1 side by side, BEFORE on BEFORE_CORES and AFTER on CORES; CI=1 (with TOGETHER=1) also
# runs AFTER's .ci/run from a third clone on CI_CORES. Shows wall, user and system time of each.
#   bench/build/run.sh BEFORE_COMMIT [AFTER_COMMIT]      (AFTER defaults to HEAD)
#   TOGETHER=1 CI=1 bench/build/run.sh BEFORE_COMMIT    (cores 2,3 / 0,1 / 4,5 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
before=${1:?usage: bench/build/run.sh BEFORE_COMMIT [AFTER_COMMIT]}
after=${2:-HEAD}
cores=${CORES:-0,1}
before_cores=${BEFORE_CORES:-2,3}
ci_cores=${CI_CORES:-4,5}
together=${TOGETHER:-0}
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
work=$(mktemp -d /tmp/folioark-buildbench.XXXXXX)
trap 'rm -rf "$work"' EXIT

# run NAME COMMIT CORES COMMAND: a fresh clone of COMMIT runs COMMAND on CORES, timed.
run() {
  local name=$1 commit=$2 on=$3 command=$4
  git clone -q "$root" "$work/$name"
  git -C "$work/$name" checkout -q "$(git -C "$root" rev-parse "$commit")"
  (cd "$work/$name" && CCACHE_DISABLE=1 FOLIOARK_JOBS=2 /usr/bin/time -f "%e %U %S" -o "$work/$name.time" \
     taskset -c "$on" "$command" >"$work/$name.log" 2>&1) || { echo "fail" >"$work/$name.failed"; }
}
show() {
  local name=$1 commit=$2 on=$3 command=$4
  if [ -e "$work/$name.failed" ]; then
    echo "$name: $command failed, see below" >&2
    tail -n 30 "$work/$name.log" >&2
    return 1
  fi
  read -r wall user sys <"$work/$name.time"
  printf '%-7s %s %-10s cores %s  %8.0f s wall %8.0f s user %8.0f s sys\n' "$name" \
    "$(git -C "$root" rev-parse --short "$commit")" "$command" "$on" "$wall" "$user" "$sys"
}

printf '%s CPUs, load average %s\n' "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"
if [ "$together" = 1 ]; then
  run before "$before" "$before_cores" ./test.sh &
  run after "$after" "$cores" ./test.sh &
  [ "${CI:-0}" = 1 ] && run ci "$after" "$ci_cores" .ci/run &
  wait
  printf 'load average at the end %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
  status=0
  show before "$before" "$before_cores" ./test.sh || status=1
  show after "$after" "$cores" ./test.sh || status=1
  if [ "${CI:-0}" = 1 ]; then show ci "$after" "$ci_cores" .ci/run || status=1; fi
  exit $status
fi
for which in before after; do
  commit=$([ "$which" = before ] && echo "$before" || echo "$after")
  run "$which" "$commit" "$cores" ./test.sh
  show "$which" "$commit" "$cores" ./test.sh
done
