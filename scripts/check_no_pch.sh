#!/usr/bin/env bash
# Builds everything without the precompiled header, in build-nopch/ (or $FOLIOARK_BUILD_DIR), so that a
# file that uses a class without including its header fails here rather than on the next one who
# changes the header. Keeps going past errors and lists every file that fails. CI runs it after
# ./test.sh.
#   scripts/check_no_pch.sh [type]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FOLIOARK_BUILD_DIR:-$root/build-nopch}
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${1:-Release}" -DFOLIOARK_PCH=OFF >/dev/null
if cmake --build "$build" -j"${FOLIOARK_JOBS:-$(nproc)}" -- -k 0 >"$build/check.log" 2>&1; then
  echo "every file builds without the precompiled header"
else
  grep -E "error:" "$build/check.log" | sort -u >&2 || true
  echo "some files do not build without the precompiled header (full log: $build/check.log)" >&2
  exit 1
fi
