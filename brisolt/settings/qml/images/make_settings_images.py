#!/usr/bin/env python3
"""Draws the pictures of the settings window: the current row of the page list, the play button
of the sound page and the flags of the interface languages (plain RGBA PNG writer). Run it in
this folder; the PNGs are compiled into the main window module under ":/"."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../../common_data/GuiControls/images"))
from png_tools import mix, rgb, write_png  # noqa: E402


# The current row of the page list: a light blue band with a darker edge (stretched by the list).
def current_row(x, y):
    if y == 0 or y == 21:
        return rgb(0x9DBBDD)
    return mix(rgb(0xE4EEF9), rgb(0xC8DBF0), y / 21)


write_png("backgroundCurrentRowTable.png", 140, 22, current_row)


# The play button: a dark triangle on a light rounded square.
def play(x, y):
    w, h = 23, 24
    edge = min(x, y, w - 1 - x, h - 1 - y)
    if edge == 0:
        return rgb(0x8A9BB0)
    base = mix(rgb(0xFDFDFD), rgb(0xE2E7EE), y / h)
    # Triangle pointing right, centred.
    tx, ty = x - 8.0, y - 12.0
    if 0 <= tx <= 8 and abs(ty) <= 6 - tx * 0.75:
        return rgb(0x2D5B8C)
    return base


write_png("playSound.png", 23, 24, play)

W, H = 20, 14


def stripes(colours, vertical=False):
    def pixel(x, y):
        n = len(colours)
        index = int(x * n / W) if vertical else int(y * n / H)
        return rgb(colours[min(index, n - 1)])
    return pixel


# Russian: white, blue, red.
write_png("rusFlag.png", W, H, stripes([0xFFFFFF, 0x1C3FA8, 0xD52B1E]))


# Spanish: red, yellow (twice as wide), red.
def spain(x, y):
    return rgb(0xC60B1E) if y < H / 4 or y >= 3 * H / 4 else rgb(0xFFC400)


write_png("spanishFlag.png", W, H, spain)


# Chinese: red field with a large yellow star in the upper hoist.
def star_contains(cx, cy, r, x, y):
    angle = math.atan2(y - cy, x - cx)
    dist = math.hypot(x - cx, y - cy)
    # Radius of a five-pointed star along the angle.
    k = (angle + math.pi / 2) % (2 * math.pi / 5)
    limit = r * (0.45 + 0.55 * abs(math.cos(k * 5 / 2)))
    return dist <= limit


def china(x, y):
    if star_contains(4.5, 4.5, 3.5, x + 0.5, y + 0.5):
        return rgb(0xFFDE00)
    return rgb(0xDE2910)


write_png("chineseFlag.png", W, H, china)


# Portuguese: green hoist, red field, a yellow disc on the border.
def portugal(x, y):
    if math.hypot(x + 0.5 - 8, y + 0.5 - H / 2) <= 3:
        return rgb(0xFFE000)
    return rgb(0x046A38) if x < 8 else rgb(0xDA291C)


write_png("portoFlag.png", W, H, portugal)


# English: blue field with a white and red cross and diagonals.
def england(x, y):
    cx, cy = x + 0.5 - W / 2, y + 0.5 - H / 2
    if abs(cx) <= 1.2 or abs(cy) <= 1.2:
        return rgb(0xC8102E)
    if abs(cx) <= 2.5 or abs(cy) <= 2.5:
        return rgb(0xFFFFFF)
    d1 = abs(cx * H - cy * W) / math.hypot(W, H)
    d2 = abs(cx * H + cy * W) / math.hypot(W, H)
    if min(d1, d2) <= 0.8:
        return rgb(0xC8102E)
    if min(d1, d2) <= 1.8:
        return rgb(0xFFFFFF)
    return rgb(0x012169)


write_png("engFlag.png", W, H, england)
