#!/usr/bin/env bash
# Cold build and test run of two commits: each is cloned fresh and runs ./test.sh with the compiler
# cache off, limited to two cores (taskset -c 0,1), one after the other, so both meet the same machine.
# Shows wall, user and system time of each.
#   bench/build/run.sh BEFORE_COMMIT [AFTER_COMMIT]      (AFTER defaults to HEAD)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
before=${1:?usage: bench/build/run.sh BEFORE_COMMIT [AFTER_COMMIT]}
after=${2:-HEAD}
cores=${CORES:-0,1}
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
work=$(mktemp -d /tmp/folioark-buildbench.XXXXXX)
trap 'rm -rf "$work"' EXIT
printf '%s CPUs, load average %s; cores used: %s\n' "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)" "$cores"
for which in before after; do
  commit=$([ "$which" = before ] && echo "$before" || echo "$after")
  git clone -q "$root" "$work/$which"
  git -C "$work/$which" checkout -q "$(git -C "$root" rev-parse "$commit")"
  (cd "$work/$which" && CCACHE_DISABLE=1 FOLIOARK_JOBS=2 /usr/bin/time -f "%e %U %S" -o "$work/$which.time" \
     taskset -c "$cores" ./test.sh >"$work/$which.log" 2>&1) || { echo "$which: ./test.sh failed, see below" >&2; tail -n 30 "$work/$which.log" >&2; exit 1; }
  read -r wall user sys <"$work/$which.time"
  printf '%-7s %s  %8.0f s wall %8.0f s user %8.0f s sys\n' "$which" "$(git -C "$root" rev-parse --short "$commit")" "$wall" "$user" "$sys"
done
