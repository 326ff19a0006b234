#!/usr/bin/python3
"""Draws the program's icon: a brown key cap with a white die face showing
five pips. windows/vorlamix.ico holds the ten sizes Windows asks for (16 to
256 pixels); linux/icons/vorlamix-N.png the seven sizes of the freedesktop
hicolor theme (16 to 256); windows/installer.bmp the Windows installer's
welcome and finish pages' side picture. linux/icons/vorlamix.svg is the same drawing by
hand, for the theme's scalable folder."""
import os

from PIL import Image, ImageDraw

SIZES = [16, 20, 24, 32, 40, 48, 64, 96, 128, 256]
HICOLOR_SIZES = [16, 24, 32, 48, 64, 128, 256]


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
    here = os.path.dirname(os.path.abspath(__file__))
    big = draw(256)
    big.save(os.path.join(here, "windows", "vorlamix.ico"), sizes=[(s, s) for s in SIZES],
             append_images=[draw(s) for s in SIZES[:-1]])
    # 164 x 314, the size the installer's pages show: the icon on the
    # program's own black with a dark-red glow rising from the bottom.
    side = Image.new("RGB", (164, 314), (0, 0, 0))
    d = ImageDraw.Draw(side)
    for y in range(314):
        d.line([(0, y), (163, y)], fill=(int(90 * (y / 313) ** 3), 0, 0))
    icon = draw(128)
    side.paste(icon, (18, 40), icon)
    side.save(os.path.join(here, "windows", "installer.bmp"))
    for size in HICOLOR_SIZES:
        draw(size).save(os.path.join(here, "linux", "icons", "vorlamix-%d.png" % size), optimize=True)


if __name__ == "__main__":
    main()
