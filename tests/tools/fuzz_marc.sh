#!/usr/bin/env bash
# Builds the MARC record fuzzer (clang's libFuzzer with AddressSanitizer) and runs it for a while.
#   tests/tools/fuzz_marc.sh [seconds]     (default 60; FUZZ_DIR sets the work folder)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
work=${FUZZ_DIR:-$root/build-fuzz}

# shellcheck source=tests/tools/fuzz_clang.sh
source "$root/tests/tools/fuzz_clang.sh"

mkdir -p "$work/corpus"
# The record classes and what they call of the platform layer (named one by one: the rest of the
# record library reaches much further).
src=(
  "$root"/src/marc/record/marcP.cpp "$root"/src/marc/record/marcPA.cpp "$root"/src/marc/record/marcPR.cpp
  "$root"/src/marc/record/MarcFile.cpp
  "$root"/src/platform/TextCodec.cpp "$root"/src/platform/TextUtil.cpp "$root"/src/platform/AppError.cpp
  "$root"/src/platform/Dialogs.cpp "$root"/src/platform/FileErrors.cpp
  "$root"/tests/tools/fuzz_marc.cpp
)
fuzz_build "$work/fuzz_marc" \
  "-std=c++20 -O1 -g -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I$root/src $(pkg-config --cflags Qt6Widgets icu-uc)" \
  "$(pkg-config --libs Qt6Widgets icu-uc)" "${src[@]}"

# Seeds: one ISO record counted in UTF-8 bytes, and its tagged text.
/usr/bin/python3 - "$work/corpus" <<'PY'
import sys, os
d = sys.argv[1]
fields = [("001", "KMO0001\x1e"), ("020", "  \x1fa8970121111\x1fc15000\x1e"),
          ("245", "10\x1fa한국의 역사 :\x1fb고대편 /\x1fc홍길동 지음\x1e"), ("260", "  \x1fa서울 :\x1fb출판사,\x1fc[199-]\x1e")]
dirs, data = b"", b""
for tag, f in fields:
    b = f.encode()
    dirs += tag.encode() + b"%04d%05d" % (len(b), len(data))
    data += b
base = 24 + len(dirs) + 1
rec = b"%05dnam  22%05d k 4500" % (base + len(data) + 1, base) + dirs + b"\x1e" + data + b"\x1d"
open(os.path.join(d, "iso.mrc"), "wb").write(rec * 2)
text = "000nam k\r\n" + "".join(t + f.replace("\x1f", "$").replace("\x1e", "%") + "\r\n" for t, f in fields)
open(os.path.join(d, "text.txt"), "wb").write(text.encode())
open(os.path.join(d, "text_end.txt"), "wb").write((text.rstrip("\r\n") + "&").encode())
PY

cd "$work"
"$work/fuzz_marc" -max_total_time="$seconds" -max_len=8192 -timeout=10 -print_final_stats=1 corpus
