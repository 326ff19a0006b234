#!/usr/bin/python3
"""Draws windows/vorlamix.ico: a brown key cap with a white die face showing
five pips, at the ten sizes Windows asks for (16 to 256 pixels)."""
import os

from PIL import Image, ImageDraw

SIZES = [16, 20, 24, 32, 40, 48, 64, 96, 128, 256]


def draw(size):
    scale = 4  # drawn large, then scaled down for smooth edges
    n = size * scale
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    pad = n // 16
    d.rounded_rectangle([pad, pad, n - pad, n - pad], radius=n // 5, fill=(139, 69, 19, 255))
    inner = n // 5
    d.rounded_rectangle([inner, inner, n - inner, n - inner], radius=n // 9, fill=(245, 238, 225, 255))
    r = n // 14
    c = n // 2
    off = n // 6
    for x, y in [(c, c), (c - off, c - off), (c + off, c - off), (c - off, c + off), (c + off, c + off)]:
        d.ellipse([x - r, y - r, x + r, y + r], fill=(51, 51, 51, 255))
    return img.resize((size, size), Image.LANCZOS)


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "windows", "vorlamix.ico")
    big = draw(256)
    big.save(out, sizes=[(s, s) for s in SIZES], append_images=[draw(s) for s in SIZES[:-1]])


if __name__ == "__main__":
    main()
