#!/usr/bin/env bash
# Compiles the files of the build in build/ (or $FOLIOARK_BUILD_DIR) for their errors only, each without
# the precompiled header, so that a file that uses a class without including its header fails here
# rather than on the next one who changes the header: every file, or with --unbuilt only those the build
# has not compiled (./test.sh leaves out the benchmarks). Configures the build and runs moc where that is
# not done yet, but builds nothing else. Keeps going past errors and lists every file that fails.
#   scripts/check_no_pch.sh [type] [--unbuilt] [--only SOURCE]...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FOLIOARK_BUILD_DIR:-$root/build}
type=Release
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  type=$1
  shift
fi
FOLIOARK_BUILD_DIR=$build "$root/scripts/build.sh" "$type" autogen >/dev/null
exec /usr/bin/python3 "$root/scripts/check_no_pch.py" "$build" "$@"
