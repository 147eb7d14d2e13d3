"""Interface icons as SVG fragments, each drawn centred on (cx, cy) at size s."""
import math

from svg import dark, light, star

OUT = "#1b2b44"


def coin(cx, cy, s):
    r = s / 2
    return ('<circle cx="%g" cy="%g" r="%g" fill="#e09b00" stroke="%s" stroke-width="%g"/>'
            '<circle cx="%g" cy="%g" r="%g" fill="#ffd23f"/>'
            '<circle cx="%g" cy="%g" r="%g" fill="none" stroke="#e09b00" stroke-width="%g"/>'
            '<text x="%g" y="%g" font-family="DejaVu Sans" font-weight="bold" '
            'font-size="%g" text-anchor="middle" fill="#c77800">$</text>' % (
                cx, cy, r, OUT, s * 0.06, cx, cy - s * 0.03, r * 0.86, cx, cy - s * 0.03,
                r * 0.62, s * 0.05, cx, cy + s * 0.19, s * 0.5))


def heart(cx, cy, s, fill="#ff4d6d"):
    k = s / 100.0
    d = ("M{0},{1} C{2},{3} {4},{5} {0},{6} C{7},{5} {8},{3} {0},{1} Z").format(
        cx, cy - 22 * k, cx - 30 * k, cy - 52 * k, cx - 62 * k, cy - 5 * k, cx + 40 * k,
        cx + 62 * k, cx + 30 * k)
    d = ("M%g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g Z" % (
        cx, cy + 40 * k, cx - 70 * k, cy - 5 * k, cx - 35 * k, cy - 60 * k, cx, cy - 25 * k,
        cx + 35 * k, cy - 60 * k, cx + 70 * k, cy - 5 * k, cx, cy + 40 * k))
    return ('<path d="%s" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round"/>'
            '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#ffffff" fill-opacity="0.5"/>'
            % (d, fill, OUT, 6 * k, cx - 22 * k, cy - 22 * k, 10 * k, 7 * k))


def gear(cx, cy, s, fill="#ffffff"):
    r1, r2 = s * 0.42, s * 0.30
    pts = []
    for i in range(32):
        a = math.pi * 2 * i / 32
        r = r1 if (i // 2) % 2 == 0 else r2
        pts.append("%.1f,%.1f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return ('<polygon points="%s" fill="%s" stroke="%s" stroke-width="%g" '
            'stroke-linejoin="round"/><circle cx="%g" cy="%g" r="%g" fill="%s" '
            'stroke="%s" stroke-width="%g"/>' % (" ".join(pts), fill, OUT, s * 0.05,
                                                 cx, cy, s * 0.13, "#5aa0e6", OUT, s * 0.04))


def play(cx, cy, s, fill="#ffffff"):
    return '<path d="M%g,%g L%g,%g L%g,%g Z" fill="%s" stroke="%s" stroke-width="%g" ' \
           'stroke-linejoin="round"/>' % (cx - s * 0.3, cy - s * 0.38, cx + s * 0.4, cy,
                                          cx - s * 0.3, cy + s * 0.38, fill, OUT, s * 0.06)


def video(cx, cy, s):
    return ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="#ffffff" '
            'stroke="%s" stroke-width="%g"/><path d="M%g,%g L%g,%g L%g,%g Z" '
            'fill="#ff4d4d"/>' % (cx - s * 0.45, cy - s * 0.32, s * 0.9, s * 0.64,
                                  s * 0.14, OUT, s * 0.06, cx - s * 0.12, cy - s * 0.18,
                                  cx + s * 0.2, cy, cx - s * 0.12, cy + s * 0.18))


def cross(cx, cy, s, fill="#ffffff"):
    d = s * 0.28
    return ('<path d="M%g,%g L%g,%g M%g,%g L%g,%g" stroke="%s" stroke-width="%g" '
            'stroke-linecap="round"/><path d="M%g,%g L%g,%g M%g,%g L%g,%g" stroke="%s" '
            'stroke-width="%g" stroke-linecap="round"/>' % (
                cx - d, cy - d, cx + d, cy + d, cx + d, cy - d, cx - d, cy + d, OUT,
                s * 0.26, cx - d, cy - d, cx + d, cy + d, cx + d, cy - d, cx - d, cy + d,
                fill, s * 0.15))


def arrow(cx, cy, s, left, fill="#ffffff"):
    k = -1 if left else 1
    return '<path d="M%g,%g L%g,%g L%g,%g Z" fill="%s" stroke="%s" stroke-width="%g" ' \
           'stroke-linejoin="round"/>' % (cx - k * s * 0.25, cy - s * 0.38, cx + k * s * 0.32,
                                          cy, cx - k * s * 0.25, cy + s * 0.38, fill, OUT,
                                          s * 0.08)


def hook(cx, cy, s, color="#d8e2ec"):
    return ('<path d="M%g,%g L%g,%g A%g,%g 0 1 1 %g,%g" fill="none" stroke="%s" '
            'stroke-width="%g" stroke-linecap="round"/><path d="M%g,%g L%g,%g A%g,%g 0 1 1 '
            '%g,%g" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round"/>'
            '<circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" stroke-width="%g"/>' % (
                cx + s * 0.12, cy - s * 0.34, cx + s * 0.12, cy + s * 0.12, s * 0.2, s * 0.2,
                cx - s * 0.26, cy + s * 0.05, OUT, s * 0.16,
                cx + s * 0.12, cy - s * 0.34, cx + s * 0.12, cy + s * 0.12, s * 0.2, s * 0.2,
                cx - s * 0.26, cy + s * 0.05, color, s * 0.08,
                cx + s * 0.12, cy - s * 0.4, s * 0.07, color, s * 0.05))


def reel(cx, cy, s):
    return ('<circle cx="%g" cy="%g" r="%g" fill="#ff8c42" stroke="%s" stroke-width="%g"/>'
            '<circle cx="%g" cy="%g" r="%g" fill="#ffd7a8" stroke="%s" stroke-width="%g"/>'
            '<path d="M%g,%g L%g,%g" stroke="%s" stroke-width="%g" stroke-linecap="round"/>'
            '<circle cx="%g" cy="%g" r="%g" fill="#ffffff" stroke="%s" stroke-width="%g"/>' % (
                cx, cy, s * 0.38, OUT, s * 0.05, cx, cy, s * 0.2, OUT, s * 0.04,
                cx, cy, cx + s * 0.3, cy - s * 0.3, OUT, s * 0.08,
                cx + s * 0.32, cy - s * 0.32, s * 0.08, OUT, s * 0.03))


def tank(cx, cy, s):
    return ('<path d="M%g,%g Q%g,%g %g,%g L%g,%g Q%g,%g %g,%g Z" fill="#7fd8ff" '
            'stroke="%s" stroke-width="%g"/>' % (
                cx - s * 0.3, cy - s * 0.3, cx - s * 0.55, cy + s * 0.4, cx, cy + s * 0.42,
                cx, cy + s * 0.42, cx + s * 0.55, cy + s * 0.4, cx + s * 0.3, cy - s * 0.3,
                OUT, s * 0.05) +
            '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#ff8c42" stroke="%s" '
            'stroke-width="%g"/><path d="M%g,%g L%g,%g L%g,%g Z" fill="#ff8c42" stroke="%s" '
            'stroke-width="%g"/><circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (
                cx - s * 0.03, cy + s * 0.12, s * 0.15, s * 0.09, OUT, s * 0.03,
                cx + s * 0.1, cy + s * 0.12, cx + s * 0.22, cy + s * 0.02, cx + s * 0.22,
                cy + s * 0.22, OUT, s * 0.03, cx - s * 0.1, cy + s * 0.1, s * 0.025, OUT))


def face(cx, cy, s, skin="#f2c29b", hat="#ffcc00"):
    return ('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="%g"/>'
            '<path d="M%g,%g Q%g,%g %g,%g Z" fill="%s" stroke="%s" stroke-width="%g"/>'
            '<circle cx="%g" cy="%g" r="%g" fill="%s"/><circle cx="%g" cy="%g" r="%g" '
            'fill="%s"/><path d="M%g,%g Q%g,%g %g,%g" fill="none" stroke="%s" '
            'stroke-width="%g" stroke-linecap="round"/>' % (
                cx, cy + s * 0.05, s * 0.32, skin, OUT, s * 0.05,
                cx - s * 0.42, cy - s * 0.08, cx, cy - s * 0.7, cx + s * 0.42, cy - s * 0.08,
                hat, OUT, s * 0.05, cx - s * 0.12, cy + s * 0.02, s * 0.05, OUT,
                cx + s * 0.12, cy + s * 0.02, s * 0.05, OUT, cx - s * 0.12, cy + s * 0.16,
                cx, cy + s * 0.26, cx + s * 0.12, cy + s * 0.16, OUT, s * 0.04))


def boat(cx, cy, s, hull="#e84a3c"):
    return ('<path d="M%g,%g L%g,%g L%g,%g L%g,%g Z" fill="%s" stroke="%s" '
            'stroke-width="%g" stroke-linejoin="round"/><path d="M%g,%g L%g,%g L%g,%g Z" '
            'fill="#ffffff" stroke="%s" stroke-width="%g" stroke-linejoin="round"/>'
            '<path d="M%g,%g L%g,%g" stroke="%s" stroke-width="%g"/>' % (
                cx - s * 0.45, cy + s * 0.05, cx + s * 0.45, cy + s * 0.05, cx + s * 0.3,
                cy + s * 0.32, cx - s * 0.3, cy + s * 0.32, hull, OUT, s * 0.05,
                cx + s * 0.02, cy - s * 0.45, cx + s * 0.02, cy - s * 0.02, cx + s * 0.35,
                cy - s * 0.02, OUT, s * 0.04, cx - s * 0.02, cy - s * 0.45, cx - s * 0.02,
                cy + s * 0.05, OUT, s * 0.05))


def chest(cx, cy, s):
    return ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="#a0522d" '
            'stroke="%s" stroke-width="%g"/><path d="M%g,%g Q%g,%g %g,%g Z" fill="#c8703a" '
            'stroke="%s" stroke-width="%g"/><rect x="%g" y="%g" width="%g" height="%g" '
            'fill="#ffd23f" stroke="%s" stroke-width="%g"/><rect x="%g" y="%g" width="%g" '
            'height="%g" fill="#ffd23f" stroke="%s" stroke-width="%g"/>' % (
                cx - s * 0.42, cy - s * 0.08, s * 0.84, s * 0.46, s * 0.05, OUT, s * 0.05,
                cx - s * 0.42, cy - s * 0.06, cx, cy - s * 0.55, cx + s * 0.42, cy - s * 0.06,
                OUT, s * 0.05, cx - s * 0.42, cy - s * 0.1, s * 0.84, s * 0.08, OUT, s * 0.03,
                cx - s * 0.08, cy - s * 0.14, s * 0.16, s * 0.2, OUT, s * 0.03))


def book(cx, cy, s):
    return ('<path d="M%g,%g L%g,%g L%g,%g L%g,%g Z" fill="#4fc3f7" stroke="%s" '
            'stroke-width="%g" stroke-linejoin="round"/><path d="M%g,%g L%g,%g L%g,%g '
            'L%g,%g Z" fill="#81d4fa" stroke="%s" stroke-width="%g" stroke-linejoin="round"/>'
            % (cx - s * 0.42, cy - s * 0.3, cx, cy - s * 0.22, cx, cy + s * 0.38,
               cx - s * 0.42, cy + s * 0.3, OUT, s * 0.05, cx + s * 0.42, cy - s * 0.3, cx,
               cy - s * 0.22, cx, cy + s * 0.38, cx + s * 0.42, cy + s * 0.3, OUT, s * 0.05)
            + fishlet(cx - s * 0.2, cy + s * 0.05, s * 0.3, "#ff8c42")
            + fishlet(cx + s * 0.21, cy + s * 0.05, s * 0.3, "#ffd23f"))


def fishlet(cx, cy, s, fill):
    return ('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" stroke="%s" '
            'stroke-width="%g"/><path d="M%g,%g L%g,%g L%g,%g Z" fill="%s" stroke="%s" '
            'stroke-width="%g" stroke-linejoin="round"/>' % (
                cx - s * 0.1, cy, s * 0.32, s * 0.2, fill, OUT, s * 0.06, cx + s * 0.18, cy,
                cx + s * 0.45, cy - s * 0.2, cx + s * 0.45, cy + s * 0.2, fill, OUT, s * 0.06))


def cart(cx, cy, s):
    return ('<path d="M%g,%g L%g,%g L%g,%g L%g,%g L%g,%g" fill="#ffd23f" stroke="%s" '
            'stroke-width="%g" stroke-linejoin="round"/><circle cx="%g" cy="%g" r="%g" '
            'fill="%s"/><circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (
                cx - s * 0.45, cy - s * 0.3, cx - s * 0.3, cy - s * 0.3, cx - s * 0.2,
                cy + s * 0.15, cx + s * 0.38, cy + s * 0.15, cx + s * 0.45, cy - s * 0.15,
                OUT, s * 0.07, cx - s * 0.12, cy + s * 0.32, s * 0.08, OUT, cx + s * 0.3,
                cy + s * 0.32, s * 0.08, OUT)) + coin(cx + s * 0.1, cy - s * 0.12, s * 0.32)


def rod(cx, cy, s):
    return ('<path d="M%g,%g Q%g,%g %g,%g" fill="none" stroke="%s" stroke-width="%g" '
            'stroke-linecap="round"/><path d="M%g,%g Q%g,%g %g,%g" fill="none" '
            'stroke="#a0522d" stroke-width="%g" stroke-linecap="round"/><path d="M%g,%g '
            'L%g,%g" stroke="#ffffff" stroke-width="%g"/>' % (
                cx - s * 0.38, cy + s * 0.38, cx, cy - s * 0.1, cx + s * 0.3, cy - s * 0.42,
                OUT, s * 0.12, cx - s * 0.38, cy + s * 0.38, cx, cy - s * 0.1, cx + s * 0.3,
                cy - s * 0.42, s * 0.06, cx + s * 0.3, cy - s * 0.42, cx + s * 0.3,
                cy + s * 0.2, s * 0.025)) + hook(cx + s * 0.27, cy + s * 0.28, s * 0.3) \
        + reel(cx - s * 0.2, cy + s * 0.18, s * 0.3)


def note(cx, cy, s, fill="#ffffff"):
    return ('<path d="M%g,%g L%g,%g L%g,%g L%g,%g" fill="none" stroke="%s" stroke-width="%g" '
            'stroke-linejoin="round"/><circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" '
            'stroke-width="%g"/><circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" '
            'stroke-width="%g"/>' % (cx - s * 0.15, cy + s * 0.25, cx - s * 0.15, cy - s * 0.32,
                                     cx + s * 0.3, cy - s * 0.4, cx + s * 0.3, cy + s * 0.17,
                                     fill, s * 0.08, cx - s * 0.25, cy + s * 0.27, s * 0.13,
                                     fill, OUT, s * 0.04, cx + s * 0.2, cy + s * 0.19,
                                     s * 0.13, fill, OUT, s * 0.04))


def speaker(cx, cy, s, fill="#ffffff"):
    return ('<path d="M%g,%g L%g,%g L%g,%g L%g,%g L%g,%g L%g,%g Z" fill="%s" stroke="%s" '
            'stroke-width="%g" stroke-linejoin="round"/><path d="M%g,%g Q%g,%g %g,%g" '
            'fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round"/>' % (
                cx - s * 0.4, cy - s * 0.12, cx - s * 0.2, cy - s * 0.12, cx + s * 0.05,
                cy - s * 0.35, cx + s * 0.05, cy + s * 0.35, cx - s * 0.2, cy + s * 0.12,
                cx - s * 0.4, cy + s * 0.12, fill, OUT, s * 0.05, cx + s * 0.18, cy - s * 0.2,
                cx + s * 0.32, cy, cx + s * 0.18, cy + s * 0.2, fill, s * 0.07))


def slash(cx, cy, s):
    return '<path d="M%g,%g L%g,%g" stroke="#ff3b3b" stroke-width="%g" ' \
           'stroke-linecap="round"/>' % (cx - s * 0.4, cy - s * 0.4, cx + s * 0.4,
                                         cy + s * 0.4, s * 0.12)


def lock(cx, cy, s):
    return ('<path d="M%g,%g L%g,%g A%g,%g 0 0 1 %g,%g L%g,%g" fill="none" stroke="%s" '
            'stroke-width="%g"/><path d="M%g,%g L%g,%g A%g,%g 0 0 1 %g,%g L%g,%g" fill="none" '
            'stroke="#cfd8dc" stroke-width="%g"/><rect x="%g" y="%g" width="%g" height="%g" '
            'rx="%g" fill="#ffb300" stroke="%s" stroke-width="%g"/><circle cx="%g" cy="%g" '
            'r="%g" fill="%s"/>' % (
                cx - s * 0.22, cy, cx - s * 0.22, cy - s * 0.15, s * 0.22, s * 0.22,
                cx + s * 0.22, cy - s * 0.15, cx + s * 0.22, cy, OUT, s * 0.14,
                cx - s * 0.22, cy, cx - s * 0.22, cy - s * 0.15, s * 0.22, s * 0.22,
                cx + s * 0.22, cy - s * 0.15, cx + s * 0.22, cy, s * 0.07,
                cx - s * 0.35, cy - s * 0.02, s * 0.7, s * 0.45, s * 0.08, OUT, s * 0.05,
                cx, cy + s * 0.18, s * 0.07, OUT))


def starico(cx, cy, s):
    return star(cx, cy, s * 0.48, sw=s * 0.06)


def skull(cx, cy, s):
    return ('<circle cx="%g" cy="%g" r="%g" fill="#ffffff"/><rect x="%g" y="%g" width="%g" '
            'height="%g" fill="#ffffff"/><circle cx="%g" cy="%g" r="%g" fill="#222"/>'
            '<circle cx="%g" cy="%g" r="%g" fill="#222"/>' % (
                cx, cy - s * 0.08, s * 0.32, cx - s * 0.18, cy + s * 0.1, s * 0.36, s * 0.22,
                cx - s * 0.12, cy - s * 0.08, s * 0.09, cx + s * 0.12, cy - s * 0.08, s * 0.09))
