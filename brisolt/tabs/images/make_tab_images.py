#!/usr/bin/env python3
"""Draws the pictures of the information tab pages: the header strip, the academy page's
background, the service-level pictures and the info panel pieces. Run it in this folder; the PNGs
are compiled into the main window module under ":/"."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../common_data/GuiControls/images"))
from png_tools import TRANSPARENT, mix, over, rgb, write_png  # noqa: E402


# Header strip: a dark blue band with a light line at its top and a shadow at its foot.
def header(x, y):
    if y == 0:
        return rgb(0x7FA3D6)
    if y >= 58:
        return mix(rgb(0x1B3A66), rgb(0x1B3A66, 0), (y - 57) / 4)
    return mix(rgb(0x3B67A6), rgb(0x22487E), y / 57)


write_png("TabPageHeaderImage.png", 10, 61, header)


# Academy background: a faint open book with a mortarboard, fading towards the page.
def academy_background(w, h):
    cx, cy = w * 0.62, h * 0.62

    def pixel(x, y):
        colour = TRANSPARENT
        # Book: two pages rising from the spine.
        dx, dy = x - cx, y - cy
        spine = abs(dx) < 2 and -60 < dy < 140
        page = -230 < dx < 230 and (abs(dx) * 0.25 - 40) < dy < (abs(dx) * 0.25 + 140)
        if page:
            line = (int(dy - abs(dx) * 0.25) % 18) == 0 and 10 < abs(dx) < 210
            colour = rgb(0xB9C4D3, 70 if line else 40)
        if spine:
            colour = rgb(0x8C9BB0, 90)
        # Mortarboard above the book.
        mx, my = x - cx, y - (cy - 170)
        if abs(mx) + abs(my) * 2.2 < 150:
            colour = over(rgb(0x5E6E86, 80), colour)
        if abs(mx) < 55 and 20 < my < 75:
            colour = over(rgb(0x5E6E86, 70), colour)
        if 120 < mx < 126 and -5 < my < 95:
            colour = over(rgb(0xC9A13B, 110), colour)
        # Fade towards the top-left so the content stays readable.
        fade = min(1.0, (x / w) * 1.2) * min(1.0, (y / h) * 1.2)
        return (colour[0], colour[1], colour[2], round(colour[3] * fade))
    return pixel


write_png("BackgroundAcademyTabPage.png", 548, 578, academy_background(548, 578))


# Info panel pieces: a rounded pill, orange for the current status and blue for the next one.
def panel(colour, part):
    top, bottom = rgb(colour[0]), rgb(colour[1])

    def pixel(x, y):
        fill = mix(top, bottom, y / 21)
        if part == "middle":
            return fill
        # Distance to the pill's round end (radius 10).
        ex = x if part == "left" else 9 - x
        d = math.hypot(max(0, 10 - ex - 0.5), max(0, abs(y - 10.5) - 0.5))
        if d > 10:
            return TRANSPARENT
        alpha = min(1.0, 10 - d)
        return (fill[0], fill[1], fill[2], round(255 * alpha))
    return pixel


for kind, colours in (("Current", (0xF39A2B, 0xD9740E)), ("Next", (0x4F86C6, 0x2A5D9C))):
    for part in ("Left", "Middle", "Right"):
        write_png(part + "InfoPanel" + kind + "ServiceLevel.png", 10, 22, panel(colours, part.lower()))


# Service-level pictures: a round medal in the level's colour with a mark of its own.
def medal(base, mark):
    def pixel(x, y):
        cx, cy = 33, 30
        d = math.hypot(x - cx, y - cy)
        colour = TRANSPARENT
        # Ribbon below the medal.
        if y > 44 and abs(x - cx) < 12 - (y - 44) * 0.2 and not (y > 62 and abs(x - cx) < (y - 62)):
            colour = rgb(0x2A528C)
        if d < 27:
            light = mix(rgb(base), rgb(0xFFFFFF), max(0.0, (cy - y) / 60 + 0.15))
            colour = light if d < 25 else rgb(base)
            if d >= 25:
                colour = mix(rgb(base), rgb(0x000000), 0.25)
            if d < 25 and mark(x - cx, y - cy):
                colour = rgb(0xFFFFFF)
        elif d < 28:
            colour = over(rgb(base, round(255 * (28 - d))), colour)
        return colour
    return pixel


def star(dx, dy):
    angle = math.atan2(dy, dx)
    r = math.hypot(dx, dy)
    limit = 8 + 6 * math.cos(5 * (angle + math.pi / 2))
    return r < limit


def letter(points):
    def mark(dx, dy):
        return any(math.hypot(dx - px, dy - py) < 2.6 for px, py in points)
    return mark


def segment(a, b, n=12):
    return [(a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n) for i in range(n + 1)]


question = segment((-6, -8), (0, -12)) + segment((0, -12), (6, -8)) + segment((6, -8), (0, 0)) + segment((0, 0), (0, 4)) + [(0, 11)]
d_mark = segment((-6, -11), (-6, 11)) + segment((-6, -11), (2, -9)) + segment((2, -9), (6, 0)) + segment((6, 0), (2, 9)) + segment((2, 9), (-6, 11))
r_mark = segment((-6, -11), (-6, 11)) + segment((-6, -11), (4, -9)) + segment((4, -9), (4, -2)) + segment((4, -2), (-6, 0)) + segment((-6, 0), (6, 11))
m_mark = segment((-8, 11), (-8, -11)) + segment((-8, -11), (0, 2)) + segment((0, 2), (8, -11)) + segment((8, -11), (8, 11))
diamond = lambda dx, dy: abs(dx) + abs(dy) * 0.8 < 12 and not (abs(dx) + abs(dy) * 0.8 < 9 and dy > -3)

for name, base, mark in (("Temporary", 0x9AA3AE, letter(question)), ("Demo", 0x5F8FB8, letter(d_mark)),
                         ("Real", 0x3E9A5B, letter(r_mark)), ("Micro", 0xC98A4B, letter(m_mark)),
                         ("Silver", 0xA7B0BA, star), ("Gold", 0xD4A72C, star), ("Platinum", 0x7D8C9C, star),
                         ("Diamond", 0x4FB3D9, diamond)):
    write_png("ServiceLevel" + name + ".png", 66, 69, medal(base, mark))
