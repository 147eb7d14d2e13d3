"""Small SVG vocabulary used by the art recipes: documents, colours, text,
stars and the glossy rounded shapes of the interface."""
import re
from xml.sax.saxutils import escape

FONT = "DejaVu Sans"


def doc(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" '
            'xmlns:xlink="http://www.w3.org/1999/xlink" width="%d" height="%d" '
            'viewBox="0 0 %d %d"><defs>%s</defs>%s</svg>' % (w, h, w, h, defs, body))


def rgb(c):
    return int(c[1:3], 16), int(c[3:5], 16), int(c[5:7], 16)


def hexc(r, g, b):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in (r, g, b))


def mix(a, b, t):
    ra, rb = rgb(a), rgb(b)
    return hexc(*[x + (y - x) * t for x, y in zip(ra, rb)])


def dark(c, t=0.35):
    return mix(c, "#000000", t)


def light(c, t=0.35):
    return mix(c, "#ffffff", t)


def lingrad(gid, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' %
                (o, c, a) for o, c, a in [(st + (1,))[:3] for st in stops])
    return ('<linearGradient id="%s" x1="%g" y1="%g" x2="%g" y2="%g">%s'
            '</linearGradient>' % (gid, x1, y1, x2, y2, s))


def radgrad(gid, stops, cx=0.5, cy=0.5, r=0.5):
    s = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' %
                (o, c, a) for o, c, a in [(st + (1,))[:3] for st in stops])
    return ('<radialGradient id="%s" cx="%g" cy="%g" r="%g">%s</radialGradient>'
            % (gid, cx, cy, r, s))


def text(x, y, s, size, fill="#ffffff", stroke="#1b3a5c", sw=None, anchor="middle",
         weight="bold", family=FONT):
    """Outlined text: a stroked copy behind a filled copy."""
    sw = size * 0.16 if sw is None else sw
    common = ('x="%g" y="%g" font-family="%s" font-size="%g" font-weight="%s" '
              'text-anchor="%s"' % (x, y, family, size, weight, anchor))
    out = ""
    if stroke:
        out += ('<text %s fill="%s" stroke="%s" stroke-width="%g" '
                'stroke-linejoin="round">%s</text>' % (common, stroke, stroke, sw,
                                                       escape(s)))
    out += '<text %s fill="%s">%s</text>' % (common, fill, escape(s))
    return out


def star(cx, cy, r, fill="#ffd23f", stroke="#b37400", points=5, inner=0.45, sw=3):
    import math
    pts = []
    for i in range(points * 2):
        a = math.pi * i / points - math.pi / 2
        rr = r if i % 2 == 0 else r * inner
        pts.append("%.1f,%.1f" % (cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return '<polygon points="%s" fill="%s" stroke="%s" stroke-width="%g" ' \
           'stroke-linejoin="round"/>' % (" ".join(pts), fill, stroke, sw)


def sparkle(cx, cy, r, fill="#ffffff"):
    return ('<path d="M%g,%g Q%g,%g %g,%g Q%g,%g %g,%g Q%g,%g %g,%g Q%g,%g %g,%g Z" '
            'fill="%s"/>' % (cx, cy - r, cx, cy, cx + r, cy, cx, cy, cx, cy + r,
                             cx, cy, cx - r, cy, cx, cy, cx, cy - r, fill))


def rounded(x, y, w, h, r, fill, stroke=None, sw=4):
    s = ' stroke="%s" stroke-width="%g"' % (stroke, sw) if stroke else ""
    return '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"%s/>' % (
        x, y, w, h, r, fill, s)


def glossy(w, h, color, gid, radius=None, pad=6):
    """A candy button body filling a w x h canvas."""
    r = radius if radius is not None else min(h, w) * 0.32
    defs = lingrad(gid, [(0, light(color, 0.35)), (0.5, color), (1, dark(color, 0.2))])
    body = rounded(pad, pad + 4, w - 2 * pad, h - 2 * pad - 2, r, dark(color, 0.45))
    body += rounded(pad, pad, w - 2 * pad, h - 2 * pad - 4, r, "url(#%s)" % gid,
                    dark(color, 0.5), 3)
    body += rounded(pad + 8, pad + 5, w - 2 * pad - 16, (h - 2 * pad) * 0.32, r * 0.7,
                    "#ffffff", None)
    body = body[:-2] + ' fill-opacity="0.35"/>' if False else body
    return defs, body.replace('fill="#ffffff"/>', 'fill="#ffffff" fill-opacity="0.3"/>')


def bleed(svgdoc, top=0, bottom=0, top_fill="none", bottom_fill="none"):
    """The same drawing with `top` and `bottom` extra pixels of plain colour
    above and below it, for screens taller than the design: the layouts keep
    the drawing's own part where it was and the margins fill the rest."""
    m = re.search(r'width="(\d+)" height="(\d+)" viewBox="0 0 \d+ \d+"', svgdoc)
    w, h = int(m.group(1)), int(m.group(2))
    svgdoc = svgdoc.replace(m.group(0), 'width="%d" height="%d" viewBox="0 %d %d %d"' % (
        w, h + top + bottom, -top, w, h + top + bottom), 1)
    margins = ('<rect y="%d" width="%d" height="%d" fill="%s"/>' % (-top, w, top + 1, top_fill) +
               '<rect y="%d" width="%d" height="%d" fill="%s"/>' % (h - 1, w, bottom + 1, bottom_fill))
    return svgdoc.replace("</defs>", "</defs>" + margins, 1)
