#!/usr/bin/python3
"""Plots, summary and report of a hookly-sim study.

  plot_sim.py OUT_DIR [VARIANT ...]

Reads OUT_DIR/VARIANT/POLICY/seed_N.csv (one row per round, columns in
tools/sim/README.md) and OUT_DIR/study.txt, and writes into OUT_DIR the PNGs,
summary.md and report.html (the summary with every plot in one file).

Every curve is a median across seeds with a 10-90 % band, drawn only where at
least half of the seeds still have data: a policy whose sessions end early
stops where its data stops. With a reference table (--compare), the other
tables' differences from it are paired by seed (the same seed plays the same
game on both tables) and given with a 90 % interval across seeds.
"""

import base64
import csv
import html
import os
import sys
import warnings

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

DAY = 86400.0
HOUR = 3600.0
MAPS = 4
TEXT_COLUMNS = ("policy", "end_reason", "video_ids")
SOURCES = (("income_catch", "catch"), ("income_new_fish", "new fish"), ("income_aquarium", "aquarium"),
           ("income_video", "videos"), ("income_other", "other"))
SINKS = (("spent_line", "line"), ("spent_hook", "hooks"))
# Reward ids of the game's rewarded videos, by placement.
PLACEMENTS = {1: "aquarium", 2: "box: lives", 3: "box: gold hook", 4: "new fish x10", 5: "collection upgrade",
              6: "store: lives", 7: "store: coins", 8: "round x2", 9: "gold popup: lives", 10: "gold popup: coins",
              11: "lives popup"}
# Two-sided 90 % quantiles of Student's t by degrees of freedom.
T90 = [6.314, 2.920, 2.353, 2.132, 2.015, 1.943, 1.895, 1.860, 1.833, 1.812, 1.796, 1.782, 1.771, 1.761,
       1.753, 1.746, 1.740, 1.734, 1.729, 1.725, 1.721, 1.717, 1.714, 1.711, 1.708, 1.706, 1.703, 1.701,
       1.699, 1.697]


def read_runs(out, variant):
    """{policy: [rows of one seed, ...]}; numbers as floats."""
    runs = {}
    base = os.path.join(out, variant)
    for policy in sorted(os.listdir(base)):
        pdir = os.path.join(base, policy)
        if not os.path.isdir(pdir) or policy == "table":
            continue
        for name in sorted(os.listdir(pdir)):
            if not (name.startswith("seed_") and name.endswith(".csv")):
                continue
            with open(os.path.join(pdir, name), newline="") as f:
                rows = [{k: (v if k in TEXT_COLUMNS else float(v)) for k, v in r.items()}
                        for r in csv.DictReader(f)]
            runs.setdefault(policy, []).append(rows)
    return runs


def read_study(out):
    info, failures = {}, []
    path = os.path.join(out, "study.txt")
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                key, _, value = line.strip().partition(" ")
                if key == "failure":
                    failures.append(value)
                elif key != "variant":
                    info[key] = value
    return info, failures


def label_of(variant, policy, data):
    return policy if len(data) == 1 else "%s (%s)" % (policy, variant)


def on_grid(rows, field, time_field, scale, grid):
    """The field after the last round at or before each grid time; before
    the first round the first row's value; after the run's data ends, NaN."""
    if not rows:
        return np.full(len(grid), np.nan)
    t = np.array([r[time_field] for r in rows]) / scale
    v = np.array([r[field] for r in rows])
    idx = np.clip(np.searchsorted(t, grid, side="right") - 1, 0, len(v) - 1)
    out = v[idx].astype(float)
    out[grid > t[-1]] = np.nan
    return out


def per_day(rows, field, days):
    """The field at the end of each calendar day 1..days; NaN after the data."""
    out = np.full(days, np.nan)
    last_day = 0
    for r in rows:
        d = int(r["day"])
        if 1 <= d <= days:
            out[d - 1] = r[field]
            last_day = d
    for d in range(1, last_day + 1):  # a day without rounds keeps the day before
        if np.isnan(out[d - 1]) and d > 1:
            out[d - 1] = out[d - 2]
    return out


def band(matrix):
    """10 %, median, 90 % where at least half of the seeds have data."""
    m = np.asarray(matrix, dtype=float)
    enough = np.sum(~np.isnan(m), axis=0) * 2 >= m.shape[0]
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)  # columns where no seed has data
        lo, med, hi = (np.nanpercentile(m, q, axis=0) for q in (10, 50, 90))
    for a in (lo, med, hi):
        a[~enough] = np.nan
    return lo, med, hi


def colours(keys):
    cmap = plt.get_cmap("tab10")
    return {k: cmap(i % 10) for i, k in enumerate(keys)}


def styles(data):
    """(variant, policy) → (colour, line style): colours by policy and
    styles by table for one or two tables; by table within a policy's
    panel for sweeps."""
    policies = sorted({p for runs in data.values() for p in runs})
    col = colours(policies)
    return {(v, p): (col[p], ["-", "--", ":", "-."][i % 4]) for i, v in enumerate(data) for p in policies}


def plot_progress(data, days, field, ylabel, title, path, log=False):
    """Per play hour (left) and per calendar day (right)."""
    fig, axes = plt.subplots(1, 2, figsize=(13, 5.2))
    st = styles(data)
    for variant, runs in data.items():
        for p, seeds in runs.items():
            colour, ls = st[(variant, p)]
            end = max(rows[-1]["play_seconds"] for rows in seeds if rows) / HOUR if seeds else 1
            grid = np.linspace(0, end, 300)
            lo, med, hi = band([on_grid(rows, field, "play_seconds", HOUR, grid) for rows in seeds])
            axes[0].plot(grid, med, ls, color=colour, label=label_of(variant, p, data))
            axes[0].fill_between(grid, lo, hi, color=colour, alpha=0.12)
            x = np.arange(1, days + 1)
            lo, med, hi = band([per_day(rows, field, days) for rows in seeds])
            axes[1].plot(x, med, ls, marker="o", color=colour, label=label_of(variant, p, data))
            axes[1].fill_between(x, lo, hi, color=colour, alpha=0.12)
    axes[0].set_xlabel("play time (hours in sessions)")
    axes[1].set_xlabel("calendar day (1 = the day of the first start)")
    axes[1].set_xticks(range(1, days + 1))
    for ax in axes:
        ax.set_ylabel(ylabel)
        ax.grid(alpha=0.3)
        if log:
            ax.set_yscale("symlog", linthresh=1000)
    axes[0].legend(fontsize=8)
    fig.suptitle(title + " — median, band 10–90 % across seeds (drawn while half the seeds have data)")
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def time_to(seeds, field, threshold, time_field):
    """Per seed: the first time_field at which field ≥ threshold, or None."""
    return [next((r[time_field] for r in rows if r[field] >= threshold), None) for rows in seeds]


def median_time(hits, scale):
    """Median over the seeds (a seed that never got there counts as later
    than any other), or None when half of them or more never did."""
    if not hits:
        return None
    med = np.median(np.array([h if h is not None else np.inf for h in hits]) / scale)
    return med if np.isfinite(med) else None


def plot_sea_maps(data, path):
    fig, axes = plt.subplots(1, 2, figsize=(12, 5))
    groups = [(v, p) for v, runs in data.items() for p in sorted(runs)]
    st = styles(data)
    width = 0.8 / max(1, len(groups))
    for ax, field, scale, unit in ((axes[0], "sim_seconds", DAY, "days since the first start"),
                                   (axes[1], "play_seconds", HOUR, "play hours")):
        top = 0
        for gi, (variant, p) in enumerate(groups):
            colour, ls = st[(variant, p)]
            hatch = None if ls == "-" else "//"
            for m in range(1, MAPS + 1):
                hits = time_to(data[variant][p], "sea_map", m, field)
                x = m + (gi - (len(groups) - 1) / 2) * width
                med = median_time(hits, scale)
                got = [h / scale for h in hits if h is not None]
                if med is None:
                    # Not reached by half the seeds: marked, never a zero bar.
                    ax.plot([x], [0], marker="x", color=colour, markersize=9, mew=2)
                    ax.annotate("%d/%d" % (len(got), len(hits)), (x, 0), textcoords="offset points",
                                xytext=(0, 8), ha="center", fontsize=7, color=colour)
                    continue
                v = np.array([h / scale if h is not None else np.inf for h in hits])
                with np.errstate(invalid="ignore"):  # seeds that never got there are +inf
                    hi90 = np.percentile(v, 90)
                err = [[med - np.percentile(got, 10)], [hi90 - med if np.isfinite(hi90) else 0.0]]
                ax.bar([x], [med], width=width, color=colour, hatch=hatch, yerr=err, capsize=3, alpha=0.85,
                       label=label_of(variant, p, data) if m == 1 else None)
                top = max(top, med)
        ax.set_xlabel("sea map (× = not reached by half the seeds)")
        ax.set_ylabel(unit + " to open it")
        ax.set_xticks(range(1, MAPS + 1))
        ax.grid(axis="y", alpha=0.3)
    axes[0].set_title("Time to each sea map (median, 10–90 %)")
    handles, labels = axes[0].get_legend_handles_labels()
    if handles:
        axes[1].legend(handles, labels, fontsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def plot_line_levels(data, path):
    fig, axes = plt.subplots(1, 2, figsize=(12, 5))
    st = styles(data)
    for variant, runs in data.items():
        for p, seeds in runs.items():
            colour, ls = st[(variant, p)]
            first = int(min(rows[0]["line"] for rows in seeds if rows))
            last = int(max(rows[-1]["line"] for rows in seeds if rows))
            levels = list(range(first + 1, last + 1))
            for ax, field, scale in ((axes[0], "sim_seconds", DAY), (axes[1], "play_seconds", HOUR)):
                meds = [median_time(time_to(seeds, "line", lv, field), scale) for lv in levels]
                xs = [lv for lv, m in zip(levels, meds) if m is not None]
                ax.plot(xs, [m for m in meds if m is not None], ls, marker=".", color=colour,
                        label=label_of(variant, p, data))
    axes[0].set_ylabel("days since the first start")
    axes[1].set_ylabel("play hours")
    for ax in axes:
        ax.set_xlabel("line level")
        ax.grid(alpha=0.3)
    axes[0].set_title("Time to each line level (median; levels half the seeds reach)")
    axes[0].legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def daily_flows(seeds, days):
    """Mean coins per day across seeds: {source or sink name: [per day]}."""
    flows = {}
    for key, name in SOURCES + SINKS:
        m = np.zeros((max(1, len(seeds)), days))
        for si, rows in enumerate(seeds):
            for r in rows:
                d = int(r["day"])
                if 1 <= d <= days:
                    m[si, d - 1] += r[key]
        flows[name] = m.mean(axis=0)
    return flows


def plot_flows(data, days, path):
    panels = [(v, p) for v, runs in data.items() for p in sorted(runs)]
    cols = min(3, len(panels))
    nrows = (len(panels) + cols - 1) // cols
    fig, axes = plt.subplots(nrows, cols, figsize=(5.2 * cols, 4.2 * nrows), squeeze=False)
    col = colours([n for _, n in SOURCES + SINKS])
    x = np.arange(1, days + 1)
    for ax, (variant, p) in zip(axes.flat, panels):
        flows = daily_flows(data[variant][p], days)
        bottom = np.zeros(days)
        for _, name in SOURCES:
            ax.bar(x, flows[name], bottom=bottom, color=col[name], label=name)
            bottom += flows[name]
        bottom = np.zeros(days)
        for _, name in SINKS:
            ax.bar(x, -flows[name], bottom=bottom, color=col[name], label="spent: " + name, hatch="..")
            bottom -= flows[name]
        ax.axhline(0, color="black", lw=0.8)
        ax.set_title(label_of(variant, p, data), fontsize=10)
        ax.set_xlabel("calendar day")
        ax.set_ylabel("coins (mean across seeds)")
        ax.set_xticks(x)
        ax.grid(axis="y", alpha=0.3)
    for ax in list(axes.flat)[len(panels):]:
        ax.axis("off")
    axes.flat[0].legend(fontsize=7)
    fig.suptitle("Coins in by source (up) and out on upgrades (down), per day")
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def sessions_of(rows):
    """[(play minutes, lives at its last round)] of each session of a run."""
    out, prev_end = [], 0.0
    for i, r in enumerate(rows):
        if i + 1 == len(rows) or rows[i + 1]["session"] != r["session"]:
            out.append(((r["play_seconds"] - prev_end) / 60.0, r["lives"]))
            prev_end = r["play_seconds"]
    return out


def plot_sessions(data, path):
    fig, axes = plt.subplots(1, 2, figsize=(12, 4.8))
    st = styles(data)
    for variant, runs in data.items():
        for p, seeds in runs.items():
            colour, ls = st[(variant, p)]
            s = [x for rows in seeds for x in sessions_of(rows)]
            if not s:
                continue
            label = label_of(variant, p, data)
            axes[0].hist([m for m, _ in s], bins=30, histtype="step", color=colour, ls=ls, lw=1.5, label=label)
            axes[1].hist([lv for _, lv in s], bins=30, histtype="step", color=colour, ls=ls, lw=1.5, label=label)
    axes[0].set_xlabel("session length (play minutes until its last round)")
    axes[1].set_xlabel("lives left at the session's last round")
    for ax in axes:
        ax.set_ylabel("sessions")
        ax.grid(alpha=0.3)
    axes[0].legend(fontsize=8)
    fig.suptitle("Sessions: how long they last and the lives they end with")
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def videos_by_placement(seeds, days):
    """Mean videos per run and day, by placement."""
    counts = {}
    for rows in seeds:
        for r in rows:
            for vid in filter(None, r["video_ids"].split("+")):
                name = PLACEMENTS.get(int(vid), "id " + vid)
                counts[name] = counts.get(name, 0) + 1
    n = max(1, len(seeds)) * max(1, days)
    return {k: v / n for k, v in sorted(counts.items())}


def plot_videos(data, days, path):
    fig, ax = plt.subplots(figsize=(10, 5))
    groups = [(v, p) for v, runs in data.items() for p in sorted(runs)]
    per = {g: videos_by_placement(data[g[0]][g[1]], days) for g in groups}
    names = sorted({n for c in per.values() for n in c})
    st = styles(data)
    width = 0.8 / max(1, len(groups))
    for gi, g in enumerate(groups):
        colour, ls = st[g]
        xs = [i + (gi - (len(groups) - 1) / 2) * width for i in range(len(names))]
        ax.bar(xs, [per[g].get(n, 0) for n in names], width=width, color=colour,
               hatch=None if ls == "-" else "//", label=label_of(g[0], g[1], data))
    ax.set_xticks(range(len(names)))
    ax.set_xticklabels(names, rotation=20, ha="right", fontsize=8)
    ax.set_ylabel("videos per run and day (mean)")
    ax.set_title("Rewarded videos by placement" + ("" if names else " — no video watched"))
    ax.grid(axis="y", alpha=0.3)
    if groups:
        ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def plot_sweep(data, days, path):
    """One panel per policy, one line per table with its band: the line
    level over calendar days."""
    policies = sorted({p for runs in data.values() for p in runs})
    fig, axes = plt.subplots(1, len(policies), figsize=(5.5 * len(policies), 4.6), squeeze=False)
    col = colours(list(data))
    x = np.arange(1, days + 1)
    for ax, p in zip(axes.flat, policies):
        for variant, runs in data.items():
            if p not in runs:
                continue
            lo, med, hi = band([per_day(rows, "line", days) for rows in runs[p]])
            ax.plot(x, med, marker="o", color=col[variant], label=variant)
            ax.fill_between(x, lo, hi, color=col[variant], alpha=0.12)
        ax.set_title(p)
        ax.set_xlabel("calendar day")
        ax.set_ylabel("line level")
        ax.set_xticks(x)
        ax.grid(alpha=0.3)
        ax.legend(fontsize=8)
    fig.suptitle("Sweep: line level per day, one line per table (median, 10–90 %)")
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def paired_difference(ref_seeds, seeds, m, field, scale):
    """Mean of (table − reference) over seeds that reached map m on both,
    its 90 % interval, and how many seeds that is."""
    ref = {int(rows[0]["seed"]): h for rows, h in zip(ref_seeds, time_to(ref_seeds, "sea_map", m, field)) if rows}
    d = []
    for rows, h in zip(seeds, time_to(seeds, "sea_map", m, field)):
        if rows and h is not None and ref.get(int(rows[0]["seed"])) is not None:
            d.append((h - ref[int(rows[0]["seed"])]) / scale)
    if not d:
        return None
    mean = float(np.mean(d))
    if len(d) < 2:
        return mean, None, None, len(d)
    half = T90[min(len(d) - 2, len(T90) - 1)] * float(np.std(d, ddof=1)) / np.sqrt(len(d))
    if len(d) - 1 > len(T90):
        half = 1.645 * float(np.std(d, ddof=1)) / np.sqrt(len(d))
    return mean, mean - half, mean + half, len(d)


def differences(data, reference):
    """{(variant, policy, map): (days diff, play-hours diff)} for every table
    but the reference."""
    out = {}
    for variant, runs in data.items():
        if variant == reference:
            continue
        for p, seeds in runs.items():
            if p not in data[reference]:
                continue
            for m in range(1, MAPS + 1):
                out[(variant, p, m)] = (paired_difference(data[reference][p], seeds, m, "sim_seconds", DAY),
                                        paired_difference(data[reference][p], seeds, m, "play_seconds", HOUR))
    return out


def diff_text(d, unit, reached):
    if d is None:
        return "not reached on both (table %d/%d, reference %d/%d)" % reached
    mean, lo, hi, n = d
    if lo is None:
        return "%+.2f %s (1 seed)" % (mean, unit)
    return "%+.2f %s [%+.2f, %+.2f] (%d seeds)" % (mean, unit, lo, hi, n)


def plot_differences(diffs, path):
    keys = sorted({(v, p) for v, p, _ in diffs})
    fig, ax = plt.subplots(figsize=(10, 5))
    col = colours(keys)
    width = 0.8 / max(1, len(keys))
    for ki, k in enumerate(keys):
        for m in range(1, MAPS + 1):
            d = diffs[(k[0], k[1], m)][0]
            x = m + (ki - (len(keys) - 1) / 2) * width
            if d is None:
                ax.plot([x], [0], marker="x", color=col[k], markersize=9, mew=2)
                continue
            mean, lo, hi, _ = d
            err = [[mean - lo], [hi - mean]] if lo is not None else None
            ax.bar([x], [mean], width=width, color=col[k], yerr=err, capsize=3,
                   label="%s (%s)" % (k[1], k[0]) if m == 1 else None)
    ax.axhline(0, color="black", lw=0.8)
    ax.set_xticks(range(1, MAPS + 1))
    ax.set_xlabel("sea map (× = not reached on both tables)")
    ax.set_ylabel("days later (+) or sooner (−) than the reference")
    ax.set_title("Difference in days to each sea map, paired by seed, 90 % interval")
    ax.grid(axis="y", alpha=0.3)
    ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def map_cell(sim_hits, play_hits):
    got = sum(h is not None for h in sim_hits)
    days, hours = median_time(sim_hits, DAY), median_time(play_hits, HOUR)
    if days is None:
        return "not reached (%d/%d)" % (got, len(sim_hits))
    text = "%.1f d / %.1f h" % (days, hours)
    return text if got == len(sim_hits) else "%s (%d/%d)" % (text, got, len(sim_hits))


def summary_lines(data, info, failures, days, diffs, reference, plots):
    lines = ["# Balance study", ""]
    state = info.get("state", "complete")
    if state != "complete":
        lines += ["**This study is %s: its CSVs end early.**" % state, ""]
    lines.append("%s runs (%s seeds × %s calendar days per policy and table), %s sessions, %s rounds; "
                 "wall time %.1f s with %s session processes at once; %.0f simulated rounds per CPU second, "
                 "%.0f× real time per core (start-up, waiting and saving included)." % (
                     info.get("runs", "?"), info.get("seeds", "?"), info.get("days", "?"),
                     info.get("sessions", "?"), info.get("rounds", "?"),
                     float(info.get("wall_seconds", 0)), info.get("jobs", "?"),
                     float(info.get("rounds_per_cpu_second", 0)), float(info.get("times_real_time_per_core", 0))))
    if info.get("command"):
        lines += ["", "Command: `%s`" % info["command"]]
    lines.append("")
    if failures:
        lines += ["**Failed or stuck runs** (their rows up to the failure are drawn):", ""]
        lines += ["- " + f for f in failures] + [""]
    if diffs:
        lines += ["## Differences from the reference table: %s" % reference, "",
                  "Days since the first start to each sea map, table minus reference, paired by seed: "
                  "mean [90 % interval] over the seeds that reached the map on both tables; "
                  "negative is sooner. Play hours in the second table.", ""]
        for pos, unit in ((0, "d"), (1, "h")):
            lines += ["| table | policy | map 1 | map 2 | map 3 | map 4 |", "|---|---|---|---|---|---|"]
            for v, p in sorted({(v, p) for v, p, _ in diffs}):
                cells = []
                for m in range(1, MAPS + 1):
                    got = [sum(h is not None for h in time_to(data[t][p], "sea_map", m, "sim_seconds"))
                           for t in (v, reference)]
                    n = [len(data[t][p]) for t in (v, reference)]
                    cells.append(diff_text(diffs[(v, p, m)][pos], unit, (got[0], n[0], got[1], n[1])))
                lines.append("| %s | %s | %s |" % (v, p, " | ".join(cells)))
            lines.append("")
    for variant, runs in data.items():
        lines += ["## Price table: %s" % variant, "",
                  "Time to each sea map: median days since the first start "
                  "/ median play hours (in how many seeds, when not all).", "",
                  "| policy | map 1 | map 2 | map 3 | map 4 |", "|---|---|---|---|---|"]
        for p, seeds in runs.items():
            cells = [map_cell(time_to(seeds, "sea_map", m, "sim_seconds"), time_to(seeds, "sea_map", m,
                                                                                  "play_seconds"))
                     for m in range(1, MAPS + 1)]
            lines.append("| %s | %s |" % (p, " | ".join(cells)))
        lines += ["", "At the end of the runs (medians across seeds):", "",
                  "| policy | rounds | play hours | line | hooks | collection | coins | videos/day | "
                  "bitten rounds |", "|---|---|---|---|---|---|---|---|---|"]
        for p, seeds in runs.items():
            last = [rows[-1] for rows in seeds if rows]
            vpd = np.median([rows[-1]["videos"] / days for rows in seeds if rows]) if last else float("nan")
            bitten = np.median([np.mean([r["end_reason"] == "bitten" for r in rows]) for rows in seeds if rows])

            def med(k):
                return np.median([r[k] for r in last]) if last else float("nan")
            lines.append("| %s | %.0f | %.1f | %.0f | %.0f | %.0f | %.0f | %.1f | %.0f %% |" % (
                p, med("round"), med("play_seconds") / HOUR, med("line"), med("hooks"),
                med("collection"), med("coins"), vpd, 100 * bitten))
        lines.append("")
    lines += ["## Plots", ""]
    for name, title in plots:
        lines += ["### %s" % title, "", "![%s](%s.png)" % (title, name), ""]
    return lines


def markdown_to_html(lines, out):
    """The summary's few constructs (headings, tables, lists, images, bold,
    code) as HTML, the images embedded so the report is one file."""
    body, table = [], []

    def inline(text):
        text = html.escape(text)
        while "**" in text:
            text = text.replace("**", "<b>", 1).replace("**", "</b>", 1)
        while text.count("`") >= 2:
            text = text.replace("`", "<code>", 1).replace("`", "</code>", 1)
        return text

    def flush():
        if table:
            body.append("<table>")
            for i, row in enumerate(r for r in table if not set(r.replace("|", "")) <= set("-")):
                tag = "th" if i == 0 else "td"
                cells = [c.strip() for c in row.strip().strip("|").split("|")]
                body.append("<tr>" + "".join("<%s>%s</%s>" % (tag, inline(c), tag) for c in cells) + "</tr>")
            body.append("</table>")
            table.clear()

    for line in lines:
        if line.startswith("|"):
            table.append(line)
            continue
        flush()
        if line.startswith("!["):
            name = line[line.index("(") + 1:line.rindex(")")]
            path = os.path.join(out, name)
            if os.path.exists(path):
                with open(path, "rb") as f:
                    data = base64.b64encode(f.read()).decode("ascii")
                body.append('<img alt="%s" src="data:image/png;base64,%s">' % (html.escape(name), data))
        elif line.startswith("#"):
            level = len(line) - len(line.lstrip("#"))
            body.append("<h%d>%s</h%d>" % (level, inline(line[level:].strip()), level))
        elif line.startswith("- "):
            body.append("<li>%s</li>" % inline(line[2:]))
        elif line:
            body.append("<p>%s</p>" % inline(line))
    flush()
    style = ("body{font-family:sans-serif;max-width:1400px;margin:2em auto;padding:0 1em}"
             "table{border-collapse:collapse;margin:1em 0}td,th{border:1px solid #bbb;padding:3px 8px}"
             "th{background:#eee}img{max-width:100%}")
    return ("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Balance study</title><style>%s</style>"
            "</head><body>\n%s\n</body></html>\n" % (style, "\n".join(body)))


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = argv[1]
    variants = argv[2:] or sorted(d for d in os.listdir(out) if os.path.isdir(os.path.join(out, d)))
    data = {v: read_runs(out, v) for v in variants if os.path.isdir(os.path.join(out, v))}
    data = {v: runs for v, runs in data.items() if runs}
    if not data:
        print("plot_sim: no runs under %s" % out, file=sys.stderr)
        return 1
    info, failures = read_study(out)
    last_day = max(int(rows[-1]["day"]) for runs in data.values() for seeds in runs.values()
                   for rows in seeds if rows)
    days = max(int(info.get("days", 0)), last_day, 1)
    plots = [("coins", "Coins"), ("line", "Line level"), ("collection", "Collection size"),
             ("sea_maps", "Time to each sea map"), ("line_levels", "Time to each line level"),
             ("flows", "Coins by source and upgrade, per day"), ("sessions", "Sessions and lives"),
             ("videos", "Videos by placement")]
    plot_progress(data, days, "coins", "coins (log scale)", "Coins", os.path.join(out, "coins.png"), log=True)
    plot_progress(data, days, "line", "line level", "Line level", os.path.join(out, "line.png"))
    plot_progress(data, days, "collection", "kinds in the collection", "Collection size",
                  os.path.join(out, "collection.png"))
    plot_sea_maps(data, os.path.join(out, "sea_maps.png"))
    plot_line_levels(data, os.path.join(out, "line_levels.png"))
    plot_flows(data, days, os.path.join(out, "flows.png"))
    plot_sessions(data, os.path.join(out, "sessions.png"))
    plot_videos(data, days, os.path.join(out, "videos.png"))
    if len(data) > 2:
        plot_sweep(data, days, os.path.join(out, "sweep.png"))
        plots.append(("sweep", "Sweep"))
    reference = info.get("reference")
    diffs = differences(data, reference) if reference in data and len(data) > 1 else {}
    if diffs:
        plot_differences(diffs, os.path.join(out, "differences.png"))
        plots.insert(0, ("differences", "Days to each sea map against the reference"))
    lines = summary_lines(data, info, failures, days, diffs, reference, plots)
    with open(os.path.join(out, "summary.md"), "w") as f:
        f.write("\n".join(lines))
    with open(os.path.join(out, "report.html"), "w") as f:
        f.write(markdown_to_html(lines, out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
