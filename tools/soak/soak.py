#!/usr/bin/env python3
"""Random-bot soak of the real hookly program, headless.

Every round takes a fresh save directory and a seed, and plays a few
sessions on it: each session starts the program, checks that the state it
loaded equals the save the previous session left, then plays random but
valid input (taps anywhere, drags, the fishing page's buttons, back key,
background/foreground, clock jumps) with a state dump every few commands.
After each session: exit code 0, no sanitizer report, the invariants hold in
every dump, and the save file has exactly its fixed size plus the name.

The program is deterministic for a seed, a clock and a script, so a
tap-node whose button is hidden at that moment (a popup, another page) is
turned into a comment and the session replayed. A failure keeps the
session's script and save directory and prints the command that replays it.

  soak.py --hookly build/debug/desktop/hookly --res build/debug/res --minutes 30
"""

import argparse
import datetime
import json
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

SAVE_NAME = "hookly_rms_db"
SAVE_FIXED_SIZE = 1842
START_FRAMES = 200  # splash until the first page is up

# Buttons of the fishing page, with how often the bot presses each.
BUTTONS = [
    ("Button_4", 8),             # play
    ("Node_ui_top/Button_1", 3), # line upgrade
    ("Node_ui_top/Button_2", 3), # hook upgrade
    ("Node_ui_top/Button_0", 1),
    ("Node_ui_top/Button_3", 1),
    ("Node_ui_top/Button_6", 1),
    ("Node_ui_top/Button_7", 1),
    ("Button_5", 1),
]

SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "WARNING: ThreadSanitizer",
                   "runtime error:", "ERROR: ThreadSanitizer", "SUMMARY: UndefinedBehaviorSanitizer")

# Save offsets of the fields a restart must bring back unchanged.
SAVED_INTS = {
    "teachIndex": 0, "curCoin": 9, "curZuan": 13, "ThemeID": 159, "fishLifeNum": 215,
    "fishLineM": 223, "fishHookNum": 227, "curAquariaCoin": 233, "fishRoleID": 1037,
    "fishShipID": 1081, "fishTeachIndex": 1125,
}
FISH_BOX_OFFSET = 237
NAME_OFFSET = 1838


class Failure(Exception):
    pass


def weighted(rng, table):
    total = sum(w for _, w in table)
    r = rng.uniform(0, total)
    for item, w in table:
        r -= w
        if r <= 0:
            return item
    return table[-1][0]


class Bot:
    """Writes one session's script; remembers how far the clock moves."""

    def __init__(self, rng):
        self.rng = rng
        self.lines = []
        self.frames = 0
        self.clock_jumps = 0
        self.dumps = 0

    def frames_cmd(self, n):
        self.lines.append("frames %d" % n)
        self.frames += n

    def dump(self, name):
        self.lines.append("dump %s" % name)
        self.dumps += 1

    def random_command(self):
        rng = self.rng
        kind = weighted(rng, [("frames", 6), ("tap", 5), ("drag", 3), ("node", 7), ("back", 1),
                              ("bg", 1), ("clock", 1)])
        if kind == "frames":
            self.frames_cmd(rng.choice([1, 5, 20, 60, 120, 300, 600]))
        elif kind == "tap":
            self.lines.append("tap %d %d" % (rng.randint(0, 720), rng.randint(0, 1280)))
            self.frames_cmd(rng.randint(1, 30))
        elif kind == "drag":
            n = rng.randint(2, 40)
            self.lines.append("drag %d %d %d %d %d" % (rng.randint(0, 720), rng.randint(0, 1280),
                                                      rng.randint(0, 720), rng.randint(0, 1280), n))
            self.frames += n
        elif kind == "node":
            button = weighted(rng, BUTTONS)
            self.lines.append("tap-node %s" % button)
            self.frames_cmd(rng.randint(1, 90))
            if button == "Button_4" and rng.random() < 0.8:
                self.play_round()
        elif kind == "back":
            self.lines.append("key back")
            self.frames_cmd(rng.randint(1, 30))
        elif kind == "bg":
            self.lines.append("background")
            if rng.random() < 0.5:
                self.clock(rng.randint(1, 120))
            self.lines.append("foreground")
            self.frames_cmd(rng.randint(1, 30))
        else:
            self.clock(rng.choice([1, 30, 600, 1800, 4000]))

    def play_round(self):
        """Steers the hook with a few drags until the round is most likely over."""
        rng = self.rng
        for _ in range(rng.randint(0, 6)):
            y = rng.randint(100, 1100)
            n = rng.randint(5, 60)
            self.lines.append("drag %d %d %d %d %d" % (rng.randint(0, 720), y, rng.randint(0, 720), y, n))
            self.frames += n
        self.frames_cmd(rng.randint(300, 1200))

    def clock(self, secs):
        self.lines.append("advance-clock %d" % secs)
        self.clock_jumps += secs


def read_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def check_dump(d, where):
    u = d["uiData"]
    problems = []
    if u["fishLifeNum"] < 0:
        problems.append("lives negative: %d" % u["fishLifeNum"])
    if u["curCoin"] < 0:
        problems.append("coins negative: %d" % u["curCoin"])
    if u["curZuan"] < 0:
        problems.append("gems negative: %d" % u["curZuan"])
    r = d.get("round")
    if r is not None:
        if not 0 <= r["roundState"] <= 3:
            problems.append("roundState %d" % r["roundState"])
        if r["catchCount"] > u["fishHookNum"]:
            problems.append("catchCount %d > fishHookNum %d" % (r["catchCount"], u["fishHookNum"]))
    if len(d.get("caughtFish", [])) > u["fishHookNum"]:
        problems.append("%d caught fish > fishHookNum %d" % (len(d["caughtFish"]), u["fishHookNum"]))
    if problems:
        raise Failure("%s: %s" % (where, "; ".join(problems)))


def read_save(path):
    """The restart-relevant fields of a save file, after checking its size."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < SAVE_FIXED_SIZE:
        raise Failure("save is %d bytes, shorter than %d" % (len(data), SAVE_FIXED_SIZE))
    (name_len,) = struct.unpack_from("<i", data, NAME_OFFSET)
    if name_len < 0 or len(data) != SAVE_FIXED_SIZE + name_len:
        raise Failure("save is %d bytes with a name of %d" % (len(data), name_len))
    fields = {k: struct.unpack_from("<i", data, off)[0] for k, off in SAVED_INTS.items()}
    fields["fishInfoBox"] = [list(struct.unpack_from("<ii", data, FISH_BOX_OFFSET + 8 * i)) for i in range(100)]
    fields["PlayerName"] = data[NAME_OFFSET + 4:].split(b"\0")[0].decode("utf-8", "replace")
    return fields


def compare(saved, u, where, lives_may_grow):
    diffs = []
    for k, v in saved.items():
        got = u[k]
        # The startup refill and the timed refill (10 more, past 30 too) may
        # both have run by the first dump; nothing takes a life before input.
        if k == "fishLifeNum" and lives_may_grow and got > v:
            continue
        if got != v:
            diffs.append("%s: save %r, game %r" % (k, v, got))
    if diffs:
        raise Failure("%s: %s" % (where, "; ".join(diffs)))


class Soak:
    def __init__(self, args):
        self.args = args
        self.rounds = 0
        self.sessions = 0
        self.replays = 0
        self.work = tempfile.mkdtemp(prefix="hookly_soak_")
        # How far the bot got into the game, so a soak that never leaves the
        # first page shows in its summary.
        self.seen = {"dumps": 0, "catches": 0, "lineM": 0, "hooks": 0, "coins": 0}

    def note(self, d):
        u, r = d["uiData"], d.get("round") or {}
        self.seen["dumps"] += 1
        self.seen["catches"] = max(self.seen["catches"], r.get("catchCount", 0))
        self.seen["lineM"] = max(self.seen["lineM"], u["fishLineM"])
        self.seen["hooks"] = max(self.seen["hooks"], u["fishHookNum"])
        self.seen["coins"] = max(self.seen["coins"], u["curCoin"])

    def run_program(self, save_dir, seed, clock, script_path):
        cmd = [self.args.hookly, "--headless", "--res", self.args.res, "--save-dir", save_dir,
               "--seed", str(seed), "--clock", clock, "--script", script_path]
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        try:
            p = subprocess.run(cmd, capture_output=True, text=True, timeout=self.args.timeout, env=env)
        except subprocess.TimeoutExpired:
            raise Failure("hung for %d s" % self.args.timeout)
        except OSError as e:
            raise Failure("cannot start %s: %s" % (self.args.hookly, e))
        return cmd, p

    def session(self, rng, save_dir, seed, clock, first, tag):
        """One program run; returns the seconds its clock moved."""
        sdir = os.path.join(self.work, tag)
        os.makedirs(sdir, exist_ok=True)
        bot = Bot(rng)
        bot.frames_cmd(START_FRAMES)
        bot.dump(os.path.join(sdir, "start.json"))
        if first:
            bot.lines.append("tap-node Button_0")  # agree to the privacy popup
            bot.frames_cmd(30)
        for _ in range(rng.randint(20, self.args.commands)):
            bot.random_command()
            if rng.random() < 0.25:
                bot.dump(os.path.join(sdir, "d%03d.json" % bot.dumps))
        bot.dump(os.path.join(sdir, "end.json"))
        lines = bot.lines

        before = os.path.join(sdir, "save_before")
        shutil.copytree(save_dir, before)
        script = os.path.join(sdir, "script.txt")
        for _attempt in range(40):
            for f in os.listdir(sdir):
                if f.endswith(".json"):
                    os.remove(os.path.join(sdir, f))
            with open(script, "w", encoding="utf-8") as f:
                f.write("\n".join(lines) + "\n")
            cmd, p = self.run_program(save_dir, seed, clock, script)
            m = re.search(r"line (\d+): no visible node matches", p.stderr)
            if p.returncode == 2 and m:
                n = int(m.group(1)) - 1
                lines[n] = "# hidden: " + lines[n]
                shutil.rmtree(save_dir)
                shutil.copytree(before, save_dir)
                self.replays += 1
                continue
            break
        self.last_cmd = " ".join("'%s'" % c if " " in c else c for c in cmd)
        out = p.stdout + p.stderr
        for mark in SANITIZER_MARKS:
            if mark in out:
                raise Failure("sanitizer report:\n" + out[-4000:])
        if p.returncode != 0:
            raise Failure("exit code %d:\n%s" % (p.returncode, out[-2000:]))

        dumps = sorted(f for f in os.listdir(sdir) if f.endswith(".json"))
        for f in dumps:
            d = read_json(os.path.join(sdir, f))
            check_dump(d, f)
            self.note(d)
        save = os.path.join(save_dir, SAVE_NAME)
        if not os.path.exists(save):
            raise Failure("no save file after exit")
        leftovers = [f for f in os.listdir(save_dir) if f != SAVE_NAME]
        if leftovers:
            raise Failure("files left beside the save: %s" % leftovers)
        saved = read_save(save)

        # The state loaded at start must be the previous session's save.
        start = os.path.join(sdir, "start.json")
        if not first and os.path.exists(start):
            compare(self.prev_saved, read_json(start)["uiData"], "restart", lives_may_grow=True)
        # The exit writes what the game held at its last dump (if it got there).
        end = os.path.join(sdir, "end.json")
        if os.path.exists(end):
            compare(saved, read_json(end)["uiData"], "save at exit", lives_may_grow=False)
        self.prev_saved = saved
        self.sessions += 1
        return bot.frames // 60 + bot.clock_jumps + 2

    def round(self, seed):
        rng = random.Random(seed)
        save_dir = os.path.join(self.work, "save_%d" % seed)
        os.makedirs(save_dir)
        clock = datetime.datetime(2026, 1, 1, 9, 0, 0) + datetime.timedelta(seconds=rng.randint(0, 300 * 86400))
        for s in range(self.args.sessions):
            tag = "r%d_s%d" % (seed, s)
            text = clock.strftime("%Y-%m-%d %H:%M:%S")
            try:
                moved = self.session(rng, save_dir, seed, text, s == 0, tag)
            except Failure as e:
                keep = os.path.join(self.args.keep, tag)
                shutil.rmtree(keep, ignore_errors=True)
                shutil.copytree(os.path.join(self.work, tag), keep)
                print("FAIL round seed %d session %d: %s" % (seed, s, e))
                print("  script and save kept in %s" % keep)
                print("  replay: cp -r %s/save_before /tmp/replay && %s" %
                      (keep, getattr(self, "last_cmd", "?").replace(save_dir, "/tmp/replay")
                       .replace(os.path.join(self.work, tag), keep)))
                return False
            clock += datetime.timedelta(seconds=moved)
            shutil.rmtree(os.path.join(self.work, tag))
        shutil.rmtree(save_dir)
        self.rounds += 1
        return True


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    repo = os.path.dirname(os.path.dirname(here))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--hookly", default=os.path.join(repo, "build/debug/desktop/hookly"))
    ap.add_argument("--res", default=None, help="resource directory (default: res beside the program's build)")
    ap.add_argument("--seconds", type=float, default=None)
    ap.add_argument("--minutes", type=float, default=None)
    ap.add_argument("--seed", type=int, default=1, help="seed of the first round")
    ap.add_argument("--sessions", type=int, default=3, help="program runs per round")
    ap.add_argument("--commands", type=int, default=60, help="most random commands per session")
    ap.add_argument("--timeout", type=int, default=180, help="seconds before a run counts as hung")
    ap.add_argument("--keep", default=os.path.join(tempfile.gettempdir(), "hookly_soak_failures"))
    ap.add_argument("--max-failures", type=int, default=1)
    args = ap.parse_args()
    args.hookly = os.path.abspath(args.hookly)
    if args.res is None:
        args.res = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(args.hookly))), "res")
    budget = args.seconds if args.seconds is not None else 60 * (args.minutes if args.minutes is not None else 1)
    if not os.access(args.hookly, os.X_OK):
        print("soak: no program at %s" % args.hookly)
        return 2

    soak = Soak(args)
    failures = 0
    seed = args.seed
    deadline = time.monotonic() + budget
    try:
        while time.monotonic() < deadline and failures < args.max_failures:
            if not soak.round(seed):
                failures += 1
            seed += 1
    finally:
        shutil.rmtree(soak.work, ignore_errors=True)
    print("soak: %d rounds, %d sessions, %d hidden-button replays, %d failures" %
          (soak.rounds, soak.sessions, soak.replays, failures))
    print("soak: %(dumps)d dumps checked; most: catches %(catches)d, line %(lineM)d, hooks %(hooks)d, "
          "coins %(coins)d" % soak.seen)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
