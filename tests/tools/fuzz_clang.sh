# Sourced by the fuzz scripts. Installs clang and libFuzzer's runtime (Debian's, as scripts/packages.txt
# names them) when missing, unless FUZZ_NO_INSTALL is set: then a missing one fails the script, naming the
# packages, so that a test run without them says so instead of passing over the fuzzers. Gives fuzz_build,
# which compiles each source apart through ccache (when present) and links a target.
need=()
command -v clang++ >/dev/null || need+=(clang)
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 || need+=(libclang-rt-dev)
if [ ${#need[@]} -gt 0 ]; then
  if [ -n "${FUZZ_NO_INSTALL:-}" ]; then
    echo "the fuzzers cannot be built: missing the Debian packages ${need[*]} (scripts/deps.sh installs them)" >&2
    exit 1
  fi
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
fuzz_cxx=(clang++)
command -v ccache >/dev/null && fuzz_cxx=(ccache clang++)

# fuzz_build EXE "FLAGS" "LIBS" SOURCE...: objects beside EXE in EXE.obj/, built FUZZ_JOBS (2) at a time.
fuzz_build() {
  local exe=$1 flags=$2 libs=$3
  shift 3
  local dir=$exe.obj objs=() src obj
  mkdir -p "$dir"
  for src in "$@"; do
    obj=${src#"$root"/}
    objs+=("$dir/${obj//\//_}.o")
  done
  # shellcheck disable=SC2086
  printf '%s\n' "$@" | FUZZ_CXX="${fuzz_cxx[*]}" FUZZ_FLAGS="$flags" FUZZ_ROOT="$root" FUZZ_DIR="$dir" \
    xargs -P "${FUZZ_JOBS:-2}" -I{} sh -c \
    'src={}; obj=${src#"$FUZZ_ROOT"/}; obj=$(printf %s "$obj" | tr / _); exec $FUZZ_CXX $FUZZ_FLAGS -c "$src" -o "$FUZZ_DIR/$obj.o"'
  # shellcheck disable=SC2086
  clang++ $flags "${objs[@]}" $libs -o "$exe"
}
