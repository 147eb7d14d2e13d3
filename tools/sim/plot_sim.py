#!/usr/bin/python3
"""Plots and summary of a hookly-sim study.

  plot_sim.py OUT_DIR [VARIANT ...]

Reads OUT_DIR/VARIANT/POLICY/seed_N.csv (one row per round) and
OUT_DIR/study.txt, and writes into OUT_DIR: coins.png, line.png,
collection.png (median and 10-90 % band across seeds over play time),
sea_maps.png (time to each sea map), videos.png (videos per day) and
summary.md. With two variants every plot shows both (solid, dashed).
"""

import csv
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

DAY = 86400.0
HOUR = 3600.0
STYLES = ["-", "--"]


def read_runs(out, variant):
    """{policy: [rows of one seed, ...]} with every field as a number."""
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
                rows = [{k: (v if k == "policy" else float(v)) for k, v in r.items()}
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


def step_on_grid(rows, field, grid):
    """The field's value after the last round at or before each grid time
    (play hours); before the first round, the first row's value."""
    if not rows:
        return np.full(len(grid), np.nan)
    t = np.array([r["play_seconds"] for r in rows]) / HOUR
    v = np.array([r[field] for r in rows])
    idx = np.searchsorted(t, grid, side="right") - 1
    return v[np.clip(idx, 0, len(v) - 1)]


def band(seed_rows, field, grid):
    m = np.array([step_on_grid(rows, field, grid) for rows in seed_rows])
    return np.nanpercentile(m, 10, axis=0), np.nanmedian(m, axis=0), np.nanpercentile(m, 90, axis=0)


def colours(policies):
    cmap = plt.get_cmap("tab10")
    return {p: cmap(i % 10) for i, p in enumerate(policies)}


def plot_over_time(data, field, ylabel, title, path, log=False):
    fig, ax = plt.subplots(figsize=(9, 5.5))
    if log:
        # Policies differ by orders of magnitude; 0 stays drawable.
        ax.set_yscale("symlog", linthresh=1000)
    policies = sorted({p for runs in data.values() for p in runs})
    col = colours(policies)
    end = max((rows[-1]["play_seconds"] for runs in data.values() for seeds in runs.values()
               for rows in seeds if rows), default=HOUR) / HOUR
    grid = np.linspace(0, end, 400)
    for vi, (variant, runs) in enumerate(data.items()):
        for p in policies:
            if p not in runs:
                continue
            lo, med, hi = band(runs[p], field, grid)
            label = p if len(data) == 1 else "%s (%s)" % (p, variant)
            ax.plot(grid, med, STYLES[vi % 2], color=col[p], label=label + ", median")
            ax.fill_between(grid, lo, hi, color=col[p], alpha=0.15 if vi == 0 else 0.08)
    ax.set_xlabel("play time (hours, sessions only)")
    ax.set_ylabel(ylabel)
    ax.set_title(title + " — median, band 10–90 % across seeds")
    ax.grid(alpha=0.3)
    ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def time_to_maps(seeds, field):
    """{map: [time (field) at which each seed first reached it, or None]}"""
    maps = {}
    top = int(max((r["sea_map"] for rows in seeds for r in rows), default=0))
    for m in range(1, max(top, 4) + 1):
        maps[m] = []
        for rows in seeds:
            hit = next((r[field] for r in rows if r["sea_map"] >= m), None)
            maps[m].append(hit)
    return maps


def plot_sea_maps(data, path):
    fig, axes = plt.subplots(1, 2, figsize=(11, 5))
    policies = sorted({p for runs in data.values() for p in runs})
    col = colours(policies)
    groups = [(v, p) for v, runs in data.items() for p in policies if p in runs]
    width = 0.8 / max(1, len(groups))
    for ax, field, scale, unit in ((axes[0], "sim_seconds", DAY, "simulated days"),
                                   (axes[1], "play_seconds", HOUR, "play hours")):
        for gi, (variant, p) in enumerate(groups):
            maps = time_to_maps(data[variant][p], field)
            xs, meds, los, his = [], [], [], []
            for m, hits in maps.items():
                got = [h / scale for h in hits if h is not None]
                v = np.array([h / scale if h is not None else np.inf for h in hits])
                med = np.median(v)
                if not got or not np.isfinite(med):
                    continue  # half the seeds or more never got there: no median
                xs.append(m + (gi - (len(groups) - 1) / 2) * width)
                meds.append(med)
                los.append(med - np.percentile(got, 10))
                his.append(max(0.0, np.percentile(v, 90) - med) if np.isfinite(np.percentile(v, 90)) else 0.0)
            label = p if len(data) == 1 else "%s (%s)" % (p, variant)
            hatch = None if list(data).index(variant) == 0 else "//"
            ax.bar(xs, meds, width=width, color=col[p], hatch=hatch, label=label,
                   yerr=[los, his], capsize=3, alpha=0.85)
        ax.set_xlabel("sea map")
        ax.set_ylabel(unit + " to open it")
        ax.set_xticks(range(1, 5))
        ax.grid(axis="y", alpha=0.3)
    axes[0].set_title("Time to each sea map (median, 10–90 %)")
    axes[1].legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def videos_per_day(rows, days):
    """Videos watched on each simulated day of one run."""
    out = np.zeros(days)
    prev = 0.0
    for r in rows:
        d = int(r["sim_seconds"] // DAY)
        if d < days:
            out[d] += r["videos"] - prev
        prev = r["videos"]
    return out


def plot_videos(data, days, path):
    fig, ax = plt.subplots(figsize=(9, 5))
    policies = sorted({p for runs in data.values() for p in runs})
    col = colours(policies)
    x = np.arange(1, days + 1)
    for vi, (variant, runs) in enumerate(data.items()):
        for p in policies:
            if p not in runs:
                continue
            m = np.array([videos_per_day(rows, days) for rows in runs[p]])
            lo, med, hi = (np.percentile(m, q, axis=0) for q in (10, 50, 90))
            label = p if len(data) == 1 else "%s (%s)" % (p, variant)
            ax.plot(x, med, STYLES[vi % 2], marker="o", color=col[p], label=label + ", median")
            ax.fill_between(x, lo, hi, color=col[p], alpha=0.15)
    ax.set_xlabel("simulated day")
    ax.set_ylabel("rewarded videos watched")
    ax.set_title("Videos per day — median, band 10–90 % across seeds")
    ax.set_xticks(x)
    ax.grid(alpha=0.3)
    ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def median_time(hits, scale):
    """Median over the seeds (a seed that never got there counts as later
    than any other), or None when half of them or more never did."""
    if not hits:
        return None
    med = np.median(np.array([h if h is not None else np.inf for h in hits]) / scale)
    return med if np.isfinite(med) else None


def map_cell(sim_hits, play_hits):
    got = sum(h is not None for h in sim_hits)
    days, hours = median_time(sim_hits, DAY), median_time(play_hits, HOUR)
    if days is None:
        return "not reached (%d/%d)" % (got, len(sim_hits))
    text = "%.1f d / %.1f h" % (days, hours)
    return text if got == len(sim_hits) else "%s (%d/%d)" % (text, got, len(sim_hits))


def summary(out, data, info, failures, days):
    lines = ["# Balance study", ""]
    lines.append("%s runs (%s seeds × %s simulated days per policy and table), %s sessions, %s rounds; "
                 "wall time %.1f s with %s session processes at once; %.0f simulated rounds per CPU second "
                 "(start-up and saving included)." % (
                     info.get("runs", "?"), info.get("seeds", "?"), info.get("days", "?"),
                     info.get("sessions", "?"), info.get("rounds", "?"),
                     float(info.get("wall_seconds", 0)), info.get("jobs", "?"),
                     float(info.get("rounds_per_cpu_second", 0))))
    lines.append("")
    if failures:
        lines += ["**Failed runs:**", ""] + ["- " + f for f in failures] + [""]
    for variant, runs in data.items():
        lines += ["## Price table: %s" % variant, "",
                  "Time to each sea map: median simulated days since the first start "
                  "/ median play hours (in how many seeds, when not all).", "",
                  "| policy | map 1 | map 2 | map 3 | map 4 |", "|---|---|---|---|---|"]
        for p, seeds in runs.items():
            sim = time_to_maps(seeds, "sim_seconds")
            play = time_to_maps(seeds, "play_seconds")
            cells = [map_cell(sim[m], play[m]) for m in range(1, 5)]
            lines.append("| %s | %s |" % (p, " | ".join(cells)))
        lines += ["", "After %d days (medians across seeds):" % days, "",
                  "| policy | rounds | play hours | line | hooks | collection | coins | videos/day |",
                  "|---|---|---|---|---|---|---|---|"]
        for p, seeds in runs.items():
            last = [rows[-1] for rows in seeds if rows]
            vpd = np.median([videos_per_day(rows, days).mean() for rows in seeds])

            def med(k):
                return np.median([r[k] for r in last]) if last else float("nan")
            lines.append("| %s | %.0f | %.1f | %.0f | %.0f | %.0f | %.0f | %.1f |" % (
                p, med("round"), med("play_seconds") / HOUR, med("line"), med("hooks"),
                med("collection"), med("coins"), vpd))
        lines.append("")
    lines += ["## Plots", ""]
    for name, title in (("coins", "Coins"), ("line", "Line level"), ("collection", "Collection size"),
                        ("sea_maps", "Time to each sea map"), ("videos", "Videos per day")):
        lines += ["### %s" % title, "", "![%s](%s.png)" % (title, name), ""]
    with open(os.path.join(out, "summary.md"), "w") as f:
        f.write("\n".join(lines))


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = argv[1]
    variants = argv[2:] or sorted(d for d in os.listdir(out) if os.path.isdir(os.path.join(out, d)))
    data = {v: read_runs(out, v) for v in variants}
    data = {v: runs for v, runs in data.items() if runs}
    if not data:
        print("plot_sim: no runs under %s" % out, file=sys.stderr)
        return 1
    info, failures = read_study(out)
    days = int(info.get("days", 0)) or 1 + int(max(rows[-1]["sim_seconds"] for runs in data.values()
                                                  for seeds in runs.values() for rows in seeds if rows) // DAY)
    plot_over_time(data, "coins", "coins (log scale)", "Coins", os.path.join(out, "coins.png"), log=True)
    plot_over_time(data, "line", "line level", "Line level", os.path.join(out, "line.png"))
    plot_over_time(data, "collection", "kinds in the collection", "Collection size",
                   os.path.join(out, "collection.png"))
    plot_sea_maps(data, os.path.join(out, "sea_maps.png"))
    plot_videos(data, days, os.path.join(out, "videos.png"))
    summary(out, data, info, failures, days)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
