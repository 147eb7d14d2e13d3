"""Particle property lists (Apple XML plist) from particles.tsv."""
import os

from common import ContentError, Job

COLUMNS = ["file", "texture", "max", "duration", "life", "speed", "angle_var", "size",
           "end_size", "gravity_y", "start_rgba", "end_rgba", "pos_type", "spread"]


def plist(values):
    body = ""
    for k in sorted(values):
        v = values[k]
        if isinstance(v, str):
            body += "\t<key>%s</key>\n\t<string>%s</string>\n" % (k, v)
        elif isinstance(v, int):
            body += "\t<key>%s</key>\n\t<integer>%d</integer>\n" % (k, v)
        else:
            body += "\t<key>%s</key>\n\t<real>%g</real>\n" % (k, v)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST '
            '1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n<plist version="1.0">\n'
            '<dict>\n%s</dict>\n</plist>\n' % body)


def jobs(t):
    path = os.path.join(t["src"], "particles.tsv")
    try:
        lines = open(path, encoding="utf-8").read().split("\n")
    except OSError as e:
        raise ContentError(path, "cannot read: %s" % e.strerror)
    out = []
    header = None
    for no, line in enumerate(lines, 1):
        if not line.strip() or line.startswith("#"):
            continue
        cells = [c.strip() for c in line.split("\t")]
        where = "%s:%d" % (path, no)
        if header is None:
            if cells != COLUMNS:
                raise ContentError(where, "header must be " + "\\t".join(COLUMNS))
            header = cells
            continue
        if len(cells) != len(COLUMNS):
            raise ContentError(where, "expected %d columns, found %d" % (len(COLUMNS), len(cells)))
        r = dict(zip(COLUMNS, cells))
        try:
            num = {k: float(r[k]) for k in COLUMNS[2:10] + ["pos_type", "spread"]}
            sc = [float(x) for x in r["start_rgba"].split(",")]
            ec = [float(x) for x in r["end_rgba"].split(",")]
        except ValueError as e:
            raise ContentError(where, "not a number: %s" % e)
        if len(sc) != 4 or len(ec) != 4:
            raise ContentError(where, "colours need four components r,g,b,a")
        v = {"maxParticles": int(num["max"]), "duration": num["duration"], "emitterType": 0,
             "angle": 90.0, "angleVariance": num["angle_var"], "speed": num["speed"],
             "speedVariance": num["speed"] * 0.3, "particleLifespan": num["life"],
             "particleLifespanVariance": num["life"] * 0.3, "startParticleSize": num["size"],
             "startParticleSizeVariance": num["size"] * 0.3, "finishParticleSize": num["end_size"],
             "finishParticleSizeVariance": 0.0, "rotationStart": 0.0, "rotationStartVariance": 180.0,
             "rotationEnd": 180.0, "rotationEndVariance": 90.0, "gravityx": 0.0,
             "gravityy": num["gravity_y"], "radialAcceleration": 0.0, "radialAccelVariance": 0.0,
             "tangentialAcceleration": 0.0, "tangentialAccelVariance": 0.0,
             "sourcePositionVariancex": num["spread"], "sourcePositionVariancey": num["spread"],
             "maxRadius": 0.0, "maxRadiusVariance": 0.0, "minRadius": 0.0, "rotatePerSecond": 0.0,
             "rotatePerSecondVariance": 0.0, "positionType": int(num["pos_type"]),
             "blendFuncSource": 770, "blendFuncDestination": 1, "textureFileName": r["texture"]}
        for i, ch in enumerate(("Red", "Green", "Blue", "Alpha")):
            v["startColor" + ch] = sc[i]
            v["startColorVariance" + ch] = 0.1 if ch != "Alpha" else 0.0
            v["finishColor" + ch] = ec[i]
            v["finishColorVariance" + ch] = 0.0
        folder = os.path.dirname(r["file"])
        tex = os.path.join(folder, r["texture"])
        if tex not in t.get("textures", {tex}):
            pass
        out.append(Job(r["file"], "text", plist(v), where))
    if header is None:
        raise ContentError(path, "no header line")
    return out
