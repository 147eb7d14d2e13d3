#!/usr/bin/env python3
"""Random-bot soak of the real hookly program, headless.

Every round takes a fresh save directory and a seed, and plays a few
sessions on it. A session is built a step at a time: the program runs the
script so far, ends it with a node tree and a state dump, and the bot picks
its next step from what that tree shows (a visible button on screen, an
answer to a rewarded video the game asked for) followed by some random input
(taps anywhere, drags, back key, background/foreground, clock jumps, video
readiness, stray rewards). The program is deterministic for a seed, a clock
and a script, so each longer script replays the earlier steps exactly.

The last run of a session is checked: exit code 0, no sanitizer report, the
invariants hold in every dump and tree, the save has its fixed size plus the
name, restarts load what the previous session saved. A failure keeps the
session's script and the save it started from and prints the replay command.

  soak.py --minutes 30          (the program of `make test`, build/ci)
  soak.py --hookly build/asan/desktop/hookly --minutes 30
"""

import argparse
import concurrent.futures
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
DESIGN_W, DESIGN_H = 720, 1280

# Screens shown over the home; the bot prefers their buttons, and more than
# POPUP_LIMIT of one kind open at once means they stack without bound.
POPUP_TYPES = ("LayerFishWin", "LayerFishGood", "LayerFishBox", "LayerFishMap", "LayerChoseRole",
               "LayerChoseShip", "LayerStroeGold", "LayerStorePower", "LayerRateSecond", "LayerPrivacy",
               "LayerTeach")
POPUP_LIMIT = 3
# Reward ids the home pays and then clears within a few frames; 12 and 13
# wait for the role or ship screen.
HOME_REWARD_IDS = range(1, 12)
ALL_REWARD_IDS = range(1, 14)

SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "WARNING: ThreadSanitizer",
                   "runtime error:", "ERROR: ThreadSanitizer", "SUMMARY: UndefinedBehaviorSanitizer")

# Save offsets of the fields a restart must bring back unchanged.
SAVED_INTS = {
    "teachIndex": 0, "curCoin": 9, "curZuan": 13, "ThemeID": 159, "fishLifeNum": 215,
    "fishLineM": 223, "fishHookNum": 227, "curAquariaCoin": 233, "fishRoleID": 1037,
    "fishShipID": 1081, "fishTeachIndex": 1125,
}
FISH_BOX_OFFSET = 237
WIN_COUNT_OFFSET = 203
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


def read_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def load_prices(res):
    """Line and hook upgrade prices by current level, as the game reads them."""
    rows = read_json(os.path.join(res, "data", "fish_data.json"))[1:]
    return [r[1] for r in rows], [r[2] for r in rows]


# --- node trees -----------------------------------------------------------------


def mark_tree(root):
    """Sets each node's "_vis" (it and all its ancestors visible)."""
    stack = [(root, True)]
    while stack:
        n, vis = stack.pop()
        n["_vis"] = vis and n["visible"]
        stack.extend((c, n["_vis"]) for c in n["children"])


def find_node(root, parts):
    """The node the program's tap-node would pick for parts: the first visible
    match in tree order, each part a descendant of the one before."""
    def match(frm, i):
        for c in frm["children"]:
            if c["name"] == parts[i]:
                if i + 1 == len(parts):
                    if c["_vis"]:
                        return c
                else:
                    found = match(c, i + 1)
                    if found is not None:
                        return found
            found = match(c, i)
            if found is not None:
                return found
        return None
    return match(root, 0)


def popup_counts(root):
    counts = {}
    stack = [root]
    while stack:
        n = stack.pop()
        if n["type"] in POPUP_TYPES:
            counts[n["type"]] = counts.get(n["type"], 0) + 1
        stack.extend(n["children"])
    return counts


def screen_buttons(root):
    """Visible buttons on screen: (command, weight, key, is_play).

    The command is a tap-node with the shortest path of named ancestors that
    finds exactly this node, else a tap at its position (popups reuse the
    names of buttons on the pages beside the current one)."""
    mark_tree(root)
    out = []

    def walk(n, names, popup, page):
        if n["type"] in POPUP_TYPES:
            popup = n["type"]
        if n["name"].startswith("Panel_page_"):
            page = n["name"]
        x, y = n["position"]
        if (n["_vis"] and n["name"].startswith("Button") and n["type"] != "Node"
                and 0 <= x <= DESIGN_W and 0 <= y <= DESIGN_H):
            cmd = None
            for k in range(0, min(3, len(names)) + 1):
                parts = names[len(names) - k:] + [n["name"]]
                if find_node(root, parts) is n:
                    cmd = "tap-node " + "/".join(parts)
                    break
            if cmd is None:
                cmd = "tap %d %d" % (round(x), round(y))
            is_play = popup is None and page == "Panel_page_2" and n["name"] == "Button_4"
            weight = 6 if popup or is_play else 2
            out.append((cmd, weight, "%s:%s/%s" % (popup or page or "home", "/".join(names[-1:]), n["name"]),
                        is_play))
        if n["_vis"]:
            inner = names + [n["name"]] if n["name"] else names
            for c in n["children"]:
                walk(c, inner, popup, page)

    walk(root, [], None, None)
    return out


# --- the bot ----------------------------------------------------------------------


class Bot:
    """Writes one session's script a step at a time; remembers how far the
    clock moves and which rewarded videos it has answered."""

    def __init__(self, rng, sdir):
        self.rng = rng
        self.sdir = sdir
        self.lines = []
        self.frames = 0
        self.clock_jumps = 0
        self.dumps = 0
        self.answered = 0  # showRewardAd calls already given an outcome
        self.video_ready = True
        self.taps = set()  # button keys pressed this session

    def frames_cmd(self, n):
        self.lines.append("frames %d" % n)
        self.frames += n

    def dump(self, kind):
        path = os.path.join(self.sdir, "d%03d_%s.json" % (self.dumps, kind))
        self.lines.append("dump %s" % path)
        self.dumps += 1
        return path

    def observe(self):
        """Appends a tree and a dump; returns their paths."""
        tree = os.path.join(self.sdir, "t%03d.json" % self.dumps)
        self.lines.append("tree %s" % tree)
        return tree, self.dump("obs")

    def reward(self, ok, vid):
        self.lines.append("reward %s %d" % ("true" if ok else "false", vid))
        # The home clears a paid id on its next frames.
        self.frames_cmd(self.rng.randint(3, 10))
        if vid in HOME_REWARD_IDS:
            self.dump("reward")

    def step(self, tree, state):
        """The next step from what the last observation showed."""
        rng = self.rng
        asked = [c["arg"] for c in state["hostCalls"] if c["method"] == "showRewardAd"]
        buttons = screen_buttons(tree)
        if len(asked) > self.answered and rng.random() < 0.85:
            # A real host answers the video the game asked for, mostly watched.
            vid = asked[-1]
            self.answered = len(asked)
            self.reward(rng.random() < 0.75, vid if isinstance(vid, int) else 0)
        elif buttons and rng.random() < 0.9:
            cmd, _w, key, is_play = weighted(rng, [((c, w, k, p), w) for c, w, k, p in buttons])
            self.taps.add(key)
            self.lines.append(cmd)
            self.frames_cmd(rng.randint(1, 90))
            if is_play and rng.random() < 0.8:
                self.play_round()
        for _ in range(rng.randint(1, 5)):
            self.random_command()
            if rng.random() < 0.25:
                self.dump("any")

    def random_command(self):
        rng = self.rng
        kind = weighted(rng, [("frames", 6), ("tap", 4), ("drag", 3), ("back", 1), ("bg", 1), ("clock", 1),
                              ("video", 1), ("reward", 1)])
        if kind == "frames":
            self.frames_cmd(rng.choice([1, 5, 20, 60, 120, 300, 600]))
        elif kind == "tap":
            self.lines.append("tap %d %d" % (rng.randint(0, DESIGN_W), rng.randint(0, DESIGN_H)))
            self.frames_cmd(rng.randint(1, 30))
        elif kind == "drag":
            n = rng.randint(2, 40)
            self.lines.append("drag %d %d %d %d %d" % (rng.randint(0, DESIGN_W), rng.randint(0, DESIGN_H),
                                                      rng.randint(0, DESIGN_W), rng.randint(0, DESIGN_H), n))
            self.frames += n
        elif kind == "back":
            self.lines.append("key back")
            self.frames_cmd(rng.randint(1, 30))
        elif kind == "bg":
            self.lines.append("background")
            if rng.random() < 0.5:
                self.clock(rng.randint(1, 120))
            self.lines.append("foreground")
            self.frames_cmd(rng.randint(1, 30))
        elif kind == "video":
            # Toggled, so a "no" lasts only until the next toggle.
            self.video_ready = not self.video_ready
            self.lines.append("video-ready %s" % ("yes" if self.video_ready else "no"))
        elif kind == "reward":
            # An outcome nobody asked for (a late or duplicated host answer).
            self.reward(rng.random() < 0.5, rng.choice(ALL_REWARD_IDS))
        else:
            self.clock(rng.choice([1, 30, 600, 1800, 4000]))

    def play_round(self):
        """Steers the hook with a few drags until the round is most likely over."""
        rng = self.rng
        for _ in range(rng.randint(0, 6)):
            y = rng.randint(100, 1100)
            n = rng.randint(5, 60)
            self.lines.append("drag %d %d %d %d %d" % (rng.randint(0, DESIGN_W), y, rng.randint(0, DESIGN_W), y, n))
            self.frames += n
        self.frames_cmd(rng.randint(300, 1200))

    def clock(self, secs):
        self.lines.append("advance-clock %d" % secs)
        self.clock_jumps += secs


# --- checks -----------------------------------------------------------------------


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
    if where.endswith("_reward.json") and d["LayerFishHome"]["RewardVideID"] != -1:
        problems.append("RewardVideID still %d a few frames after the reward" % d["LayerFishHome"]["RewardVideID"])
    if problems:
        raise Failure("%s: %s" % (where, "; ".join(problems)))


def check_spending(prev, cur, prices, where):
    """Coins go down only by the upgrades bought in between."""
    a, b = prev["uiData"], cur["uiData"]
    line_cost, hook_cost = prices
    problems = []
    if b["fishLineM"] < a["fishLineM"] or b["fishHookNum"] < a["fishHookNum"]:
        problems.append("line %d -> %d, hooks %d -> %d" % (a["fishLineM"], b["fishLineM"], a["fishHookNum"],
                                                           b["fishHookNum"]))
    spent = sum(line_cost[a["fishLineM"]:b["fishLineM"]]) + sum(hook_cost[a["fishHookNum"]:b["fishHookNum"]])
    if b["curCoin"] < a["curCoin"] - spent:
        problems.append("coins %d -> %d with %d spent on upgrades" % (a["curCoin"], b["curCoin"], spent))
    if b["curZuan"] < a["curZuan"]:
        problems.append("gems %d -> %d" % (a["curZuan"], b["curZuan"]))
    if problems:
        raise Failure("%s: %s" % (where, "; ".join(problems)))


def check_tree(tree, state, where):
    # One round can bring one new-fish popup per hook.
    limit = {"LayerFishGood": max(POPUP_LIMIT, state["uiData"]["fishHookNum"] if state else 0)}
    stacked = {k: v for k, v in popup_counts(tree).items() if v > limit.get(k, POPUP_LIMIT)}
    if stacked:
        raise Failure("%s: popups stacked: %s" % (where, stacked))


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


def make_veteran(path, rng):
    """Turns a fresh save into a later player's: more coins, a longer line and
    more hooks, so the role and ship screens and the deeper sea open up, and
    enough wins today that the next one may ask for a rating."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    for key, value in (("curCoin", rng.randint(5, 500) * 1000), ("fishLineM", rng.randint(5, 9)),
                       ("fishHookNum", rng.randint(2, 8)), ("fishLifeNum", rng.randint(5, 30))):
        struct.pack_into("<i", data, SAVED_INTS[key], value)
    struct.pack_into("<i", data, WIN_COUNT_OFFSET, rng.randint(4, 12))
    with open(path, "wb") as f:
        f.write(bytes(data))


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


# --- rounds -----------------------------------------------------------------------


class Round:
    """One seed's sessions on one save directory, run in a worker process."""

    def __init__(self, args, work, prices, seed):
        self.args = args
        self.work = work
        self.prices = prices
        self.seed = seed
        self.runs = 0
        self.replays = 0
        self.sessions = 0
        self.prev_saved = None
        self.last_cmd = "?"
        self.seen = {"dumps": 0, "trees": 0, "catches": 0, "lineM": 0, "hooks": 0, "coins": 0, "rewards": 0,
                     "screens": set(), "pages": set(), "buttons": set()}

    def note(self, d):
        u, r = d["uiData"], d.get("round") or {}
        self.seen["dumps"] += 1
        self.seen["catches"] = max(self.seen["catches"], r.get("catchCount", 0))
        self.seen["lineM"] = max(self.seen["lineM"], u["fishLineM"])
        self.seen["hooks"] = max(self.seen["hooks"], u["fishHookNum"])
        self.seen["coins"] = max(self.seen["coins"], u["curCoin"])
        self.seen["pages"].add(d["LayerFishHome"]["curPageIndex"])

    def run_program(self, save_dir, clock, script_path):
        cmd = [self.args.hookly, "--headless", "--res", self.args.res, "--save-dir", save_dir,
               "--seed", str(self.seed), "--clock", clock, "--script", script_path]
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        self.last_cmd = " ".join("'%s'" % c if " " in c else c for c in cmd)
        self.runs += 1
        try:
            p = subprocess.run(cmd, capture_output=True, text=True, timeout=self.args.timeout, env=env)
        except subprocess.TimeoutExpired:
            raise Failure("hung for %d s" % self.args.timeout)
        except OSError as e:
            raise Failure("cannot start %s: %s" % (self.args.hookly, e))
        return p

    def run_script(self, bot, save_dir, before, clock, script):
        """Runs the whole script from the session's starting save; a tap-node
        on a button hidden at that moment becomes a comment and it runs again."""
        for _attempt in range(40):
            for f in os.listdir(bot.sdir):
                if f.endswith(".json"):
                    os.remove(os.path.join(bot.sdir, f))
            shutil.rmtree(save_dir)
            shutil.copytree(before, save_dir)
            with open(script, "w", encoding="utf-8") as f:
                f.write("\n".join(bot.lines) + "\n")
            p = self.run_program(save_dir, clock, script)
            m = re.search(r"line (\d+): no visible node matches", p.stderr)
            if p.returncode == 2 and m:
                n = int(m.group(1)) - 1
                bot.lines[n] = "# hidden: " + bot.lines[n]
                self.replays += 1
                continue
            break
        out = p.stdout + p.stderr
        for mark in SANITIZER_MARKS:
            if mark in out:
                raise Failure("sanitizer report:\n" + out[-4000:])
        if p.returncode != 0:
            raise Failure("exit code %d:\n%s" % (p.returncode, out[-2000:]))

    def session(self, rng, save_dir, clock, first, tag):
        """One program session built step by step; returns the seconds its clock moved."""
        sdir = os.path.join(self.work, tag)
        os.makedirs(sdir, exist_ok=True)
        bot = Bot(rng, sdir)
        bot.frames_cmd(START_FRAMES)
        start = bot.dump("start")
        if first:
            bot.lines.append("tap-node Button_0")  # agree to the privacy popup
            bot.frames_cmd(30)
        before = os.path.join(sdir, "save_before")
        shutil.copytree(save_dir, before)
        script = os.path.join(sdir, "script.txt")

        for _ in range(rng.randint(2, self.args.steps)):
            tree, state = bot.observe()
            self.run_script(bot, save_dir, before, clock, script)
            bot.step(read_json(tree), read_json(state))
        end = bot.dump("end")
        self.run_script(bot, save_dir, before, clock, script)

        files = sorted(os.listdir(sdir))
        prev = None
        for f in files:
            if f.startswith("t") and f.endswith(".json"):
                t = read_json(os.path.join(sdir, f))
                obs = os.path.join(sdir, "d%s_obs.json" % f[1:4])
                check_tree(t, read_json(obs) if os.path.exists(obs) else None, f)
                self.seen["trees"] += 1
                self.seen["screens"].update(popup_counts(t))
            elif f.startswith("d") and f.endswith(".json"):
                d = read_json(os.path.join(sdir, f))
                check_dump(d, f)
                if prev is not None:
                    check_spending(prev[1], d, self.prices, "%s -> %s" % (prev[0], f))
                prev = (f, d)
                self.note(d)
        self.seen["buttons"].update(bot.taps)
        self.seen["rewards"] += bot.answered
        save = os.path.join(save_dir, SAVE_NAME)
        if not os.path.exists(save):
            raise Failure("no save file after exit")
        leftovers = [f for f in os.listdir(save_dir) if f != SAVE_NAME]
        if leftovers:
            raise Failure("files left beside the save: %s" % leftovers)
        saved = read_save(save)

        # The state loaded at start must be the previous session's save.
        if not first and os.path.exists(start):
            compare(self.prev_saved, read_json(start)["uiData"], "restart", lives_may_grow=True)
        # The exit writes what the game held at its last dump (if it got there).
        if os.path.exists(end):
            compare(saved, read_json(end)["uiData"], "save at exit", lives_may_grow=False)
        self.prev_saved = saved
        self.sessions += 1
        return bot.frames // 60 + bot.clock_jumps + 2

    def play(self):
        """Returns a picklable summary; "failure" holds the report, if any."""
        rng = random.Random(self.seed)
        seed = self.seed
        save_dir = os.path.join(self.work, "save_%d" % seed)
        os.makedirs(save_dir)
        clock = datetime.datetime(2026, 1, 1, 9, 0, 0) + datetime.timedelta(seconds=rng.randint(0, 300 * 86400))
        failure = None
        for s in range(self.args.sessions):
            tag = "r%d_s%d" % (seed, s)
            text = clock.strftime("%Y-%m-%d %H:%M:%S")
            try:
                moved = self.session(rng, save_dir, text, s == 0, tag)
            except Failure as e:
                keep = os.path.join(self.args.keep, tag)
                shutil.rmtree(keep, ignore_errors=True)
                shutil.copytree(os.path.join(self.work, tag), keep)
                # The kept script writes its dumps and trees beside itself.
                script = os.path.join(keep, "script.txt")
                if os.path.exists(script):
                    with open(script, encoding="utf-8") as f:
                        text = f.read().replace(os.path.join(self.work, tag), keep)
                    with open(script, "w", encoding="utf-8") as f:
                        f.write(text)
                failure = "\n".join([
                    "FAIL round seed %d session %d: %s" % (seed, s, e),
                    "  script and save kept in %s" % keep,
                    "  replay: rm -rf /tmp/replay && cp -r %s/save_before /tmp/replay && %s" %
                    (keep, self.last_cmd.replace(save_dir, "/tmp/replay").replace(os.path.join(self.work, tag), keep)),
                ])
                break
            clock += datetime.timedelta(seconds=moved)
            shutil.rmtree(os.path.join(self.work, tag))
            if s == 0 and seed % 3 == 0:
                save = os.path.join(save_dir, SAVE_NAME)
                make_veteran(save, rng)
                self.prev_saved = read_save(save)
        shutil.rmtree(save_dir, ignore_errors=True)
        return {"seed": seed, "failure": failure, "sessions": self.sessions, "runs": self.runs,
                "replays": self.replays, "seen": self.seen}


def play_round(args, work, prices, seed):
    return Round(args, work, prices, seed).play()


def merge_seen(total, seen):
    for k, v in seen.items():
        if isinstance(v, set):
            total.setdefault(k, set()).update(v)
        elif k in ("dumps", "trees", "rewards"):
            total[k] = total.get(k, 0) + v
        else:
            total[k] = max(total.get(k, 0), v)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    repo = os.path.dirname(os.path.dirname(here))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    # `make test` builds build/ci, `make play` build/play: take what exists.
    builds = [os.path.join(repo, "build", b, "desktop", "hookly") for b in ("ci", "release", "play", "debug")]
    default_hookly = next((b for b in builds if os.access(b, os.X_OK)), builds[0])
    ap.add_argument("--hookly", default=default_hookly,
                    help="the program (default: the first of build/{ci,release,play,debug}/desktop/hookly)")
    ap.add_argument("--res", default=None, help="resource directory (default: res beside the program's build)")
    ap.add_argument("--seconds", type=float, default=None)
    ap.add_argument("--minutes", type=float, default=None)
    ap.add_argument("--seed", type=int, default=1, help="seed of the first round")
    ap.add_argument("--rounds", type=int, default=None, help="stop after this many rounds")
    ap.add_argument("--sessions", type=int, default=3, help="program sessions per round")
    ap.add_argument("--steps", type=int, default=8, help="most observed steps per session")
    ap.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1), help="rounds run at once")
    ap.add_argument("--timeout", type=int, default=180, help="seconds before a run counts as hung")
    ap.add_argument("--keep", default=os.path.join(tempfile.gettempdir(), "hookly_soak_failures"))
    ap.add_argument("--max-failures", type=int, default=1)
    args = ap.parse_args()
    args.hookly = os.path.abspath(args.hookly)
    if args.res is None:
        args.res = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(args.hookly))), "res")
    budget = args.seconds if args.seconds is not None else 60 * (args.minutes if args.minutes is not None else 1)
    if not os.access(args.hookly, os.X_OK):
        print("soak: no program at %s (run `make test` first, or give --hookly)" % args.hookly)
        return 2
    try:
        prices = load_prices(args.res)
    except (OSError, ValueError, IndexError, TypeError) as e:
        print("soak: cannot read the prices in %s: %s" % (os.path.join(args.res, "data", "fish_data.json"), e))
        return 2

    work = tempfile.mkdtemp(prefix="hookly_soak_")
    deadline = time.monotonic() + budget
    rounds = sessions = runs = replays = 0
    failures = []
    seen = {}
    next_seed = args.seed
    started = 0

    def more():
        return (time.monotonic() < deadline and len(failures) < args.max_failures
                and (args.rounds is None or started < args.rounds))

    try:
        with concurrent.futures.ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            pending = set()
            while True:
                while len(pending) < max(1, args.jobs) and more():
                    pending.add(pool.submit(play_round, args, work, prices, next_seed))
                    next_seed += 1
                    started += 1
                if not pending:
                    break
                done, pending = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
                for f in done:
                    r = f.result()
                    sessions += r["sessions"]
                    runs += r["runs"]
                    replays += r["replays"]
                    merge_seen(seen, r["seen"])
                    if r["failure"]:
                        failures.append(r["failure"])
                        print(r["failure"], flush=True)
                    else:
                        rounds += 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("soak: %d rounds, %d sessions, %d program runs, %d hidden-button replays, %d failures" %
          (rounds, sessions, runs, replays, len(failures)))
    print("soak: %d dumps and %d trees checked, %d videos answered; most: catches %d, line %d, hooks %d, coins %d" %
          (seen.get("dumps", 0), seen.get("trees", 0), seen.get("rewards", 0), seen.get("catches", 0),
           seen.get("lineM", 0), seen.get("hooks", 0), seen.get("coins", 0)))
    print("soak: pages seen: %s; popups seen: %s" % (", ".join(str(p) for p in sorted(seen.get("pages", ()))),
                                                     ", ".join(sorted(seen.get("screens", ()))) or "none"))
    print("soak: %d distinct buttons pressed" % len(seen.get("buttons", ())))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
