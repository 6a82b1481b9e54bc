#!/usr/bin/env python3
"""Fails when a file under src/ includes a header its library may not reach.

Each library may include its own headers and those of the libraries below it, as src/CMakeLists.txt
links them. Includes of our own headers are written from src/ ("platform/Grid.h"), never bare.
"""
import os
import re
import sys

# What each library reaches directly; reach is transitive.
DEPS = {
    "platform": [],
    "common": ["platform"],
    "app": ["common"],
    "marc/record": ["platform", "common"],
    "stock": ["app"],
    "webextract": ["app"],
    "portal": ["app"],
    "bookimport": ["app", "marc/record"],
    "marc/import": ["marc/record", "app"],
    "marc/editor": ["marc/record", "app"],
    "marc/workbench": ["marc/editor"],
    "marc/generate": ["marc/record", "bookimport"],
    "updater": ["platform"],
}
DEPS["shell"] = [lib for lib in DEPS if lib != "updater"]


def reach(lib, seen=None):
    seen = set() if seen is None else seen
    if lib in seen:
        return seen
    seen.add(lib)
    for d in DEPS[lib]:
        reach(d, seen)
    return seen


def library_of(rel_dir):
    """The library a folder below src/ belongs to (the longest known prefix)."""
    best = None
    for lib in DEPS:
        if rel_dir == lib or rel_dir.startswith(lib + "/"):
            if best is None or len(lib) > len(best):
                best = lib
    return best


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def main(src):
    problems = []
    for d, _, files in os.walk(src):
        rel_dir = os.path.relpath(d, src).replace(os.sep, "/")
        for f in sorted(files):
            if not f.endswith((".h", ".cpp")):
                continue
            path = os.path.join(d, f)
            where = f"src/{rel_dir}/{f}"
            lib = library_of(rel_dir)
            if lib is None:
                problems.append(f"{where}: folder belongs to no library")
                continue
            allowed = reach(lib)
            with open(path, encoding="utf-8") as fh:
                text = fh.read()
            for m in INCLUDE.finditer(text):
                inc = m.group(1)
                line = text.count("\n", 0, m.start()) + 1
                if "/" not in inc:
                    problems.append(f"{where}:{line}: \"{inc}\" is not written from src/")
                    continue
                target = library_of(os.path.dirname(inc))
                if target is None:
                    if not os.path.exists(os.path.join(src, inc)):
                        problems.append(f"{where}:{line}: \"{inc}\" is no header of src/")
                    continue
                if target not in allowed:
                    problems.append(f"{where}:{line}: {lib} may not include {inc} ({target} is not below it)")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) break the layering")
        return 1
    print("layering ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../src")))
