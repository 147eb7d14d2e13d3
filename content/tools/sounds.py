"""Sounds: effects synthesised by sox, voice lines spoken by espeak-ng,
the background music synthesised here; all encoded to MP3 by LAME."""
import math
import os
import random
import re
import struct
import subprocess
import tempfile
import wave

from common import ContentError, Job

RATE = 22050
NOTE = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def jobs(t):
    out = []
    for r in t["sounds"]:
        segs = [s.strip().split() for s in r["recipe"].split("|")]
        if not all(segs) or any(s[0] != "synth" for s in segs):
            raise ContentError(r["_where"], "every segment must start with synth")
        out.append(Job("soundfish/%s.mp3" % r["name"], "sound",
                       {"type": "sox", "segments": segs, "kbps": 48},
                       source=r["_where"]))
    for table, pattern in (("roles", "say_role_%d"), ("ships", "ship_%d")):
        for r in t[table]:
            out.append(Job("soundfish/%s.mp3" % (pattern % r["id"]), "sound",
                           {"type": "voice", "voice": r["voice"], "text": r["say"],
                            "kbps": 48}, source=r["_where"]))
    mpath = os.path.join(t["src"], "music.txt")
    out.append(Job("soundfish/bggame.mp3", "sound",
                   {"type": "music", "score": parse_music(mpath), "kbps": 64},
                   source=mpath))
    return out


def parse_music(path):
    try:
        lines = open(path, encoding="utf-8").read().split("\n")
    except OSError as e:
        raise ContentError(path, "cannot read: %s" % e.strerror)
    score = {"tempo": 120, "repeat": 1, "tracks": []}
    for no, line in enumerate(lines, 1):
        where = "%s:%d" % (path, no)
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        words = line.split()
        if words[0] in ("tempo", "repeat"):
            try:
                score[words[0]] = int(words[1])
            except (IndexError, ValueError):
                raise ContentError(where, "%s needs an integer" % words[0])
        elif words[0] == "track":
            if len(words) != 4 or words[2] not in ("square", "triangle", "noise"):
                raise ContentError(where, "track NAME square|triangle|noise VOLUME")
            score["tracks"].append({"wave": words[2], "vol": float(words[3]),
                                    "notes": []})
        else:
            if not score["tracks"]:
                raise ContentError(where, "notes before the first track line")
            for w in words:
                m = re.match(r"^(R|X|x|[A-G]#?\d):(\d+(\.\d+)?)$", w)
                if not m:
                    raise ContentError(where, "bad note %r" % w)
                score["tracks"][-1]["notes"].append([m.group(1), float(m.group(2))])
    if not score["tracks"]:
        raise ContentError(path, "no tracks")
    return score


def freq(name):
    semis = NOTE[name[0]] + (1 if "#" in name else 0)
    octave = int(name[-1])
    return 440.0 * 2 ** ((semis + (octave - 4) * 12) / 12.0)


def synth_music(score, path):
    beat = 60.0 / score["tempo"]
    length = max(sum(n[1] for n in tr["notes"]) for tr in score["tracks"])
    total = int(length * beat * RATE) * score["repeat"]
    mix = [0.0] * total
    rnd = random.Random(7)
    for tr in score["tracks"]:
        pos = 0.0
        for _ in range(score["repeat"]):
            for name, beats in tr["notes"]:
                start = int(pos * beat * RATE)
                n = int(beats * beat * RATE)
                pos += beats
                if name == "R":
                    continue
                if tr["wave"] == "noise":
                    dur = int((0.12 if name == "X" else 0.04) * RATE)
                    amp = tr["vol"] * (1.0 if name == "X" else 0.6)
                    lp = 0.0
                    for i in range(min(dur, total - start)):
                        lp += ((rnd.random() * 2 - 1) - lp) * (0.25 if name == "X" else 0.9)
                        mix[start + i] += lp * amp * (1 - i / dur) ** 2
                    continue
                f = freq(name)
                period = RATE / f
                for i in range(min(n, total - start)):
                    ph = (i % period) / period
                    if tr["wave"] == "square":
                        v = 1.0 if ph < 0.5 else -1.0
                    else:
                        v = 4 * abs(ph - 0.5) - 1
                    env = min(1.0, i / 200.0) * max(0.0, 1 - i / (n * 1.05)) ** 0.6
                    mix[start + i] += v * tr["vol"] * env
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 30000))
                               for s in mix))


def render(recipe, out_mp3):
    tmpdir = tempfile.mkdtemp(prefix="snd-", dir=os.path.dirname(out_mp3))
    try:
        wav = os.path.join(tmpdir, "all.wav")
        if recipe["type"] == "sox":
            parts = []
            for i, seg in enumerate(recipe["segments"]):
                p = os.path.join(tmpdir, "s%d.wav" % i)
                subprocess.run(["sox", "-n", "-r", str(RATE), "-c", "1", "-b", "16",
                                p] + seg, check=True, capture_output=True)
                parts.append(p)
            subprocess.run(["sox"] + parts + [wav, "norm", "-3"] if len(parts) > 1
                           else ["sox", parts[0], wav, "norm", "-3"],
                           check=True, capture_output=True)
        elif recipe["type"] == "voice":
            raw = os.path.join(tmpdir, "raw.wav")
            subprocess.run(["espeak-ng", "-v", recipe["voice"], "-s", "150",
                            "-w", raw, recipe["text"]], check=True, capture_output=True)
            subprocess.run(["sox", raw, "-r", str(RATE), "-c", "1", wav, "norm", "-2"],
                           check=True, capture_output=True)
        elif recipe["type"] == "music":
            synth_music(recipe["score"], wav)
        subprocess.run(["lame", "--quiet", "-m", "m", "-b", str(recipe["kbps"]),
                        "--resample", "22.05", wav, out_mp3],
                       check=True, capture_output=True)
    finally:
        for f in os.listdir(tmpdir):
            os.remove(os.path.join(tmpdir, f))
        os.rmdir(tmpdir)
