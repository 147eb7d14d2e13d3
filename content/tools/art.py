"""Every PNG of res/: SVG recipes rasterised by rsvg-convert.

Besides the jobs, jobs() records in t["geom"] the sizes the layouts need
(fish hit boxes, image sizes), so layouts and art never disagree."""
import math
import re

import art_fish
import icons
from common import Job, has_pressed, pressed_name
from svg import bleed, dark, doc, glossy, light, lingrad, mix, radgrad, rounded, sparkle, star, text

ATLASES = {
    # name: (cell w, cell h, fill, outline, glyph for "/")
    "num_white": (26, 36, "#ffffff", "#1b3a5c", "/"),
    "num_coin": (26, 36, "#fff3b0", "#6b3e00", "K"),
    "num_time": (18, 26, "#ffffff", "#1b3a5c", ":"),
    "num_score": (34, 46, "#ffe14d", "#7a3b00", "K"),
    "num_gold": (44, 60, "#ffd23f", "#7a3b00", "K"),
    "num_red": (32, 44, "#ff5c7a", "#ffffff", "/"),
}


def atlas_svg(name):
    cw, ch, fill, outline, sep = ATLASES[name]
    glyphs = ["+", sep] + [str(i) for i in range(10)]
    s = ""
    for i, g in enumerate(glyphs):
        s += text(cw * i + cw / 2.0, ch * 0.8, g, ch * 0.82, fill, outline, ch * 0.14)
    return doc(cw * 12, ch, s)


def button_svg(w, h, color, label=None, icon=None, size=None, icon_w=0):
    """A candy button; with an icon of icon_w on the left, the label is
    centred in the room right of it and shrunk until it fits there."""
    d, body = glossy(w, h, color, "b")
    if icon:
        body += icon
    if label:
        left = icon_w + 10 if icon else 16
        room = w - 16 - left
        fs = min(size or h * 0.36, room * 0.95 / max(0.5, text_em(label)))
        body += text(left + room / 2.0, h / 2.0 + fs * 0.36, label, fs, "#ffffff", dark(color, 0.55))
    return doc(w, h, body, d)


def text_em(s):
    """Rough width of s in em of DejaVu Sans Bold (capitals and digits are
    wider than lower case, spaces narrow)."""
    return sum(0.34 if c == " " else 0.74 if c.isupper() or c.isdigit() or c in "+%" else 0.62
               for c in s)


def pressed_svg(svgdoc, w, h):
    """The pressed look of a button image: a little darker and pushed down
    (shrunk towards its bottom edge), same canvas so it lines up."""
    flt = ('<filter id="hk_press" color-interpolation-filters="sRGB"><feColorMatrix type="matrix" '
           'values="0.8 0 0 0 0 0 0.8 0 0 0 0 0 0.8 0 0 0 0 0 1 0"/></filter>')
    k = 0.95
    head, rest = svgdoc.split("<defs>", 1)
    defs, body = rest.split("</defs>", 1)
    body = body[:body.rindex("</svg>")]
    return '%s<defs>%s%s</defs><g filter="url(#hk_press)" transform="translate(%g %g) scale(%g)">%s</g></svg>' % (
        head, flt, defs, w * (1 - k) / 2.0, h * (1 - k) * 0.8, k, body)


def round_button(s, color, icon):
    d = radgrad("r", [(0, light(color, 0.4)), (0.7, color), (1, dark(color, 0.25))], 0.4, 0.3, 0.7)
    body = ('<circle cx="%g" cy="%g" r="%g" fill="%s"/><circle cx="%g" cy="%g" r="%g" '
            'fill="url(#r)" stroke="%s" stroke-width="4"/>' % (
                s / 2, s / 2 + 3, s / 2 - 4, dark(color, 0.5), s / 2, s / 2, s / 2 - 6,
                dark(color, 0.5)))
    return doc(s, s, body + icon, d)


def panel_svg(w, h, title=None, color="#2f80ed", body_color="#fff7e6"):
    d = lingrad("p", [(0, light(color, 0.2)), (1, dark(color, 0.15))])
    s = rounded(6, 10, w - 12, h - 16, 36, dark(color, 0.55))
    s += rounded(6, 6, w - 12, h - 16, 36, "url(#p)", dark(color, 0.55), 5)
    s += rounded(26, 90 if title else 26, w - 52, h - (120 if title else 56), 24, body_color,
                 dark(color, 0.3), 3)
    if title:
        s += text(w / 2.0, 66, title, 44, "#ffffff", dark(color, 0.6), 8)
    return doc(w, h, s, d)


def label_svg(w, h, s, size, fill="#ffffff", outline="#1b3a5c"):
    return doc(w, h, text(w / 2.0, h / 2.0 + size * 0.36, s, size, fill, outline))


def ribbon_svg(w, h, s, color="#ff5a5f", size=None):
    size = size or h * 0.48
    b = ('<path d="M0,%g L%g,%g L%g,%g L%g,%g L%g,%g L0,%g L%g,%g Z" fill="%s"/>' % (
        h * 0.2, w * 0.12, h * 0.2, w * 0.12, h * 0.95, w * 0.88, h * 0.95, w * 0.88, h * 0.2,
        h * 0.95, w * 0.06, h * 0.58, dark(color, 0.35)))
    b += rounded(w * 0.08, 2, w * 0.84, h * 0.8, 12, color, dark(color, 0.5), 3)
    b += text(w / 2.0, h * 0.42 + size * 0.36, s, size, "#ffffff", dark(color, 0.55))
    return doc(w, h, b)


def multiline_svg(w, h, lines, size, fill="#3a2a1a"):
    s = ""
    for i, ln in enumerate(lines):
        s += ('<text x="%g" y="%g" font-family="DejaVu Sans" font-size="%g" fill="%s" '
              'text-anchor="middle">%s</text>' % (w / 2.0, size * 1.3 * (i + 1), size, fill,
                                                  ln.replace("&", "&amp;")))
    return doc(w, h, s)


# Extra height drawn beyond the 1280 design by the backgrounds that bleed:
# enough for screens up to 720 x 1760 design points (about 2.44 : 1).
TALL_BLEED = 480
# The sea tiles' plain margin above them, which overlaps the tile above.
SEA_BLEED = 320


def sea_tile(th, variant):
    """A 720 x 1520 sea tile, plain along its top and bottom edges so the
    tiles join, with a plain margin of SEA_BLEED above it (it overlaps the
    plain bottom of the tile above, and covers taller screens). Light rays
    fade in and out; nothing hangs in the plain bands."""
    c = th["sea"]
    d = lingrad("ray", [(0, "#ffffff", 0), (0.5, "#ffffff", 0.07), (1, "#ffffff", 0)])
    s = '<rect width="720" height="1520" fill="%s"/>' % c
    seed = th["id"] * 31 + variant * 7
    for i in range(7):
        seed = (seed * 1103515245 + 12345) % 2147483648
        x = 40 + (seed >> 8) % 640
        s += ('<path d="M%d,160 L%d,1160 L%d,1160 L%d,160 Z" fill="url(#ray)"/>'
              % (x, x - 130, x - 40, x + 50))
    for i in range(10):
        seed = (seed * 1103515245 + 12345) % 2147483648
        x = 20 + (seed >> 8) % 680
        y = 200 + (seed >> 4) % 940
        r = 4 + (seed >> 12) % 10
        s += ('<circle cx="%d" cy="%d" r="%d" fill="none" stroke="#ffffff" stroke-opacity="0.25" '
              'stroke-width="2"/>' % (x, y, r))
    return bleed(doc(720, 1520, s, d), top=SEA_BLEED, top_fill=c)


def home_bg(th):
    d = lingrad("sky", [(0, th["sky_top"]), (1, th["sky_low"])])
    d += lingrad("sea", [(0, th["sea_top"]), (1, th["sea"])])
    d += lingrad("ray", [(0, "#ffffff", 0.07), (0.6, "#ffffff", 0.04), (1, "#ffffff", 0)])
    s = '<rect width="720" height="460" fill="url(#sky)"/>'
    sc = th["scenery"]
    s += '<circle cx="600" cy="120" r="56" fill="#fff4a3" fill-opacity="0.9"/>'
    for cx, cy in ((140, 120), (420, 80)):
        s += ('<g fill="#ffffff" fill-opacity="0.9"><ellipse cx="%d" cy="%d" rx="60" ry="24"/>'
              '<ellipse cx="%d" cy="%d" rx="36" ry="28"/></g>' % (cx, cy, cx + 24, cy - 14))
    land = th["land"]
    if sc == "islands":
        s += '<ellipse cx="110" cy="462" rx="150" ry="40" fill="%s"/>' % land
        s += ('<path d="M100,440 Q96,380 120,330" stroke="#8d6e63" stroke-width="10" fill="none"/>'
              '<path d="M120,330 Q160,320 180,350 M120,330 Q80,310 60,340 M120,330 Q130,290 160,300" '
              'stroke="#2e9e44" stroke-width="14" fill="none" stroke-linecap="round"/>')
    elif sc == "reef":
        s += '<ellipse cx="620" cy="466" rx="140" ry="36" fill="%s"/>' % land
    elif sc == "ice":
        s += ('<path d="M40,462 L110,330 L150,380 L200,300 L260,462 Z" fill="#ffffff" '
              'stroke="#b3d9ff" stroke-width="4"/><path d="M520,462 L580,380 L640,462 Z" '
              'fill="#eaf6ff" stroke="#b3d9ff" stroke-width="4"/>')
    elif sc == "volcano":
        s += ('<path d="M420,462 L540,300 L580,300 L720,462 Z" fill="%s"/><path d="M540,300 '
              'Q560,250 580,300 Z" fill="#ff6a00"/><circle cx="560" cy="250" r="26" '
              'fill="#777" fill-opacity="0.5"/>' % land)
    else:
        s += ('<path d="M0,462 L80,380 L160,462 Z M560,462 L650,360 L720,430 L720,462 Z" '
              'fill="%s"/>' % land)
        for i in range(12):
            s += '<circle cx="%d" cy="%d" r="2" fill="#ffffff"/>' % (30 + i * 58, 40 + (i * 37) % 200)
    s += '<rect y="450" width="720" height="830" fill="url(#sea)"/>'
    s += ('<path d="M0,450 Q45,435 90,450 T180,450 T270,450 T360,450 T450,450 T540,450 '
          'T630,450 T720,450 L720,470 L0,470 Z" fill="#ffffff" fill-opacity="0.45"/>')
    for i in range(6):
        s += ('<path d="M%d,470 L%d,1100 L%d,1100 L%d,470 Z" fill="url(#ray)"/>'
              % (60 + i * 120, i * 120 - 80, i * 120 + 10, 120 + i * 120))
    return doc(720, 1280, s, d)


def fisher_svg(r):
    """The fisher, standing; the rod is a separate sprite."""
    OUT = "#1b2b44"
    skin, coat, hair = r["skin"], r["coat"], r["hair"]
    s = ('<rect x="44" y="110" width="72" height="80" rx="24" fill="%s" stroke="%s" '
         'stroke-width="5"/>' % (coat, OUT))
    s += '<rect x="58" y="130" width="44" height="10" rx="4" fill="%s"/>' % dark(coat, 0.2)
    s += '<circle cx="80" cy="78" r="38" fill="%s" stroke="%s" stroke-width="5"/>' % (skin, OUT)
    s += ('<circle cx="66" cy="76" r="6" fill="%s"/><circle cx="94" cy="76" r="6" fill="%s"/>'
          '<circle cx="64" cy="74" r="2" fill="#fff"/><circle cx="92" cy="74" r="2" fill="#fff"/>'
          '<circle cx="58" cy="92" r="7" fill="#ff8a80" fill-opacity="0.6"/>'
          '<circle cx="102" cy="92" r="7" fill="#ff8a80" fill-opacity="0.6"/>' % (OUT, OUT))
    hat = r["hat"]
    if hat in ("souwester", "pirate"):
        s += ('<path d="M60,96 Q80,128 100,96 Q96,112 80,114 Q64,112 60,96 Z" fill="%s" '
              'stroke="%s" stroke-width="3"/>' % (hair, OUT))
    s += '<path d="M70,98 Q80,106 90,98" fill="none" stroke="%s" stroke-width="4" ' \
         'stroke-linecap="round"/>' % OUT
    if hat == "souwester":
        s += ('<path d="M30,62 Q80,-4 130,62 Q80,50 30,62 Z" fill="%s" stroke="%s" '
              'stroke-width="5"/>' % (coat, OUT))
    elif hat == "cap":
        s += ('<path d="M44,64 Q80,14 116,64 Z" fill="%s" stroke="%s" stroke-width="5"/>'
              '<path d="M40,64 L14,70 Q40,56 60,60" fill="%s" stroke="%s" stroke-width="4"/>'
              '<path d="M112,70 Q130,100 118,120" stroke="%s" stroke-width="12" fill="none" '
              'stroke-linecap="round"/>' % (coat, OUT, dark(coat, 0.2), OUT, hair))
    elif hat == "pirate":
        s += ('<path d="M24,60 Q80,-10 136,60 Q80,44 24,60 Z" fill="#222" stroke="%s" '
              'stroke-width="5"/>%s<rect x="84" y="68" width="20" height="14" rx="6" '
              'fill="#111"/>' % (OUT, icons.skull(80, 36, 24)))
    elif hat == "straw":
        s += ('<ellipse cx="80" cy="54" rx="60" ry="12" fill="#f4d58d" stroke="%s" '
              'stroke-width="4"/><path d="M52,54 Q80,6 108,54 Z" fill="#f4d58d" stroke="%s" '
              'stroke-width="4"/><rect x="54" y="44" width="52" height="8" fill="%s"/>' % (
                  OUT, OUT, r["coat"]))
    elif hat == "helmet":
        s += ('<path d="M40,66 Q80,0 120,66 Z" fill="#ffd23f" stroke="%s" stroke-width="5"/>'
              '<circle cx="80" cy="30" r="8" fill="#ff3b30" stroke="%s" stroke-width="3"/>'
              '<circle cx="66" cy="76" r="12" fill="none" stroke="%s" stroke-width="4"/>'
              '<circle cx="94" cy="76" r="12" fill="none" stroke="%s" stroke-width="4"/>' % (
                  OUT, OUT, OUT, OUT))
    return doc(160, 200, s)


def rod_svg(r):
    OUT = "#1b2b44"
    s = ('<path d="M10,190 Q100,90 230,14" fill="none" stroke="%s" stroke-width="11" '
         'stroke-linecap="round"/><path d="M10,190 Q100,90 230,14" fill="none" stroke="#a0522d" '
         'stroke-width="6" stroke-linecap="round"/><path d="M230,14 L232,90" stroke="%s" '
         'stroke-width="2"/>' % (OUT, r["line"]))
    s += icons.reel(34, 168, 34)
    s += ('<ellipse cx="14" cy="186" rx="14" ry="10" fill="%s" stroke="%s" stroke-width="4"/>'
          % (r["skin"], OUT))
    return doc(240, 200, s)


def ship_parts(sh):
    OUT = "#1b2b44"
    hull, trim, st = sh["hull"], sh["trim"], sh["style"]
    d = lingrad("h", [(0, light(hull, 0.2)), (1, dark(hull, 0.25))])
    front = ('<path d="M10,20 L390,20 L340,110 Q200,130 60,110 Z" fill="url(#h)" stroke="%s" '
             'stroke-width="6" stroke-linejoin="round"/><rect x="14" y="20" width="372" '
             'height="16" rx="6" fill="%s" stroke="%s" stroke-width="4"/>' % (OUT, trim, OUT))
    if st in ("trawler", "yacht"):
        for i in range(4):
            front += '<circle cx="%d" cy="66" r="9" fill="#bfe9ff" stroke="%s" stroke-width="3"/>' % (
                90 + i * 70, OUT)
    if st == "pirate":
        front += icons.skull(200, 70, 40)
    if st == "row":
        front += '<path d="M20,40 L-10,130" stroke="#7a4a22" stroke-width="10"/>'.replace("-10", "0")
    back = ""
    if st == "trawler":
        back = ('<rect x="250" y="80" width="110" height="110" rx="8" fill="#ffffff" stroke="%s" '
                'stroke-width="5"/><rect x="266" y="100" width="34" height="30" fill="#bfe9ff" '
                'stroke="%s" stroke-width="3"/><rect x="310" y="100" width="34" height="30" '
                'fill="#bfe9ff" stroke="%s" stroke-width="3"/><rect x="290" y="40" width="26" '
                'height="44" fill="%s" stroke="%s" stroke-width="4"/>' % (OUT, OUT, OUT, hull, OUT))
    elif st in ("sail", "pirate"):
        sail = "#ffffff" if st == "sail" else "#2b2b2b"
        back = ('<path d="M300,10 L300,190" stroke="%s" stroke-width="10"/><path d="M306,20 '
                'L390,170 L306,170 Z" fill="%s" stroke="%s" stroke-width="5" '
                'stroke-linejoin="round"/><path d="M294,30 L230,170 L294,170 Z" fill="%s" '
                'stroke="%s" stroke-width="5" stroke-linejoin="round"/>' % (
                    OUT, sail, OUT, light(sail, 0.1) if st == "sail" else "#444", OUT))
        if st == "pirate":
            back += icons.skull(340, 120, 40)
    elif st == "yacht":
        back = ('<path d="M220,190 L250,120 L380,120 L390,190 Z" fill="#ffffff" stroke="%s" '
                'stroke-width="5"/><path d="M256,130 L276,130 L270,170 L246,170 Z" fill="#bfe9ff"/>'
                '<path d="M300,120 L310,80 L340,80 L350,120" fill="#ffd23f" stroke="%s" '
                'stroke-width="4"/>' % (OUT, OUT))
    else:
        back = ('<path d="M330,150 L390,60" stroke="#7a4a22" stroke-width="10" '
                'stroke-linecap="round"/><ellipse cx="392" cy="52" rx="10" ry="18" fill="#b5773f" '
                'stroke="%s" stroke-width="3"/>' % OUT)
    return doc(400, 200, back), doc(400, 140, front, d)


def hook_svg(gold):
    c = "#ffd23f" if gold else "#e3ebf2"
    s = icons.hook(30, 36, 56, c)
    s += ('<circle cx="34" cy="8" r="7" fill="%s" stroke="#1b2b44" stroke-width="3"/>' %
          ("#ff5a1f" if not gold else "#fff3b0"))
    if gold:
        s += sparkle(50, 20, 8) + sparkle(10, 50, 6)
    return doc(60, 72, s)


def line_svg(color):
    return doc(6, 64, '<rect x="1" width="4" height="64" fill="%s"/>' % color)


def tab_svg(i, raised):
    colors = ["#ff8c42", "#4fc3f7", "#2ecc71", "#b388ff", "#90a4ae"]
    labels = ["SHOP", "FISH", "GO!", "TANK", "SETUP"]
    ic = [icons.cart, icons.book, icons.rod, icons.tank, icons.gear][i]
    w, h = (128, 128) if raised else (112, 112)
    c = colors[i] if raised else mix(colors[i], "#56708a", 0.45)
    d, body = glossy(w, h, c, "t", radius=28)
    body += ic(w / 2.0, h * 0.42, h * 0.5) if ic is not icons.gear else icons.gear(w / 2.0, h * 0.42, h * 0.46)
    body += text(w / 2.0, h * 0.86, labels[i], h * 0.17, "#ffffff", dark(c, 0.55))
    return doc(w, h, body, d)


ICON_FISH = 7
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)


def fish_tile_svg(fish, w, h, size=150):
    """A fish's collection tile (150 units square), drawn `size` pixels wide."""
    k = min(130.0 / w, 110.0 / h)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 150 150">'
            '<rect x="4" y="4" width="142" height="142" rx="26" fill="#bfeaff" stroke="#2f80ed" '
            'stroke-width="6"/><g transform="translate(%g,%g) scale(%g)">%s</g></svg>' % (
                size, size, 75 - w * k / 2, 75 - h * k / 2, k,
                '<svg width="%d" height="%d">%s' % (w, h, fish[fish.index("<defs>"):])))


def particle_tex(kind):
    if kind == "star":
        return doc(32, 32, sparkle(16, 16, 15, "#ffffff"))
    if kind == "dot":
        d = radgrad("d", [(0, "#ffffff"), (0.5, "#ffffff", 0.6), (1, "#ffffff", 0)])
        return doc(32, 32, '<circle cx="16" cy="16" r="16" fill="url(#d)"/>', d)
    return doc(32, 32, star(16, 16, 15, "#ffffff", "#ffffff", sw=1))


def jobs(t):
    out = []
    geom = {}
    t["geom"] = geom

    def add(path, svgdoc, source="content/tools/art.py"):
        out.append(Job(path, "svg", svgdoc, source))

    # fish
    for f in t["fish"]:
        s, w, h, box = art_fish.fish_svg(f)
        add("fish_items/%d.png" % f["id"], s, f["_where"])
        g, _, _, _ = art_fish.fish_svg(f, gold=True)
        add("fish_items/gold_%d.png" % f["id"], g, f["_where"])
        geom[f["id"]] = {"size": (w, h), "box": box}
        add("fish_show/%d.png" % f["id"], fish_tile_svg(s, w, h), f["_where"])
        # The program's icon is this tile of fish 7, at every size a desktop asks for.
        if f["id"] == ICON_FISH:
            out.append(Job("icons/hookly.svg", "text", fish_tile_svg(s, w, h, 512), f["_where"]))
            for n in ICON_SIZES:
                add("icons/%dx%d/hookly.png" % (n, n), fish_tile_svg(s, w, h, n), f["_where"])
        add("fish_name/%d.png" % f["id"], label_svg(440, 72, f["name"], 44, "#ffffff", "#1b3a5c"),
            f["_where"])
        add("fish_name/in%d.png" % f["id"], ribbon_svg(400, 70, f["name"], "#2f80ed", 30),
            f["_where"])
    for bid, b in art_fish.BOSSES.items():
        s, w, h, box = art_fish.fish_svg(b, boss=True)
        add("fish_items/boss_%d.png" % bid, s)
        s2, _, _, _ = art_fish.fish_svg(b, boss=True, open_mouth=True)
        add("fish_items/boss_%d_eat.png" % bid, s2)
        geom[bid] = {"size": (w, h), "box": box}
    add("fish_items/bubble.png", art_fish.bubble_svg())
    geom[81] = {"size": (100, 120), "box": (-40, -50, 80, 100)}
    add("fish_items/chest.png", art_fish.chest_svg())
    geom[91] = {"size": (160, 136), "box": (-64, -56, 128, 100)}
    add("fish_items/bomb.png", art_fish.bomb_svg())
    add("fish_items/boom.png", art_fish.boom_svg())
    geom[92] = {"size": (160, 160), "box": (-52, -52, 104, 104)}
    add("fish_items/bone.png", art_fish.bone_svg())
    add("fish_items/glow.png", doc(64, 64, '<circle cx="32" cy="32" r="32" fill="url(#g)"/>',
                                   radgrad("g", [(0, "#fff6a0", 0.9), (1, "#ffd23f", 0)])))
    # backgrounds
    for th in t["themes"]:
        add("fish_map/bg_home_%d.png" % th["id"], bleed(home_bg(th), top=TALL_BLEED, top_fill=th["sky_top"]),
            th["_where"])
        add("fish_map/map_%d_sea_0.png" % th["id"], sea_tile(th, 0), th["_where"])
        add("fish_map/map_%d_sea_1.png" % th["id"], sea_tile(th, 1), th["_where"])
    # roles, ships, hooks
    for r in t["roles"]:
        add("role/fisher_%d.png" % r["id"], fisher_svg(r), r["_where"])
        add("role/rod_%d.png" % r["id"], rod_svg(r), r["_where"])
        add("role/name_%d.png" % r["id"], ribbon_svg(360, 76, r["name"], "#ff8c42", 34), r["_where"])
        add("hook/line_%d.png" % r["id"], line_svg(r["line"]), r["_where"])
    add("hook/line_gold.png", line_svg("#ffd23f"))
    add("hook/hook_0.png", hook_svg(False))
    add("hook/hook_1.png", hook_svg(True))
    for sh in t["ships"]:
        back, front = ship_parts(sh)
        add("ship/back_%d.png" % sh["id"], back, sh["_where"])
        add("ship/front_%d.png" % sh["id"], front, sh["_where"])
        add("ship/name_%d.png" % sh["id"], ribbon_svg(360, 76, sh["name"], "#2f80ed", 34),
            sh["_where"])
    # interface
    for name in ATLASES:
        add("ui/%s.png" % name, atlas_svg(name))
    t["atlases"] = ATLASES
    add("ui/coin.png", doc(56, 56, icons.coin(28, 28, 50)))
    add("ui/heart.png", doc(56, 56, icons.heart(28, 30, 52)))
    add("ui/star_on.png", doc(56, 56, star(28, 29, 25, sw=3)))
    add("ui/star_off.png", doc(56, 56, star(28, 29, 25, "#9aa5b1", "#56616d", sw=3)))
    add("ui/new.png", doc(64, 36, rounded(2, 2, 60, 32, 14, "#ff3b30", "#ffffff", 3) +
                       text(32, 26, "NEW", 20, "#ffffff", None)))
    add("ui/point.png", doc(30, 30, '<circle cx="15" cy="15" r="12" fill="#ff3b30" stroke="#fff" '
                                    'stroke-width="4"/>'))
    add("ui/bar.png", doc(240, 64, rounded(4, 4, 232, 56, 28, "#0d2a4a", "#ffffff", 4)
                          .replace('fill="#0d2a4a"', 'fill="#0d2a4a" fill-opacity="0.75"')))
    add("ui/bottom_bar.png", doc(720, 190, '<rect y="20" width="720" height="170" fill="url(#g)"/>'
                                 '<rect y="20" width="720" height="6" fill="#ffffff" fill-opacity="0.6"/>',
                                 lingrad("g", [(0, "#1d5fa8"), (1, "#0d2f5c")])))
    add("ui/btn_play.png", round_button(200, "#ff8c1a", icons.play(108, 88, 90) +
                                        text(100, 170, "CAST!", 34, "#ffffff", "#7a3300")))
    add("ui/btn_settings.png", round_button(88, "#5aa0e6", icons.gear(44, 44, 60)))
    add("ui/btn_close.png", round_button(84, "#ff4d4d", icons.cross(42, 42, 52)))
    add("ui/btn_prev.png", round_button(96, "#ffb300", icons.arrow(46, 48, 56, True)))
    add("ui/btn_next.png", round_button(96, "#ffb300", icons.arrow(50, 48, 56, False)))
    for name, color, label, icon in (
            ("line", "#2ecc71", "LINE", icons.reel), ("hook", "#2ecc71", "HOOK", icons.hook)):
        for state, c in (("", color), ("_off", "#8a9aa8")):
            # The level number (node y 62) and the price row (node y 24) are
            # labels of the layout; the art keeps clear of them.
            add("ui/btn_%s%s.png" % (name, state), button_svg(
                170, 120, c, None, icon(40, 48, 48) + text(100, 34, label, 22, "#ffffff",
                                                           dark(c, 0.55))))
    add("ui/btn_tank.png", round_button(104, "#b388ff", icons.tank(52, 50, 70)))
    for name, icon, color in (("role", lambda: icons.face(52, 54, 70, "#f2c29b", "#ffcc00"), "#ff8c42"),
                              ("ship", lambda: icons.boat(52, 56, 70), "#4fc3f7")):
        add("ui/btn_%s.png" % name, round_button(104, color, icon()))
        add("ui/btn_%s_off.png" % name, round_button(104, "#8a9aa8", icon() +
                                                    icons.lock(76, 78, 34)))
    add("ui/btn_box.png", round_button(116, "#ffd23f", ""))
    big = [("collect", "#2ecc71", "COLLECT", None), ("double", "#ff8c1a", "x2", "video"),
           ("x10", "#ff8c1a", "x10", "video"), ("agree", "#2ecc71", "I AGREE", None),
           ("policy", "#4fc3f7", "Privacy Policy", None), ("terms", "#4fc3f7", "Terms of Use", None),
           ("choose", "#2ecc71", "CHOOSE", None), ("unlock", "#ff8c1a", "UNLOCK", "video"),
           ("open", "#ff8c1a", "OPEN", "video"), ("lives", "#ff4d6d", "+10", "video"),
           ("coins", "#ffb300", "+50K", "video"), ("rate", "#ffb300", "RATE", None),
           ("later", "#90a4ae", "LATER", None), ("claim", "#2ecc71", "CLAIM +5", None),
           ("levelup", "#ff8c1a", "LEVEL UP", "video"), ("pool", "#ff8c1a", "COLLECT", "video")]
    for name, color, label, icon in big:
        ic = icons.video(50, 46, 44) if icon == "video" else None
        add("ui/btn_%s.png" % name, button_svg(280, 92, color, label, ic, 36, 72))
    # The shop page's two offers side by side: the same buttons drawn at the
    # size they show there (a press bounces a button to scale 1).
    for name, color, label in (("lives", "#ff4d6d", "+10"), ("coins", "#ffb300", "+50K")):
        add("ui/btn_%s_shop.png" % name, button_svg(238, 78, color, label, icons.video(42, 39, 37), 31, 61))
    for i in range(5):
        add("fish_home/btItem%d_1.png" % (i + 1), tab_svg(i, True))
        add("fish_home/btItem%d_2.png" % (i + 1), tab_svg(i, False))
    # panels and texts
    panels = {"newfish": "NEW FISH!", "box": "TREASURE!", "win": "GREAT CATCH!", "win_lost": "NO LUCK THIS TIME",
              "power": "FREE LIVES", "gold": "FREE COINS", "rate": "ENJOYING?",
              "privacy": "WELCOME", "settings": "SETTINGS", "map": "SEA MAP",
              "select_role": "FISHERS", "select_ship": "BOATS", "store": "SHOP",
              "info": "COLLECTION", "teach": None}
    for key, title in panels.items():
        add("ui/panel_%s.png" % key, panel_svg(620, 820 if key != "rate" else 600, title))
    add("ui/panel_small.png", panel_svg(560, 300, None, "#ff8c42"))
    add("ui/logo.png", doc(600, 260, text(300, 150, "HOOKLY", 130, "#ffd23f", "#0d3b66", 22) +
                           text(300, 230, "Fishing Adventure", 44, "#ffffff", "#0d3b66", 10)))
    add("ui/policy_text.png", multiline_svg(540, 330, [
        "Thanks for playing Hookly!",
        "We store your progress on this device",
        "and show optional reward videos.",
        "Please read our Privacy Policy and",
        "Terms of Use, then tap I AGREE",
        "to start fishing."], 26))
    notes = {"full": ("Lives are full!", "#ff4d6d"), "noad": ("No video right now", "#ff8c1a"),
             "eaten": ("Ouch! Catch lost!", "#b30000"), "gold": ("GOLD HOOK x2", "#e09b00"),
             "drag": ("Drag to steer the hook", "#2f80ed"), "m": ("m", "#2f80ed")}
    for k, (s, c) in notes.items():
        add("ui/note_%s.png" % k, ribbon_svg(480 if k != "m" else 60, 80 if k != "m" else 50, s, c,
                                             34 if k != "m" else 28))
    teach = {0: "Tap CAST to fish!", 2: "Buy a longer line!", 3: "Get one more hook!",
             4: "Pick a new fisher!", 5: "Pick a new boat!", 6: "Open the sea map!"}
    for k, s in teach.items():
        add("ui/teach_%d.png" % k, ribbon_svg(460, 84, s, "#2ecc71", 34))
    add("ui/hand.png", doc(90, 110, '<path d="M30,100 L30,40 Q30,26 40,26 Q50,26 50,40 L50,60 '
                                    'L70,62 Q84,64 84,80 L80,104 Z" fill="#ffe0c4" stroke="#1b2b44" '
                                    'stroke-width="5" stroke-linejoin="round"/>'))
    add("ui/stencil_round.png", doc(240, 240, '<circle cx="120" cy="120" r="116" fill="#fff"/>'))
    add("ui/stencil_small.png", doc(150, 150, '<circle cx="75" cy="75" r="72" fill="#fff"/>'))
    add("ui/stencil_rect.png", doc(200, 150, rounded(0, 0, 200, 150, 30, "#fff")))
    add("ui/ruler.png", doc(720, 20, '<rect y="8" width="720" height="4" fill="#ffffff" '
                                     'fill-opacity="0.5"/>' + "".join(
                                         '<rect x="%d" y="4" width="20" height="12" fill="#ffffff" '
                                         'fill-opacity="0.7"/>' % (i * 48) for i in range(15))))
    add("ui/title_select.png", ribbon_svg(420, 84, "CHOOSE", "#ff8c42", 38))
    add("ui/lock_big.png", doc(140, 140, icons.lock(70, 74, 120)))
    add("ui/lock_cover.png", doc(520, 600, rounded(0, 0, 520, 600, 40, "#0d1b2a") .replace(
        'fill="#0d1b2a"', 'fill="#0d1b2a" fill-opacity="0.7"') + icons.lock(260, 280, 160)))
    add("ui/pig.png", doc(180, 150, '<ellipse cx="90" cy="84" rx="74" ry="58" fill="#ff9ec0" '
                                    'stroke="#8a2a4a" stroke-width="6"/><ellipse cx="150" cy="84" '
                                    'rx="20" ry="16" fill="#ff7aa8" stroke="#8a2a4a" stroke-width="5"/>'
                                    '<circle cx="112" cy="60" r="7" fill="#222"/><path d="M60,30 '
                                    'L74,10 L86,32 Z" fill="#ff7aa8" stroke="#8a2a4a" stroke-width="5"/>'
                                    '<rect x="70" y="26" width="40" height="8" rx="4" fill="#8a2a4a"/>'
                                    + icons.coin(90, 20, 30)))
    add("ui/grass.png", doc(720, 180, "".join(
        '<path d="M%d,180 Q%d,%d %d,%d" fill="none" stroke="%s" stroke-width="14" '
        'stroke-linecap="round"/>' % (x, x - 20, 100, x + 10, 40 + (x * 7) % 60,
                                      ["#2ecc71", "#27ae60", "#6ab04c"][x % 3])
        for x in range(10, 720, 34))))
    add("ui/sand.png", doc(720, 330, '<path d="M0,40 Q180,0 360,30 T720,20 L720,330 L0,330 Z" '
                                     'fill="url(#s)"/>' + "".join(
                                         '<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="#d9b56a" '
                                         'fill-opacity="0.6"/>' % (x, 120 + (x * 13) % 170, 10 + x % 9,
                                                                   5 + x % 4)
                                         for x in range(40, 720, 97)),
                           lingrad("s", [(0, "#f7df9e"), (1, "#e0b868")])))
    add("ui/aquarium_bg.png", doc(720, 1280, '<rect width="720" height="1280" fill="url(#g)"/>' +
                                  "".join('<path d="M%d,0 L%d,1280 L%d,1280 L%d,0 Z" fill="#fff" '
                                          'fill-opacity="0.05"/>' % (x, x - 200, x - 120, x + 60)
                                          for x in range(80, 800, 180)),
                                  lingrad("g", [(0, "#6fd6ff"), (1, "#1673b8")])))
    add("ui/store_bg.png", doc(720, 1280, '<rect width="720" height="1280" fill="url(#g)"/>',
                               lingrad("g", [(0, "#ffcf8a"), (1, "#ff8c42")])))
    add("ui/settings_bg.png", doc(720, 1280, '<rect width="720" height="1280" fill="url(#g)"/>',
                                  lingrad("g", [(0, "#7fb3ff"), (1, "#2a5f9e")])))
    add("ui/info_bg.png", doc(720, 1280, '<rect width="720" height="1280" fill="url(#g)"/>',
                              lingrad("g", [(0, "#9be7ff"), (1, "#2f80ed")])))
    # The splash is raised by half the extra height: sky above, sea below.
    th0 = t["themes"][0]
    add("ui/logo_bg.png", bleed(home_bg(th0), TALL_BLEED // 2, TALL_BLEED // 2, th0["sky_top"], th0["sea"]))
    add("ui/select.png", doc(170, 170, rounded(4, 4, 162, 162, 30, "none", "#ffd23f", 8)))
    add("ui/offer_lives.png", doc(260, 200, icons.heart(130, 100, 150) +
                                  text(130, 120, "10", 50, "#ffffff", "#8a1030")))
    add("ui/offer_coins.png", doc(260, 200, icons.coin(90, 110, 110) + icons.coin(170, 90, 120) +
                                  text(130, 190, "50K", 44, "#fff3b0", "#6b3e00")))
    add("ui/offer_goldhook.png", doc(200, 200, hook_svg(True).split("</defs>")[1]
                                     .replace("</svg>", "") if False else icons.hook(100, 100, 160, "#ffd23f")
                                     + sparkle(150, 50, 20) + sparkle(50, 150, 14)))
    add("ui/offer_mystery.png", doc(200, 200, text(100, 140, "?", 140, "#ffd23f", "#6b3e00")))
    add("ui/rate_stars.png", doc(400, 90, "".join(star(40 + i * 80, 45, 36, sw=4) for i in range(5))))
    add("ui/rate_text.png", multiline_svg(480, 140, ["Do you like Hookly?",
                                                     "Give us five stars!"], 34, "#3a2a1a"))
    for key, lines in (("store", ["Watch a short video", "for a free reward!"]),
                       ("power", ["Watch a short video", "to refill 10 lives."]),
                       ("gold", ["Watch a short video", "to get 50K coins."]),
                       ("box", ["Watch a short video", "to open the chest."])):
        add("ui/text_%s.png" % key, multiline_svg(500, 100, lines, 30, "#3a2a1a"))
    add("ui/text_max.png", label_svg(110, 44, "MAX", 32, "#ffd23f", "#6b3e00"))
    add("ui/text_music.png", label_svg(220, 60, "Music", 38, "#ffffff", "#1b3a5c"))
    add("ui/text_sound.png", label_svg(220, 60, "Sound", 38, "#ffffff", "#1b3a5c"))
    add("uiset/bt_music_on.png", round_button(120, "#2ecc71", icons.note(60, 58, 64)))
    add("uiset/bt_music_off.png", round_button(120, "#8a9aa8", icons.note(60, 58, 64) + icons.slash(60, 60, 70)))
    add("uiset/bt_sound_on.png", round_button(120, "#2ecc71", icons.speaker(60, 60, 70)))
    add("uiset/bt_sound_off.png", round_button(120, "#8a9aa8", icons.speaker(60, 60, 70) + icons.slash(60, 60, 70)))
    add("ui/text_lv.png", label_svg(60, 44, "Lv", 30, "#ffd23f", "#6b3e00"))
    # The desktop host's own dialogs (quit, the stand-in video, paused, the
    # notice of a save that cannot be read).
    for key, w, h, label, size in (("quit", 320, 96, "QUIT?", 64), ("yes", 170, 64, "YES", 42),
                                   ("no", 170, 64, "NO", 42), ("video", 600, 84, "REWARDED VIDEO", 50),
                                   ("skip", 150, 60, "SKIP", 38), ("paused", 380, 96, "PAUSED", 62),
                                   ("save_unreadable", 620, 60, "YOUR SAVE CANNOT BE READ", 38),
                                   ("save_kept", 620, 60, "IT IS KEPT AS IT IS", 38),
                                   ("save_not_saved", 620, 60, "THIS GAME IS NOT SAVED", 38),
                                   ("tap_to_go_on", 620, 60, "TAP TO GO ON", 38)):
        add("host/text_%s.png" % key, label_svg(w, h, label, size, "#ffffff", "#1b3a5c"))
    # sea map art
    for th in t["themes"]:
        i = th["id"]
        pic = home_bg(th).replace('width="720" height="1280"', 'width="520" height="600"').replace(
            'viewBox="0 0 720 1280"', 'viewBox="0 200 720 830"')
        add("fish_map/island_%d.png" % i, pic, th["_where"])
        add("fish_map/name_%d.png" % i, ribbon_svg(400, 80, th["name"], "#ff8c42", 36), th["_where"])
        for j in range(2):
            add("fish_map/builds_map_%d/b%d.png" % (i, j), building_svg(th, j), th["_where"])
    # particle textures
    add("lizi_fish/star.png", particle_tex("star"))
    add("lizi_fish/dot.png", particle_tex("dot"))
    add("lizi/star.png", particle_tex("bigstar"))
    for job in list(out):
        if has_pressed(job.path):
            w, h = (int(v) for v in re.search(r'width="(\d+)" height="(\d+)"', job.payload).groups())
            add(pressed_name(job.path), pressed_svg(job.payload, w, h), job.source)
    return out


def building_svg(th, j):
    OUT = "#1b2b44"
    sc = th["scenery"]
    if j == 0:
        return doc(120, 170, '<path d="M40,170 L50,40 L70,40 L80,170 Z" fill="#ffffff" stroke="%s" '
                             'stroke-width="5"/><rect x="46" y="80" width="28" height="16" fill="#ff3b30"/>'
                             '<rect x="44" y="20" width="32" height="22" fill="#ffd23f" stroke="%s" '
                             'stroke-width="4"/><path d="M40,20 L60,2 L80,20 Z" fill="#ff3b30" '
                             'stroke="%s" stroke-width="4"/>' % (OUT, OUT, OUT))
    roof = {"islands": "#ff8c42", "reef": "#ff6fb0", "ice": "#4fc3f7", "volcano": "#8d6e63",
            "abyss": "#b388ff"}[sc]
    return doc(140, 120, '<rect x="20" y="50" width="100" height="66" fill="#fff3d6" stroke="%s" '
                         'stroke-width="5"/><path d="M10,54 L70,6 L130,54 Z" fill="%s" stroke="%s" '
                         'stroke-width="5" stroke-linejoin="round"/><rect x="58" y="76" width="24" '
                         'height="40" fill="#8d6e63"/>' % (OUT, roof, OUT))
