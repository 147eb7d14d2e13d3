#!/usr/bin/env python3
"""Packs a built resource tree into a zip archive laid out as an app
package holds its assets: every file under FOLDER/ (assets/res by default).

PNG and MP3 are stored uncompressed and 4-byte aligned, as Android's
packager stores them (they are compressed already, and the game reads them
in place); everything else is deflated.  Entries are sorted and carry a
fixed time, so the same tree always gives the same bytes.  The archive is
written beside its name and renamed into place.

Usage: pack_archive.py --res build/x/res --out build/x/hookly-res.zip
"""
import argparse
import os
import struct
import sys
import zipfile

STORED = (".png", ".mp3")
ALIGN = 4
FIXED_TIME = (2026, 1, 1, 0, 0, 0)
# The extra field Android's zipalign pads with.
ALIGN_EXTRA_ID = 0xD935


def entries(res):
    for root, dirs, files in os.walk(res):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for f in sorted(files):
            if not f.startswith("."):
                full = os.path.join(root, f)
                yield full, os.path.relpath(full, res).replace(os.sep, "/")


def padding(offset, name):
    """An extra field that puts the data of an entry at offset on ALIGN."""
    data_at = offset + 30 + len(name.encode()) + 6
    pad = (-data_at) % ALIGN
    return struct.pack("<HHH", ALIGN_EXTRA_ID, 2 + pad, ALIGN) + b"\0" * pad


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--res", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--folder", default="assets/res")
    a = ap.parse_args()
    tmp = a.out + ".tmp"
    count = 0
    with zipfile.ZipFile(tmp, "w") as z:
        for full, rel in entries(a.res):
            name = a.folder.strip("/") + "/" + rel
            info = zipfile.ZipInfo(name, FIXED_TIME)
            info.external_attr = 0o644 << 16
            if rel.lower().endswith(STORED):
                info.compress_type = zipfile.ZIP_STORED
                info.extra = padding(z.fp.tell(), name)
            else:
                info.compress_type = zipfile.ZIP_DEFLATED
            with open(full, "rb") as f:
                z.writestr(info, f.read())
            count += 1
    if count == 0:
        os.remove(tmp)
        print("content: no files under " + a.res, file=sys.stderr)
        return 1
    os.replace(tmp, a.out)
    print("content: %d files packed into %s" % (count, a.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
