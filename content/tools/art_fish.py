"""Sea creatures: the 53 fish (normal and golden), bosses, bomb, bubble,
treasure box and bones.  Fish face left (the mouth at the left)."""
import math

from svg import dark, doc, light, lingrad, radgrad, sparkle

GOLD = {"body": "#ffc928", "belly": "#fff1a8", "fin": "#ff9d00"}
HEIGHT = {"long": 0.3, "oval": 0.52, "round": 0.78, "tall": 0.62, "eel": 0.17,
          "shark": 0.34, "sword": 0.28, "angler": 0.66, "sunfish": 0.8}


def fish_svg(f, gold=False, boss=None, open_mouth=False):
    """Returns (svg, width, height, box) where box = (x, y, w, h) of the body
    relative to the image centre, y up."""
    L = float(f["length"])
    shape = f["shape"]
    body, belly, fin = f["body"], f["belly"], f["fin"]
    if gold:
        body, belly, fin = GOLD["body"], GOLD["belly"], GOLD["fin"]
    bh = L * HEIGHT[shape] / 2
    pad = 14
    bill = L * 0.22 if shape == "sword" else 0
    fin_up = bh * (1.0 if shape in ("tall", "shark") else 0.6)
    if shape == "sunfish":
        fin_up = bh * 0.9
    if shape == "angler":
        fin_up = bh * 1.2
    W = int(L + 2 * pad)
    H = int(2 * (bh + fin_up) + 2 * pad)
    cy = H / 2.0
    x0 = pad + bill
    x1 = pad + L
    blen = x1 - x0
    tail = 0.0 if shape in ("eel", "sunfish") else blen * 0.2
    bx = x1 - tail
    out = dark(body, 0.5) if not gold else "#a86a00"
    gid = "g%d%s" % (f["id"], "g" if gold else "")
    defs = lingrad(gid, [(0, light(body, 0.15)), (0.55, body), (1, belly)])
    defs += '<clipPath id="c%s"><path d="BODY"/></clipPath>' % gid
    nose = 0.02 if shape == "shark" else 0.08
    if shape in ("round", "sunfish", "angler"):
        bd = ("M%g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g Z" % (
            x0, cy, x0, cy - bh * 1.3, bx, cy - bh * 1.35, bx, cy,
            bx, cy + bh * 1.35, x0, cy + bh * 1.3, x0, cy))
    elif shape == "eel":
        bd = ("M%g,%g C%g,%g %g,%g %g,%g L%g,%g C%g,%g %g,%g %g,%g Z" % (
            x0, cy, x0 + blen * 0.05, cy - bh * 1.1, x0 + blen * 0.6, cy - bh * 1.05,
            x1, cy - bh * 0.15, x1, cy + bh * 0.15, x0 + blen * 0.6, cy + bh * 1.05,
            x0 + blen * 0.05, cy + bh * 1.0, x0, cy))
    else:
        bd = ("M%g,%g C%g,%g %g,%g %g,%g L%g,%g C%g,%g %g,%g %g,%g Z" % (
            x0, cy, x0 + blen * nose, cy - bh * 1.1, x0 + blen * 0.55, cy - bh * 1.15,
            bx, cy - bh * 0.28, bx, cy + bh * 0.28, x0 + blen * 0.55, cy + bh * 1.1,
            x0 + blen * nose, cy + bh * 0.95, x0, cy))
    defs = defs.replace("BODY", bd)
    sw = max(2.5, L / 70)
    s = ""
    # fins behind the body
    if shape in ("tall", "sunfish"):
        s += ('<path d="M%g,%g Q%g,%g %g,%g L%g,%g Z" fill="%s" stroke="%s" stroke-width="%g" '
              'stroke-linejoin="round"/>' % (x0 + blen * 0.3, cy - bh * 0.8, x0 + blen * 0.45,
                                             cy - bh - fin_up, bx + tail * 0.3, cy - bh * 0.5,
                                             bx - blen * 0.1, cy - bh * 0.3, fin, out, sw))
        s += ('<path d="M%g,%g Q%g,%g %g,%g L%g,%g Z" fill="%s" stroke="%s" stroke-width="%g" '
              'stroke-linejoin="round"/>' % (x0 + blen * 0.35, cy + bh * 0.8, x0 + blen * 0.5,
                                             cy + bh + fin_up * 0.9, bx + tail * 0.2,
                                             cy + bh * 0.5, bx - blen * 0.1, cy + bh * 0.3,
                                             fin, out, sw))
    elif shape == "shark":
        s += ('<path d="M%g,%g L%g,%g L%g,%g Z" fill="%s" stroke="%s" stroke-width="%g" '
              'stroke-linejoin="round"/>' % (x0 + blen * 0.35, cy - bh * 0.85, x0 + blen * 0.52,
                                             cy - bh - fin_up, x0 + blen * 0.58, cy - bh * 0.8,
                                             dark(body, 0.1), out, sw))
    elif shape != "eel":
        s += ('<path d="M%g,%g Q%g,%g %g,%g Z" fill="%s" stroke="%s" stroke-width="%g" '
              'stroke-linejoin="round"/>' % (x0 + blen * 0.3, cy - bh * 0.9, x0 + blen * 0.5,
                                             cy - bh - fin_up, x0 + blen * 0.7, cy - bh * 0.6,
                                             fin, out, sw))
    else:
        s += ('<path d="M%g,%g Q%g,%g %g,%g Z" fill="%s" stroke="%s" stroke-width="%g"/>' % (
            x0 + blen * 0.15, cy - bh * 0.9, x0 + blen * 0.6, cy - bh * 2.2, x1, cy - bh * 0.2,
            fin, out, sw))
    # tail
    if tail:
        if shape == "shark":
            s += ('<path d="M%g,%g L%g,%g Q%g,%g %g,%g L%g,%g Q%g,%g %g,%g Z" fill="%s" '
                  'stroke="%s" stroke-width="%g" stroke-linejoin="round"/>' % (
                      bx - 4, cy, x1, cy - bh * 1.9, x1 - tail * 0.3, cy - bh * 0.4, x1 - tail * 0.4,
                      cy, x1 - tail * 0.1, cy + bh * 1.1, x1 - tail * 0.5, cy + bh * 0.3, bx - 4, cy,
                      dark(body, 0.1), out, sw))
        else:
            s += ('<path d="M%g,%g L%g,%g Q%g,%g %g,%g Z" fill="%s" stroke="%s" '
                  'stroke-width="%g" stroke-linejoin="round"/>' % (
                      bx - 6, cy, x1, cy - bh * 1.0, x1 - tail * 0.35, cy, x1, cy + bh * 1.0,
                      fin, out, sw))
            s = s.replace('Q%g,%g %g,%g Z" fill="%s"' % (x1 - tail * 0.35, cy, x1, cy + bh * 1.0, fin),
                          'Q%g,%g %g,%g L%g,%g Z" fill="%s"' % (x1 - tail * 0.35, cy, x1, cy + bh,
                                                                  bx - 6, cy, fin))
    if bill:
        s += ('<path d="M%g,%g L%g,%g L%g,%g Z" fill="%s" stroke="%s" stroke-width="%g" '
              'stroke-linejoin="round"/>' % (pad, cy + 2, x0 + 6, cy - bh * 0.25, x0 + 6,
                                             cy + bh * 0.2, dark(body, 0.15), out, sw * 0.8))
    if shape == "angler":
        lx, ly = x0 - 4 + blen * 0.05, cy - bh * 1.7
        s += ('<path d="M%g,%g Q%g,%g %g,%g" fill="none" stroke="%s" stroke-width="%g"/>'
              '<circle cx="%g" cy="%g" r="%g" fill="%s" fill-opacity="0.35"/>'
              '<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="%g"/>' % (
                  x0 + blen * 0.35, cy - bh * 1.1, x0 + blen * 0.2, cy - bh * 2.2, lx, ly,
                  out, sw, lx, ly, bh * 0.3, light(fin, 0.3), lx, ly, bh * 0.13,
                  light(fin, 0.5), out, sw * 0.6))
    # body
    s += '<path d="%s" fill="url(#%s)" stroke="%s" stroke-width="%g"/>' % (bd, gid, out, sw)
    pat = ""
    pc = dark(fin, 0.05) if not gold else "#e89a00"
    rng = f["id"] * 7919
    if f["pattern"] == "stripes":
        for i in range(5):
            x = x0 + blen * (0.22 + 0.14 * i)
            pat += '<rect x="%g" y="%g" width="%g" height="%g" fill="%s" fill-opacity="0.75"/>' % (
                x, cy - bh * 1.5, blen * 0.05, bh * 3, pc)
    elif f["pattern"] == "bands":
        for i in range(3):
            x = x0 + blen * (0.2 + 0.24 * i)
            pat += ('<rect x="%g" y="%g" width="%g" height="%g" fill="#ffffff" stroke="%s" '
                    'stroke-width="%g"/>' % (x, cy - bh * 1.5, blen * 0.08, bh * 3, out, sw))
    elif f["pattern"] in ("spots", "glow"):
        for i in range(9):
            rng = (rng * 1103515245 + 12345) % 2147483648
            px = x0 + blen * (0.3 + 0.55 * ((rng >> 8) % 1000) / 1000.0)
            rng = (rng * 1103515245 + 12345) % 2147483648
            py = cy + bh * (-0.7 + 1.4 * ((rng >> 8) % 1000) / 1000.0)
            r = bh * (0.1 if f["pattern"] == "spots" else 0.08)
            if f["pattern"] == "glow":
                pat += '<circle cx="%g" cy="%g" r="%g" fill="%s" fill-opacity="0.35"/>' % (
                    px, py, r * 2.2, fin)
                pat += '<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (px, py, r, light(fin, 0.4))
            else:
                pat += '<circle cx="%g" cy="%g" r="%g" fill="%s" fill-opacity="0.8"/>' % (
                    px, py, r, pc)
    elif f["pattern"] == "lines":
        for i in range(3):
            y = cy - bh * 0.5 + bh * 0.45 * i
            pat += '<rect x="%g" y="%g" width="%g" height="%g" fill="%s" fill-opacity="0.7"/>' % (
                x0, y, blen, max(2, bh * 0.1), pc)
    if pat:
        s += '<g clip-path="url(#c%s)">%s</g>' % (gid, pat)
    # belly shine and pectoral fin
    s += ('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#ffffff" fill-opacity="0.28"/>' % (
        x0 + blen * 0.42, cy - bh * 0.5, blen * 0.25, bh * 0.2))
    if shape != "eel":
        s += ('<path d="M%g,%g Q%g,%g %g,%g Q%g,%g %g,%g Z" fill="%s" stroke="%s" '
              'stroke-width="%g" stroke-linejoin="round"/>' % (
                  x0 + blen * 0.32, cy + bh * 0.1, x0 + blen * 0.48, cy + bh * 0.05,
                  x0 + blen * 0.5, cy + bh * 0.5, x0 + blen * 0.4, cy + bh * 0.45,
                  x0 + blen * 0.32, cy + bh * 0.1, fin, out, sw * 0.8))
    # eye and mouth
    er = max(5.0, min(bh * 0.3, L * 0.06))
    ex, ey = x0 + max(blen * 0.14, er * 1.4), cy - bh * 0.25
    if shape == "eel":
        ex, ey, er = x0 + blen * 0.06, cy - bh * 0.2, max(4.0, bh * 0.45)
    eye_col = "#ff2020" if boss else "#ffffff"
    s += ('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="%g"/>'
          '<circle cx="%g" cy="%g" r="%g" fill="#111"/><circle cx="%g" cy="%g" r="%g" '
          'fill="#fff"/>' % (ex, ey, er, eye_col, out, sw * 0.7, ex - er * 0.2, ey,
                             er * 0.55, ex - er * 0.35, ey - er * 0.3, er * 0.2))
    if boss:
        s += ('<path d="M%g,%g L%g,%g" stroke="#111" stroke-width="%g" stroke-linecap="round"/>'
              % (ex - er * 1.3, ey - er * 1.5, ex + er * 1.3, ey - er * 0.8, sw * 2))
    big_mouth = shape in ("angler",) or boss
    if big_mouth or open_mouth:
        mw, mh = blen * (0.2 if not open_mouth else 0.3), bh * (0.35 if not open_mouth else 0.8)
        my = cy + bh * 0.3
        s += ('<path d="M%g,%g L%g,%g L%g,%g Z" fill="#5a0a14" stroke="%s" stroke-width="%g" '
              'stroke-linejoin="round"/>' % (x0 - 2, my - mh * 0.5, x0 + mw, my, x0 - 2,
                                             my + mh * 0.5, out, sw))
        for i in range(4):
            tx = x0 + mw * (0.1 + 0.22 * i)
            s += ('<path d="M%g,%g L%g,%g L%g,%g Z" fill="#ffffff"/>' % (
                tx, my - mh * 0.5 * (1 - tx / (x0 + mw + 1) * 0), tx + mw * 0.08, my - mh * 0.05,
                tx + mw * 0.16, my - mh * 0.45))
    else:
        s += ('<path d="M%g,%g Q%g,%g %g,%g" fill="none" stroke="%s" stroke-width="%g" '
              'stroke-linecap="round"/>' % (x0 + 2, cy + bh * 0.12, x0 + blen * 0.05,
                                            cy + bh * 0.25, x0 + blen * 0.09, cy + bh * 0.15,
                                            out, sw * 0.8))
    if gold:
        for k, (fx, fy) in enumerate(((0.3, -0.9), (0.75, 0.7), (0.55, -0.2), (0.1, 0.8))):
            s += sparkle(x0 + blen * fx, cy + bh * fy, max(6, bh * 0.3), "#ffffff")
    box = (-L / 2 + bill * 0.5, -bh * 0.9, L * 0.85 - bill * 0.5, bh * 1.8)
    return doc(W, H, s, defs), W, H, box


def bubble_svg():
    s = ""
    for cx, cy, r in ((40, 90, 22), (62, 52, 14), (34, 30, 9), (70, 18, 6)):
        s += ('<circle cx="%g" cy="%g" r="%g" fill="#bff3ff" fill-opacity="0.35" '
              'stroke="#ffffff" stroke-width="3" stroke-opacity="0.9"/>'
              '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#ffffff" fill-opacity="0.8"/>' % (
                  cx, cy, r, cx - r * 0.35, cy - r * 0.4, r * 0.3, r * 0.18))
    return doc(100, 120, s)


def chest_svg(open_=False):
    OUT = "#3b1d0a"
    s = ('<ellipse cx="80" cy="124" rx="70" ry="10" fill="#000" fill-opacity="0.25"/>'
         '<rect x="16" y="62" width="128" height="62" rx="8" fill="#a0522d" stroke="%s" '
         'stroke-width="5"/><rect x="16" y="80" width="128" height="10" fill="#ffd23f" '
         'stroke="%s" stroke-width="3"/>' % (OUT, OUT))
    s += ('<path d="M16,64 Q80,6 144,64 Z" fill="#c8703a" stroke="%s" stroke-width="5"/>'
          '<path d="M40,64 Q80,30 120,64" fill="none" stroke="#ffd23f" stroke-width="6"/>' % OUT)
    s += ('<rect x="68" y="56" width="24" height="30" rx="4" fill="#ffd23f" stroke="%s" '
          'stroke-width="3"/><circle cx="80" cy="70" r="4" fill="%s"/>' % (OUT, OUT))
    s += sparkle(132, 30, 12) + sparkle(24, 44, 8)
    return doc(160, 136, s)


def bomb_svg():
    s = ""
    for i in range(10):
        a = math.pi * 2 * i / 10
        s += ('<path d="M%g,%g L%g,%g" stroke="#2a2a30" stroke-width="12" '
              'stroke-linecap="round"/>' % (80 + 40 * math.cos(a), 86 + 40 * math.sin(a),
                                            80 + 64 * math.cos(a), 86 + 64 * math.sin(a)))
    defs = radgrad("bg", [(0, "#6a6a78"), (0.7, "#2a2a34"), (1, "#111116")], 0.35, 0.35, 0.7)
    s += '<circle cx="80" cy="86" r="48" fill="url(#bg)" stroke="#000" stroke-width="5"/>'
    s += ('<path d="M80,38 Q86,14 104,10" fill="none" stroke="#8d6e63" stroke-width="6"/>'
          '<circle cx="106" cy="10" r="8" fill="#ff3b30"/><circle cx="106" cy="10" r="4" '
          'fill="#ffeb3b"/>')
    s += ('<circle cx="80" cy="84" r="22" fill="#ffffff"/><rect x="68" y="96" width="24" '
          'height="14" fill="#ffffff"/><circle cx="72" cy="82" r="7" fill="#111"/>'
          '<circle cx="88" cy="82" r="7" fill="#111"/><path d="M80,92 L76,98 L84,98 Z" '
          'fill="#111"/>')
    s += '<circle cx="62" cy="64" r="8" fill="#ffffff" fill-opacity="0.35"/>'
    return doc(160, 160, s, defs)


def boom_svg():
    pts = []
    for i in range(24):
        a = math.pi * 2 * i / 24
        r = 110 if i % 2 == 0 else 62
        pts.append("%.1f,%.1f" % (120 + r * math.cos(a), 120 + r * math.sin(a)))
    pts2 = []
    for i in range(16):
        a = math.pi * 2 * i / 16 + 0.2
        r = 70 if i % 2 == 0 else 40
        pts2.append("%.1f,%.1f" % (120 + r * math.cos(a), 120 + r * math.sin(a)))
    s = ('<polygon points="%s" fill="#ff6a00" stroke="#b30000" stroke-width="6" '
         'stroke-linejoin="round"/><polygon points="%s" fill="#ffe14d"/>'
         '<text x="120" y="134" font-family="DejaVu Sans" font-weight="bold" font-size="40" '
         'text-anchor="middle" fill="#b30000">BOOM!</text>' % (" ".join(pts), " ".join(pts2)))
    return doc(240, 240, s)


def bone_svg():
    OUT = "#5d4037"
    s = ('<path d="M14,40 L116,40" stroke="%s" stroke-width="10" stroke-linecap="round"/>'
         '<path d="M14,40 L116,40" stroke="#f5f0e6" stroke-width="6" stroke-linecap="round"/>' % OUT)
    for i in range(5):
        x = 34 + i * 15
        s += ('<path d="M%g,20 Q%g,40 %g,60" fill="none" stroke="%s" stroke-width="9" '
              'stroke-linecap="round"/><path d="M%g,20 Q%g,40 %g,60" fill="none" '
              'stroke="#f5f0e6" stroke-width="5" stroke-linecap="round"/>' % (
                  x, x + 6, x, OUT, x, x + 6, x))
    s += ('<circle cx="18" cy="40" r="16" fill="#f5f0e6" stroke="%s" stroke-width="4"/>'
          '<circle cx="14" cy="36" r="5" fill="#222"/><path d="M112,40 L132,22 L132,58 Z" '
          'fill="#f5f0e6" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (OUT, OUT))
    return doc(140, 80, s)


BOSSES = {
    93: {"id": 93, "name": "Iron Jaw", "shape": "shark", "body": "#4a5560", "belly": "#c9ced3",
         "fin": "#2e353d", "pattern": "none", "length": 400},
    94: {"id": 94, "name": "Lantern King", "shape": "angler", "body": "#4b1f5e", "belly": "#7a3b8f",
         "fin": "#ffd23f", "pattern": "glow", "length": 380},
    95: {"id": 95, "name": "Abyss Serpent", "shape": "eel", "body": "#a3122a", "belly": "#ff6b6b",
         "fin": "#2b0a10", "pattern": "spots", "length": 460},
}
