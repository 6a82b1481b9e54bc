#!/usr/bin/python3
"""Makes a release tree for the updater and signs it.

  make_release.py keygen KEY.pem          a new Ed25519 signing key (kept by the releaser, never
                                          committed); prints the public key for [update] public_key
  make_release.py pubkey KEY.pem          prints that public key again
  make_release.py tree OUT KEY.pem [--bin DIR] [--version V] [EXTRA ...]
                                          OUT gets the main program, the updater under its waiting
                                          name and the EXTRA files or folders, then is signed
  make_release.py sign TREE KEY.pem [--version V]
                                          writes TREE/release.manifest (the release's version, then
                                          SHA-256 and size of every file) and TREE/release.manifest.sig
                                          (its Ed25519 signature)

The release's version is the file version built into the tree's main program; --version names it
for a tree without one and must agree with it otherwise. The tree's content goes to the FTP server as
it is; the VERSION row "vorevaro" then names that version, and the updater installs no other.
Signing runs openssl's command line.
"""
import base64
import hashlib
import os
import shutil
import subprocess
import sys

MANIFEST = "release.manifest"
SIGNATURE = "release.manifest.sig"
HEADER = "FOLIOARK-RELEASE 2"
MAIN_PROGRAM = "Folioark_VorevAro"
VERSION_MAGIC = b"FOLIOARK-VERSION-INFO\0"
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def fail(text):
    sys.exit("make_release: " + text)


def openssl(*args, capture=False):
    r = subprocess.run(["openssl", *args], stdout=subprocess.PIPE if capture else None, stderr=subprocess.PIPE)
    if r.returncode != 0:
        fail("openssl %s failed: %s" % (args[0], r.stderr.decode(errors="replace").strip()))
    return r.stdout


def public_key(key):
    return base64.b64encode(openssl("pkey", "-in", key, "-pubout", "-outform", "DER", capture=True)).decode()


def keygen(key):
    if os.path.exists(key):
        fail(key + " exists already")
    old = os.umask(0o077)
    try:
        openssl("genpkey", "-algorithm", "ed25519", "-out", key)
    finally:
        os.umask(old)
    print(public_key(key))


def safe(name):
    return name not in ("", ".", "..") and not any(c in name for c in "/\\") and all(
        ord(c) >= 0x20 and ord(c) != 0x7F for c in name)


def files_of(tree):
    """Every file below tree as (path with "/", full path), refusing links and unsafe names."""
    out = []
    for folder, dirs, files in os.walk(tree):
        for name in dirs + files:
            full = os.path.join(folder, name)
            if os.path.islink(full):
                fail("links are not allowed in a release tree: " + full)
            if not safe(name):
                fail("name not allowed in a release tree: " + repr(full))
        for name in files:
            full = os.path.join(folder, name)
            rel = os.path.relpath(full, tree).replace(os.sep, "/")
            if rel not in (MANIFEST, SIGNATURE):
                out.append((rel, full))
    return sorted(out, key=lambda item: item[0].encode("utf-8"))


def program_version(path):
    """The FileVersion string of the version block built into a program, or None."""
    with open(path, "rb") as f:
        data = f.read()
    # The block begins with its magic text; the same text may stand elsewhere in the program too.
    at = data.find(VERSION_MAGIC)
    while at >= 0:
        for entry in data[at + len(VERSION_MAGIC):at + 4096].split(b"\0")[:16]:
            if entry.startswith(b"FileVersion="):
                return entry[len(b"FileVersion="):].decode("ascii", "replace")
        at = data.find(VERSION_MAGIC, at + 1)
    return None


def release_version(tree, given):
    main = os.path.join(tree, MAIN_PROGRAM)
    built = program_version(main) if os.path.isfile(main) else None
    if given and built and given != built:
        fail("the main program in %s is version %s, not %s" % (tree, built, given))
    version = given or built
    if not version:
        fail("no version: %s has no main program with a version block; give --version" % tree)
    if not all(part.isdigit() for part in version.split(".")):
        fail("a version is digits joined by dots (1.4.0.11), not " + repr(version))
    return version


def options(rest, names):
    """Pulls "--name value" pairs out of rest; the values and what is left."""
    values, left = {}, []
    it = iter(rest)
    for arg in it:
        if arg in names:
            values[arg] = next(it, None) or fail(arg + " needs a value")
        else:
            left.append(arg)
    return values, left


def sign(tree, key, version=None):
    version = release_version(tree, version)
    lines = [HEADER, "version " + version]
    for rel, full in files_of(tree):
        digest = hashlib.sha256()
        with open(full, "rb") as f:
            for chunk in iter(lambda: f.read(1 << 20), b""):
                digest.update(chunk)
        lines.append("%s %d %s" % (digest.hexdigest(), os.path.getsize(full), rel))
    manifest = os.path.join(tree, MANIFEST)
    with open(manifest, "wb") as f:
        f.write(("\n".join(lines) + "\n").encode("utf-8"))
    openssl("pkeyutl", "-sign", "-inkey", key, "-rawin", "-in", manifest, "-out", os.path.join(tree, SIGNATURE))
    print("%s: %d files signed as release %s; the VERSION row \"vorevaro\" must name %s" %
          (manifest, len(lines) - 2, version, version))


def tree(out, key, rest):
    values, extra = options(rest, ("--bin", "--version"))
    bin_dir = values.get("--bin", os.path.join(ROOT, "build", "bin"))
    if os.path.exists(out) and os.listdir(out):
        fail(out + " is not empty")
    os.makedirs(out, exist_ok=True)
    shutil.copy2(os.path.join(bin_dir, "Folioark_VorevAro"), os.path.join(out, "Folioark_VorevAro"))
    # A new updater waits under this name until the main program's login moves it in.
    shutil.copy2(os.path.join(bin_dir, "FolioarkUpdate_VorevAro"), os.path.join(out, "FolioarkUpdate_VorevAro.temp"))
    for item in extra:
        target = os.path.join(out, os.path.basename(os.path.normpath(item)))
        if os.path.isdir(item):
            shutil.copytree(item, target, symlinks=True)
        else:
            shutil.copy2(item, target)
    sign(out, key, values.get("--version"))


def main(argv):
    if len(argv) >= 2 and argv[0] == "keygen":
        keygen(argv[1])
    elif len(argv) >= 2 and argv[0] == "pubkey":
        print(public_key(argv[1]))
    elif len(argv) >= 3 and argv[0] == "sign":
        values, left = options(argv[3:], ("--version",))
        if left:
            sys.exit(__doc__)
        sign(argv[1], argv[2], values.get("--version"))
    elif len(argv) >= 3 and argv[0] == "tree":
        tree(argv[1], argv[2], argv[3:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
