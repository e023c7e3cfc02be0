#!/usr/bin/python3
"""Draws the large sizes of the workbench's icon (a phase-portrait spiral over the axes, in a
rounded frame) as the small hand-made sizes show it:
    /usr/bin/python3 install/icons/draw_quarlen_system.py   # writes quarlen-system-{64,128,256}.png
"""
import math
import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
FRAME, PAPER, AXES, CURVE = (40, 60, 90, 255), (245, 248, 252, 255), (165, 166, 166, 255), (200, 40, 40, 255)


def draw(size, scale=8):
    s = size * scale
    im = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    inset, width = 0.04 * s, 0.075 * s
    d.rounded_rectangle([inset, 0.02 * s, s - inset, s - 0.06 * s], radius=0.16 * s, fill=FRAME)
    d.rounded_rectangle([inset + width, 0.02 * s + width, s - inset - width, s - 0.06 * s - width],
                        radius=0.16 * s - width, fill=PAPER)
    c = (s / 2, s * 0.48)
    axis = 0.04 * s
    d.rectangle([c[0] - axis / 2, 0.12 * s, c[0] + axis / 2, s - 0.16 * s], fill=AXES)
    d.rectangle([0.12 * s, c[1] - axis / 2, s - 0.12 * s, c[1] + axis / 2], fill=AXES)
    # A spiral winding in from the right, as a damped oscillation's phase portrait does.
    turns, outer, inner, pen = 1.9, 0.34 * s, 0.14 * s, 0.085 * s
    steps = 4000
    for k in range(steps):
        t = k / (steps - 1)
        angle = 2 * math.pi * turns * t
        r = outer + (inner - outer) * t
        x, y = c[0] + r * math.cos(angle), c[1] + 0.02 * s + r * math.sin(angle)
        d.ellipse([x - pen / 2, y - pen / 2, x + pen / 2, y + pen / 2], fill=CURVE)
    return im.resize((size, size), Image.LANCZOS)


if __name__ == "__main__":
    for size in (64, 128, 256):
        draw(size).save(os.path.join(HERE, f"quarlen-system-{size}.png"), optimize=True)
