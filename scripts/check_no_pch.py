#!/usr/bin/env python3
"""Compiles the files of a build for their errors only (-fsyntax-only), each by the build's own command less
the precompiled header, so that a file that uses a class without including its header fails here rather
than on the next one who changes the header. Keeps going past a failing file and lists every one that
fails.

    check_no_pch.py BUILD_DIR [--jobs N] [--unbuilt] [--only SOURCE]... [--as SCRATCH=SOURCE]...

BUILD_DIR holds compile_commands.json and moc's files (scripts/check_no_pch.sh makes both). Every file of
the build is checked, or with --unbuilt only those whose object the build has not made (./test.sh leaves
the benchmarks out); --only checks just the named sources, and --as the file SCRATCH by the command of
SOURCE. rcc's files (qrc_*.cpp) are left out: data that includes nothing.
"""
import argparse
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys

# How CMake hands a precompiled header to the compiler: the header it includes first ends so, and clang
# also names the precompiled file.
PCH_HEADER = "cmake_pch.hxx"


def load_entries(build):
    path = os.path.join(build, "compile_commands.json")
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def entry_args(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def builds_pch(args):
    """The step that makes the precompiled header itself."""
    return any(a in ("c++-header", "c-header") for a in args)


def syntax_command(entry, source=None, keep_pch=False):
    """The entry's compile command, checking only for errors, of `source` in place of its own file; None
    for the step that makes the precompiled header."""
    args = entry_args(entry)
    if builds_pch(args):
        return None
    own = entry["file"]
    out, i = [], 0
    while i < len(args):
        a = args[i]
        nxt = args[i + 1] if i + 1 < len(args) else ""
        if i == 0 and os.path.basename(a) == "ccache":
            pass
        elif a == "-include" and nxt.endswith(PCH_HEADER):
            if keep_pch:
                out += [a, nxt]
            i += 1
        elif (a == "-Xclang" and nxt in ("-include-pch", "-include") and i + 3 < len(args)
              and (args[i + 3].endswith(PCH_HEADER) or args[i + 3].endswith(".pch"))):
            if keep_pch:
                out += args[i:i + 4]
            i += 3
        elif a == "-Winvalid-pch":
            if keep_pch:
                out.append(a)
        elif a in ("-o", "-MT", "-MF", "-MQ"):
            i += 1
        elif a in ("-c", "-MD", "-MMD"):
            pass
        elif a == own or os.path.normpath(os.path.join(entry["directory"], a)) == os.path.normpath(own):
            out.append(source or own)
        else:
            out.append(a)
        i += 1
    return out[:1] + ["-fsyntax-only"] + out[1:]


def output_of(entry):
    args = entry_args(entry)
    for i, a in enumerate(args[:-1]):
        if a == "-o":
            return os.path.join(entry["directory"], args[i + 1])
    return None


def definitions(args):
    return tuple(sorted(a for a in args if a.startswith("-D")))


def plan(entries, only=(), scratch=(), unbuilt=False):
    """(label, directory, command) for each file to check. A source that several programs compile (the
    test mains) is checked once for each set of definitions it is compiled with: the include roots differ
    only in which folders they open, never in what a name reaches."""
    by_source = {}
    for e in entries:
        by_source.setdefault(os.path.normpath(e["file"]), []).append(e)
    jobs, seen = [], set()
    if only or scratch:
        wanted = [(os.path.normpath(os.path.abspath(s)), None) for s in only]
        wanted += [(os.path.normpath(os.path.abspath(like)), os.path.abspath(file)) for file, like in scratch]
        for source, file in wanted:
            if source not in by_source:
                raise SystemExit("not compiled by this build: %s" % source)
            cmd = syntax_command(by_source[source][0], file)
            if cmd is None:
                raise SystemExit("not a source file: %s" % source)
            jobs.append((file or source, by_source[source][0]["directory"], cmd))
        return jobs
    for source in sorted(by_source):
        if os.path.basename(source).startswith("qrc_"):
            continue
        for e in by_source[source]:
            cmd = syntax_command(e)
            if cmd is None:
                continue
            if unbuilt and os.path.exists(output_of(e) or ""):
                continue
            key = (source, definitions(cmd))
            if key in seen:
                continue
            seen.add(key)
            jobs.append((source, e["directory"], cmd))
    return jobs


def run(job):
    label, directory, cmd = job
    p = subprocess.run(cmd, cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return label, p.returncode, p.stdout.decode("utf-8", "replace")


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("build")
    ap.add_argument("--jobs", type=int, default=int(os.environ.get("FOLIOARK_JOBS") or os.cpu_count() or 2))
    ap.add_argument("--unbuilt", action="store_true")
    ap.add_argument("--only", action="append", default=[])
    ap.add_argument("--as", dest="scratch", action="append", default=[], metavar="SCRATCH=SOURCE")
    ap.add_argument("--log", help="where the compiler's whole output goes (default BUILD/check_no_pch.log)")
    a = ap.parse_args(argv)
    scratch = []
    for s in a.scratch:
        file, sep, like = s.partition("=")
        if not sep:
            ap.error("--as takes SCRATCH=SOURCE")
        scratch.append((file, like))
    jobs = plan(load_entries(a.build), a.only, scratch, a.unbuilt)
    if not jobs:
        print("no file to check in %s" % a.build)
        return 0 if a.unbuilt else 1
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    failed = []
    with open(a.log or os.path.join(a.build, "check_no_pch.log"), "w", encoding="utf-8") as log:
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
            for label, code, output in pool.map(run, jobs):
                name = os.path.relpath(label, root) if label.startswith(root + os.sep) else label
                if code != 0:
                    failed.append(name)
                    log.write("== %s\n%s\n" % (name, output))
                    errors = [l for l in output.splitlines() if "error:" in l]
                    sys.stderr.write("%s\n" % "\n".join(errors[:5] or output.splitlines()[-5:]))
    if failed:
        sys.stderr.write("%d of %d files do not compile without the precompiled header (each includes less "
                         "than it uses; compiler output: %s):\n" % (len(failed), len(jobs), log.name))
        for name in failed:
            sys.stderr.write("  %s\n" % name)
        return 1
    print("all %d files compile without the precompiled header" % len(jobs))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
