#!/usr/bin/env python3
"""Draws the tab and shadow images of the shared QML components (plain RGBA PNG writer)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../GuiControls/images"))
from png_tools import write_png  # noqa: E402


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(4))


# Tab faces: a vertical gradient with a darker outline; the ends are rounded at the top.
TABS = {
    "Normal": ((0xE4, 0xE9, 0xF0, 255), (0xC9, 0xD2, 0xDE, 255), (0x8B, 0x9B, 0xB2, 255)),
    "Active": ((0xFF, 0xFF, 0xFF, 255), (0xF2, 0xF5, 0xF9, 255), (0x67, 0x80, 0xA1, 255)),
    "Hover": ((0xF0, 0xF4, 0xFA, 255), (0xD9, 0xE3, 0xF0, 255), (0x67, 0x80, 0xA1, 255)),
}
H = 24
for state, (top, bottom, line) in TABS.items():
    def face(y):
        return mix(top, bottom, y / (H - 1))

    def left(x, y):
        if y < 4 and (x - 4) ** 2 + (y - 4) ** 2 > 16:
            return (0, 0, 0, 0)
        if x == 0 or y == 0 or (y < 4 and (x - 4) ** 2 + (y - 4) ** 2 > 9):
            return line
        return face(y)

    def right(x, y):
        return left(4 - x, y)

    def middle(x, y):
        return line if y == 0 else face(y)

    write_png(f"left{state}Tab.png", 5, H, left)
    write_png(f"middle{state}Tab.png", 4, H, middle)
    write_png(f"right{state}Tab.png", 5, H, right)


# Shadow: 48 x 48, transparent centre, soft dark edge fading out over 20 pixels.
S = 48


def shadow(x, y):
    dx = max(20 - x, x - (S - 21), 0)
    dy = max(20 - y, y - (S - 21), 0)
    d = (dx * dx + dy * dy) ** 0.5
    alpha = 0 if d >= 20 else round(70 * (1 - d / 20) ** 2)
    return (0, 0, 0, alpha)


write_png("shadow.png", S, S, shadow)
