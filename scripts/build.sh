#!/usr/bin/env bash
# Configures and builds into build/ (or $FOLIOARK_BUILD_DIR): build.sh [type [target...]]; with no
# target, everything (programs, tests, benchmarks). FOLIOARK_PCH=OFF builds without the precompiled
# header (CI does, so that a file that leans on it for an include fails); FOLIOARK_PCH_SCOPE=widgets gives
# it only to the files that use Qt Widgets. FOLIOARK_SANITIZE=ON builds with AddressSanitizer and
# UndefinedBehaviorSanitizer (CI does). FOLIOARK_KEEP_GOING=1 goes on past a failing file, so that every
# one that fails is shown.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FOLIOARK_BUILD_DIR:-$root/build}
type=${1:-Release}
targets=()
[ $# -gt 1 ] && targets=(--target "${@:2}")
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DFOLIOARK_PCH="${FOLIOARK_PCH:-ON}" \
  -DFOLIOARK_PCH_SCOPE="${FOLIOARK_PCH_SCOPE:-all}" -DFOLIOARK_SANITIZE="${FOLIOARK_SANITIZE:-OFF}" >/dev/null
keep=()
[ "${FOLIOARK_KEEP_GOING:-0}" = 1 ] && keep=(-- -k 0)
cmake --build "$build" -j"${FOLIOARK_JOBS:-$(nproc)}" "${targets[@]}" "${keep[@]}"
