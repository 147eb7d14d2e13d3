#!/usr/bin/env python3
"""Builds the resource tree res/ from the text sources of content/.

Every output is described by a job (what to write and from which recipe).
A job's key is a hash of its recipe; the manifest in the output tree keeps
the key each file was made from, so a rebuild only remakes the files whose
recipe changed.  Files are written next to their final name and renamed
into place; the stamp file is removed first and written last, so an
interrupted or failed build never looks complete.

Usage: build_content.py --src content/ --out build/x/res [--jobs N]
"""
import argparse
import concurrent.futures as cf
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from common import ContentError, Job  # noqa: E402
import art  # noqa: E402
import layouts  # noqa: E402
import particles  # noqa: E402
import sounds  # noqa: E402
import tables  # noqa: E402

STAMP = ".content-complete"
MANIFEST = ".content-manifest.json"
RECIPE_VERSION = "1"


def job_key(job):
    h = hashlib.sha1()
    h.update(RECIPE_VERSION.encode())
    h.update(job.kind.encode())
    h.update(job.recipe_bytes())
    return h.hexdigest()


def run_job(job, out_dir):
    dest = os.path.join(out_dir, job.path)
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    fd, tmp = tempfile.mkstemp(prefix=".tmp-", dir=os.path.dirname(dest))
    os.close(fd)
    try:
        if job.kind == "text":
            with open(tmp, "w", encoding="utf-8") as f:
                f.write(job.payload)
        elif job.kind == "copy":
            shutil.copyfile(job.payload, tmp)
        elif job.kind == "svg":
            svg = tmp + ".svg"
            with open(svg, "w", encoding="utf-8") as f:
                f.write(job.payload)
            try:
                subprocess.run(["rsvg-convert", "-f", "png", "-o", tmp, svg],
                               check=True, capture_output=True)
            finally:
                os.remove(svg)
        elif job.kind == "sound":
            sounds.render(job.payload, tmp)
        else:
            raise ContentError(job.source, "unknown job kind " + job.kind)
        if os.path.getsize(tmp) == 0:
            raise ContentError(job.source, "produced an empty " + job.path)
        os.replace(tmp, dest)
    except subprocess.CalledProcessError as e:
        raise ContentError(job.source, "%s failed for %s: %s" % (
            e.cmd[0], job.path, e.stderr.decode(errors="replace").strip()))
    finally:
        if os.path.exists(tmp):
            os.remove(tmp)


def collect(src):
    t = tables.load(src)
    jobs = []
    jobs += art.jobs(t)
    jobs += layouts.jobs(t)
    jobs += particles.jobs(t)
    jobs += sounds.jobs(t)
    data_dir = os.path.join(src, "data")
    if os.path.isdir(data_dir):
        for name in sorted(os.listdir(data_dir)):
            p = os.path.join(data_dir, name)
            if not os.path.isfile(p):
                continue
            if name.endswith(".json"):
                try:
                    with open(p, encoding="utf-8") as f:
                        json.load(f)
                except ValueError as e:
                    raise ContentError(p, "malformed JSON: %s" % e)
            jobs.append(Job("data/" + name, "copy", p, source=p,
                            extra=open(p, "rb").read()))
    seen = {}
    for j in jobs:
        if j.path in seen:
            raise ContentError(j.source, "two recipes write " + j.path)
        seen[j.path] = j
    return jobs


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--src", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--verbose", action="store_true")
    a = ap.parse_args()
    out = os.path.abspath(a.out)
    os.makedirs(out, exist_ok=True)
    stamp = os.path.join(out, STAMP)
    if os.path.exists(stamp):
        os.remove(stamp)
    mpath = os.path.join(out, MANIFEST)
    try:
        with open(mpath, encoding="utf-8") as f:
            old = json.load(f)
    except (OSError, ValueError):
        old = {}
    try:
        jobs = collect(os.path.abspath(a.src))
    except ContentError as e:
        print("content: error: %s" % e, file=sys.stderr)
        return 1
    new = {}
    todo = []
    for j in jobs:
        k = job_key(j)
        new[j.path] = k
        if old.get(j.path) != k or not os.path.exists(os.path.join(out, j.path)):
            todo.append(j)
    done = {p: k for p, k in old.items() if p in new and new[p] == k
            and os.path.exists(os.path.join(out, p))}
    failed = []
    with cf.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        futs = {pool.submit(run_job, j, out): j for j in todo}
        for fut in cf.as_completed(futs):
            j = futs[fut]
            try:
                fut.result()
                done[j.path] = new[j.path]
                if a.verbose:
                    print("content: made " + j.path)
            except ContentError as e:
                failed.append(str(e))
            except OSError as e:
                failed.append("%s: %s" % (j.source, e))
    # Files this build made before but no longer describes are stale.
    for p in old:
        if p not in new:
            fp = os.path.join(out, p)
            if os.path.exists(fp):
                os.remove(fp)
    tmpm = mpath + ".tmp"
    with open(tmpm, "w", encoding="utf-8") as f:
        json.dump(done, f, indent=0, sort_keys=True)
    os.replace(tmpm, mpath)
    if failed:
        for m in sorted(failed):
            print("content: error: " + m, file=sys.stderr)
        return 1
    with open(stamp, "w", encoding="utf-8") as f:
        f.write("%d files\n" % len(new))
    print("content: %d files, %d rebuilt" % (len(new), len(todo)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
