#!/usr/bin/python3
"""Draws background.png: 800 x 600, 8-bit RGBA, opaque, mostly black.

A faint perspective grid rising towards a dark-red horizon glow: quiet enough
for brown buttons and white banners to stand on. Deterministic output.
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFilter

W, H = 800, 600
HORIZON = 330


def main(out):
    img = Image.new("RGBA", (W, H), (0, 0, 0, 255))
    glow = Image.new("RGBA", (W, H), (0, 0, 0, 255))
    d = ImageDraw.Draw(glow)
    for i in range(120):
        a = int(38 * (1 - i / 120))
        d.line([(0, HORIZON - i), (W, HORIZON - i)], fill=(a, a // 4, a // 8, 255))
        d.line([(0, HORIZON + i), (W, HORIZON + i)], fill=(a // 2, a // 8, a // 16, 255))
    glow = glow.filter(ImageFilter.GaussianBlur(6))
    img.alpha_composite(glow)

    grid = ImageDraw.Draw(img)
    colour = (48, 26, 14, 255)
    for k in range(-12, 13):  # lines that run to the vanishing point
        grid.line([(W / 2, HORIZON), (W / 2 + k * 90, H)], fill=colour, width=1)
    y, step = HORIZON + 6, 6.0
    while y < H:  # cross lines, further apart nearer the viewer
        grid.line([(0, int(y)), (W, int(y))], fill=colour, width=1)
        step *= 1.35
        y += step

    # Pixels are never pure black: an image with alpha keeps them anyway, but
    # this makes the picture safe under any mask setting.
    px = img.load()
    for yy in range(H):
        for xx in range(W):
            r, g, b, a = px[xx, yy]
            if r == 0 and g == 0 and b == 0:
                px[xx, yy] = (1, 1, 2, 255)
    img.save(out, optimize=True)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "files", "background.png"))
