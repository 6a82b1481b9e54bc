#!/usr/bin/env python3
"""The check without the precompiled header (scripts/check_no_pch.py) fails a file that uses a class the
header brings without including it, names it, and goes on past it; the same file with its include passes.

Each scratch file, in a temporary folder, is checked by the compile command of a real file of the build:
a library's, and a test program's. Where the build uses a precompiled header, those commands carry it (the
tests' brings GoogleTest); where it does not (CI's build), the commands get one made here from the same
flags, in the form CMake writes. Each file that leans on the header is first shown to compile with it, so
its failure is the missing include's.
    test_check_no_pch.py BUILD_DIR
"""
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.realpath(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import check_no_pch  # noqa: E402

QT = """#include <QString>
{include}
QString folderOf(const QString& path) {{
  const QFileInfo info(path);
  return info.path();
}}
"""
GTEST = """#include <QString>
{include}
TEST(Scratch, Adds) {{ EXPECT_EQ(QString::number(2), QString::number(1 + 1)); }}
"""
# What the header made here brings, as the build's own do.
MADE_PCH = {"lib": "#include <QFileInfo>\n", "test": "#include <gtest/gtest.h>\n"}


def uses_pch(entry):
    return any(a.endswith(check_no_pch.PCH_HEADER) for a in check_no_pch.entry_args(entry))


def like(entries, folder):
    """A file of the build under `folder`, one compiled with a precompiled header where there is one."""
    mine = sorted((e for e in entries if os.path.realpath(e["file"]).startswith(os.path.join(ROOT, folder) + os.sep)
                   and check_no_pch.syntax_command(e) is not None), key=lambda e: e["file"])
    with_pch = [e for e in mine if uses_pch(e)]
    return (with_pch or mine or [None])[0]


def with_made_pch(entry, tmp, name):
    """The entry's command with a precompiled header made here from its own flags, as CMake hands one on."""
    args = check_no_pch.syntax_command(entry)
    compiler, flags = args[0], [a for a in args[1:] if a not in ("-fsyntax-only", entry["file"])]
    folder = os.path.join(tmp, name)
    os.makedirs(folder)
    header = os.path.join(folder, check_no_pch.PCH_HEADER)
    with open(header, "w", encoding="utf-8") as f:
        f.write(MADE_PCH[name])
    subprocess.run([compiler] + flags + ["-x", "c++-header", header, "-o", header + ".gch"],
                   cwd=entry["directory"], check=True)
    command = [compiler] + flags + ["-Winvalid-pch", "-include", header, "-o", os.path.join(folder, "x.o"),
                                    "-c", entry["file"]]
    return dict(entry, command=" ".join(map(shlex.quote, command)))


def main(build):
    entries = check_no_pch.load_entries(build)
    lib, test = like(entries, "src"), like(entries, "tests")
    if lib is None or test is None:
        print("the build in %s has no source of src/ and tests/ to borrow a command from" % build)
        return 1
    tmp = tempfile.mkdtemp(prefix="no-pch-check.")
    try:
        if not uses_pch(lib):
            lib = with_made_pch(lib, tmp, "lib")
        if not uses_pch(test):
            test = with_made_pch(test, tmp, "test")
        return show(tmp, lib, test)
    finally:
        shutil.rmtree(tmp)


def show(tmp, lib, test):
    cases = [  # (file, its text, the entry whose command it takes, whether the check must fail it)
        ("leans_on_qt.cpp", QT.format(include=""), lib, True),
        ("includes_qt.cpp", QT.format(include="#include <QFileInfo>"), lib, False),
        ("leans_on_gtest.cpp", GTEST.format(include=""), test, True),
        ("includes_gtest.cpp", GTEST.format(include="#include <gtest/gtest.h>"), test, False),
    ]
    faults = []
    for name, text, entry, _ in cases:
        path = os.path.join(tmp, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        with_pch = check_no_pch.syntax_command(entry, path, keep_pch=True)
        p = subprocess.run(with_pch, cwd=entry["directory"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if p.returncode != 0:
            faults.append("%s does not compile even with the precompiled header:\n%s" % (name, p.stdout.decode()))
    if faults:
        print("\n".join(faults))
        return 1

    # The check reads the two borrowed commands as a build's.
    db = os.path.join(tmp, "db")
    os.makedirs(db)
    with open(os.path.join(db, "compile_commands.json"), "w", encoding="utf-8") as f:
        json.dump([lib, test], f)
    args = [sys.executable, os.path.join(ROOT, "scripts", "check_no_pch.py"), db, "--jobs", "2"]
    for name, _, entry, _ in cases:
        args += ["--as", "%s=%s" % (os.path.join(tmp, name), entry["file"])]
    p = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out, err = p.stdout.decode(), p.stderr.decode()
    listed = [l.strip() for l in err.splitlines() if l.startswith("  ")]
    if p.returncode != 1:
        faults.append("the check ended with %d, not 1" % p.returncode)
    if "2 of 4 files do not compile without the precompiled header" not in err:
        faults.append("the check does not count two failing files of four")
    for name, _, _, fails in cases:
        named = os.path.join(tmp, name) in listed
        if fails and not named:
            faults.append("the check does not name %s" % name)
        if not fails and named:
            faults.append("the check names %s, which includes what it uses" % name)
    if not any("error:" in l and "QFileInfo" in l for l in err.splitlines()):
        faults.append("the check does not show the compiler's error about QFileInfo")
    if faults:
        print("\n".join(faults))
        print("-- stdout\n%s-- stderr\n%s" % (out, err))
        return 1
    print("the check fails the two files that lean on a precompiled header, and passes the two that include")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
