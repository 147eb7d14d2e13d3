"""Reads the editable tables of content/ and checks them.

Each table is tab-separated text with a header line; '#' starts a comment
line.  A malformed row raises ContentError naming the file and line.
"""
import os
import re

from common import ContentError

COLOR = re.compile(r"^#[0-9a-fA-F]{6}$")

SCHEMAS = {
    "fish.tsv": [("id", int), ("name", str), ("shape", str), ("body", "color"),
                 ("belly", "color"), ("fin", "color"), ("pattern", str),
                 ("length", int)],
    "roles.tsv": [("id", int), ("name", str), ("skin", "color"), ("coat", "color"),
                  ("hat", str), ("hair", "color"), ("line", "color"),
                  ("voice", str), ("say", str)],
    "ships.tsv": [("id", int), ("name", str), ("hull", "color"), ("trim", "color"),
                  ("style", str), ("voice", str), ("say", str)],
    "themes.tsv": [("id", int), ("name", str), ("sky_top", "color"),
                   ("sky_low", "color"), ("sea_top", "color"), ("sea", "color"),
                   ("land", "color"), ("scenery", str)],
    "sounds.tsv": [("name", str), ("recipe", str)],
}

SHAPES = {"oval", "round", "tall", "long", "eel", "shark", "sword", "angler", "sunfish"}
PATTERNS = {"none", "stripes", "bands", "spots", "glow", "lines"}
HATS = {"souwester", "cap", "pirate", "straw", "helmet"}
SHIP_STYLES = {"row", "trawler", "sail", "pirate", "yacht"}


def read_table(path, schema):
    rows = []
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
    except OSError as e:
        raise ContentError(path, "cannot read: %s" % e.strerror)
    header = None
    for no, line in enumerate(lines, 1):
        if not line.strip() or line.startswith("#"):
            continue
        cells = line.split("\t")
        if header is None:
            header = cells
            want = [n for n, _ in schema]
            if header != want:
                raise ContentError("%s:%d" % (path, no),
                                   "header must be %s" % "\\t".join(want))
            continue
        if len(cells) != len(schema):
            raise ContentError("%s:%d" % (path, no), "expected %d tab-separated "
                               "columns, found %d" % (len(schema), len(cells)))
        row = {"_where": "%s:%d" % (path, no)}
        for (name, kind), cell in zip(schema, cells):
            cell = cell.strip()
            if kind is int:
                try:
                    row[name] = int(cell)
                except ValueError:
                    raise ContentError(row["_where"], "column %s: %r is not "
                                       "an integer" % (name, cell))
            elif kind == "color":
                if not COLOR.match(cell):
                    raise ContentError(row["_where"], "column %s: %r is not a "
                                       "#rrggbb colour" % (name, cell))
                row[name] = cell
            else:
                if not cell:
                    raise ContentError(row["_where"], "column %s is empty" % name)
                row[name] = cell
        rows.append(row)
    if header is None:
        raise ContentError(path, "no header line")
    return rows


def check_ids(rows, path, expected):
    ids = [r["id"] for r in rows]
    if sorted(ids) != list(expected):
        raise ContentError(path, "ids must be exactly %d..%d, once each" %
                           (expected[0], expected[-1]))


def check_choice(rows, column, allowed):
    for r in rows:
        if r[column] not in allowed:
            raise ContentError(r["_where"], "column %s: %r is not one of %s" %
                               (column, r[column], ", ".join(sorted(allowed))))


def load(src):
    t = {}
    for name, schema in SCHEMAS.items():
        t[name.split(".")[0]] = read_table(os.path.join(src, name), schema)
    check_ids(t["fish"], os.path.join(src, "fish.tsv"), range(1, 54))
    check_ids(t["roles"], os.path.join(src, "roles.tsv"), range(0, 5))
    check_ids(t["ships"], os.path.join(src, "ships.tsv"), range(0, 5))
    check_ids(t["themes"], os.path.join(src, "themes.tsv"), range(0, 5))
    check_choice(t["fish"], "shape", SHAPES)
    check_choice(t["fish"], "pattern", PATTERNS)
    check_choice(t["roles"], "hat", HATS)
    check_choice(t["ships"], "style", SHIP_STYLES)
    for r in t["fish"]:
        if not 60 <= r["length"] <= 400:
            raise ContentError(r["_where"], "length must lie in 60..400")
    for k in ("fish", "roles", "ships", "themes"):
        t[k] = sorted(t[k], key=lambda r: r["id"])
    t["src"] = src
    return t
