#!/usr/bin/python3
"""Draws LL_RECOR.ttf, the music button's icon font, with FontForge.

"y": a solid key cap with a loudspeaker and its sound waves cut out of it.
"R": the key cap as an outline, with the loudspeaker and waves solid inside.
Run with Debian's /usr/bin/python3 (python3-fontforge); SOURCE_DATE_EPOCH
keeps the bytes reproducible.
"""
import math
import os
import sys

import fontforge

EM = 1000
CAP = (60, -80, 940, 800)  # key cap box: left, bottom, right, top (font units)
RADIUS = 120
BORDER = 70


def rounded_rect(pen, left, bottom, right, top, r, clockwise):
    """A rounded rectangle; FontForge fills clockwise outer contours."""
    k = 0.5523 * r
    pts = [
        ("move", (left + r, bottom)),
        ("line", (right - r, bottom)),
        ("curve", (right - r + k, bottom), (right, bottom + r - k), (right, bottom + r)),
        ("line", (right, top - r)),
        ("curve", (right, top - r + k), (right - r + k, top), (right - r, top)),
        ("line", (left + r, top)),
        ("curve", (left + r - k, top), (left, top - r + k), (left, top - r)),
        ("line", (left, bottom + r)),
        ("curve", (left, bottom + r - k), (left + r - k, bottom), (left + r, bottom)),
    ]
    if clockwise:
        # Walk the same outline backwards.
        pts = reversed_contour(pts)
    draw(pen, pts)


def reversed_contour(pts):
    nodes = [pts[0][1]]
    segs = []
    for p in pts[1:]:
        segs.append(p)
        nodes.append(p[-1])
    out = [("move", nodes[-1])]
    for i in range(len(segs) - 1, -1, -1):
        seg = segs[i]
        start = nodes[i]
        if seg[0] == "line":
            out.append(("line", start))
        else:
            out.append(("curve", seg[2], seg[1], start))
    return out


def draw(pen, pts):
    for p in pts:
        if p[0] == "move":
            pen.moveTo(p[1])
        elif p[0] == "line":
            pen.lineTo(p[1])
        else:
            pen.curveTo(p[1], p[2], p[3])
    pen.closePath()


def polygon(pen, points, clockwise):
    pts = list(points)
    area = sum(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1] for i in range(len(pts)))
    if (area < 0) != clockwise:
        pts.reverse()
    pen.moveTo(pts[0])
    for p in pts[1:]:
        pen.lineTo(p)
    pen.closePath()


def speaker(pen, clockwise):
    polygon(pen, [(200, 250), (320, 250), (470, 120), (470, 600), (320, 470), (200, 470)], clockwise)


def arc_band(cx, cy, r_in, r_out, a0, a1, steps=16):
    outer = [(cx + r_out * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
              cy + r_out * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]
    inner = [(cx + r_in * math.cos(math.radians(a1 - (a1 - a0) * i / steps)),
              cy + r_in * math.sin(math.radians(a1 - (a1 - a0) * i / steps))) for i in range(steps + 1)]
    return [(round(x), round(y)) for x, y in outer + inner]


def waves(pen, clockwise):
    for r in (120, 230):
        polygon(pen, arc_band(470, 360, r, r + 60, -45, 45), clockwise)


def main(out):
    font = fontforge.font()
    font.encoding = "UnicodeFull"
    font.fontname = "VorlamixIcons"
    font.familyname = "Vorlamix Icons"
    font.fullname = "Vorlamix Icons"
    font.copyright = "Drawn for Vorlamix. Free to use, change and share."
    font.em = EM
    font.ascent = 800
    font.descent = 200

    solid = font.createChar(ord("y"))
    solid.width = EM
    pen = solid.glyphPen()
    rounded_rect(pen, *CAP, RADIUS, clockwise=True)
    speaker(pen, clockwise=False)  # counter-contours cut the shapes out
    waves(pen, clockwise=False)
    pen = None

    outline = font.createChar(ord("R"))
    outline.width = EM
    pen = outline.glyphPen()
    left, bottom, right, top = CAP
    rounded_rect(pen, left, bottom, right, top, RADIUS, clockwise=True)
    rounded_rect(pen, left + BORDER, bottom + BORDER, right - BORDER, top - BORDER, RADIUS - BORDER, clockwise=False)
    speaker(pen, clockwise=True)
    waves(pen, clockwise=True)
    pen = None

    space = font.createChar(32)
    space.width = EM // 3

    for glyph in (solid, outline):
        glyph.removeOverlap()
        glyph.correctDirection()
    font.generate(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "files", "LL_RECOR.ttf"))
