#!/usr/bin/env python3
"""Draws the pictures of the main toolbar: the button icons, the separator, the pieces of the
stop-adding button and the level menu's icons. Run it in this folder; the PNGs are compiled into
the main window module under ":/"."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../common_data/GuiControls/images"))
from png_tools import TRANSPARENT, mix, over, rgb, write_png  # noqa: E402


def disc(cx, cy, r, colour, x, y, base):
    """A soft-edged disc over base."""
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    if d > r + 0.5:
        return base
    cover = min(1.0, r + 0.5 - d)
    return over((colour[0], colour[1], colour[2], round(colour[3] * cover)), base)


def segment(ax, ay, bx, by, width, colour, x, y, base):
    """A line from a to b of the given width over base."""
    px, py = x + 0.5, y + 0.5
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    d = math.hypot(px - (ax + t * dx), py - (ay + t * dy))
    half = width / 2
    if d > half + 0.5:
        return base
    cover = min(1.0, half + 0.5 - d)
    return over((colour[0], colour[1], colour[2], round(colour[3] * cover)), base)


def box(x0, y0, x1, y1, colour, x, y, base):
    if x0 <= x < x1 and y0 <= y < y1:
        return over(colour, base)
    return base


BLUE = rgb(0x2A528C)
LIGHT = rgb(0x5A7FB5)
GREEN = rgb(0x2E8B3E)
RED = rgb(0xC0392B)
ORANGE = rgb(0xE08A1E)
GREY = rgb(0x6B7480)
WHITE = rgb(0xFFFFFF)


# Trade: two arrows, green up and red down.
def make_deal(x, y):
    c = TRANSPARENT
    c = segment(11, 26, 11, 8, 4, GREEN, x, y, c)
    c = segment(11, 6, 5, 13, 4, GREEN, x, y, c)
    c = segment(11, 6, 17, 13, 4, GREEN, x, y, c)
    c = segment(21, 6, 21, 24, 4, RED, x, y, c)
    c = segment(21, 26, 15, 19, 4, RED, x, y, c)
    c = segment(21, 26, 27, 19, 4, RED, x, y, c)
    return c


# Change limits: a price line between two dashed limit lines.
def limit(x, y):
    c = TRANSPARENT
    if (x // 3) % 2 == 0:
        c = box(3, 7, 29, 9, RED, x, y, c)
        c = box(3, 23, 29, 25, GREEN, x, y, c)
    c = segment(4, 18, 10, 14, 2.5, BLUE, x, y, c)
    c = segment(10, 14, 16, 17, 2.5, BLUE, x, y, c)
    c = segment(16, 17, 22, 12, 2.5, BLUE, x, y, c)
    c = segment(22, 12, 28, 15, 2.5, BLUE, x, y, c)
    return c


# Close position: a red disc with a white cross.
def close_deal(x, y):
    c = disc(16, 16, 12, RED, x, y, TRANSPARENT)
    c = segment(11, 11, 21, 21, 3, WHITE, x, y, c)
    c = segment(21, 11, 11, 21, 3, WHITE, x, y, c)
    return c


# Report: a sheet with lines and a bar chart.
def report(x, y):
    c = box(6, 3, 26, 29, rgb(0xF4F6F9), x, y, TRANSPARENT)
    if (x in (6, 25) and 3 <= y < 29) or (y in (3, 28) and 6 <= x < 26):
        c = GREY
    for row in (7, 11, 15):
        c = box(9, row, 23, row + 1, GREY, x, y, c)
    c = box(10, 21, 13, 26, BLUE, x, y, c)
    c = box(15, 18, 18, 26, LIGHT, x, y, c)
    c = box(20, 20, 23, 26, ORANGE, x, y, c)
    return c


# Add component: a window with a green plus.
def add_component(x, y):
    c = box(3, 5, 25, 25, rgb(0xF4F6F9), x, y, TRANSPARENT)
    c = box(3, 5, 25, 9, BLUE, x, y, c)
    if (x in (3, 24) and 5 <= y < 25) or (y == 24 and 3 <= x < 25):
        c = BLUE
    c = disc(23, 23, 7.5, GREEN, x, y, c)
    c = box(19, 22, 28, 25, WHITE, x, y, c)
    c = box(22, 19, 25, 28, WHITE, x, y, c)
    return c


# The MetaTrader 4 link: a blue disc reading "4".
def mt4(x, y):
    c = disc(16, 16, 13, BLUE, x, y, TRANSPARENT)
    c = segment(18, 8, 10, 19, 2.5, WHITE, x, y, c)
    c = segment(10, 19, 22, 19, 2.5, WHITE, x, y, c)
    c = segment(18, 8, 18, 25, 2.5, WHITE, x, y, c)
    return c


# Separator: a dark line beside a light one, fading at both ends.
def separator(x, y):
    fade = min(1.0, y / 10, (49 - y) / 10)
    if x == 0:
        return rgb(0x9AA3AE, round(255 * fade))
    if x == 1:
        return rgb(0xFFFFFF, round(200 * fade))
    return TRANSPARENT


write_png("MakeDealIcon.png", 32, 32, make_deal)
write_png("LimitIcon.png", 32, 32, limit)
write_png("CloseDealIcon.png", 32, 32, close_deal)
write_png("ReportIcon.png", 32, 32, report)
write_png("AddComponentIcon.png", 32, 32, add_component)
write_png("MT4icon.png", 32, 32, mt4)
write_png("ToolBarSeparator.png", 2, 50, separator)


# Stop-adding button: an orange pill in three pieces per state, 32 pixels high.
STATES = {
    "Normal": (rgb(0xF5A341), rgb(0xD9761A)),
    "Hover": (rgb(0xF8B860), rgb(0xE58A2C)),
    "Pressed": (rgb(0xC9691A), rgb(0xE08A1E)),
}


def pill(state, piece, width):
    top, bottom = STATES[state]

    def pixel(x, y):
        fill = mix(top, bottom, y / 31)
        edge = rgb(0xA95A12)
        if piece == "Middle":
            return edge if y in (0, 31) else fill
        # The rounded end: distance from the inner corner centre.
        cx = width if piece == "Left" else 0
        r = 6
        dx = abs(x + 0.5 - cx)
        dy = max(0.0, max(r - (y + 0.5), (y + 0.5) - (32 - r)))
        d = math.hypot(dx, dy) if dy > 0 else dx
        if d > r + 0.5:
            return TRANSPARENT
        if d > r - 0.5:
            return (edge[0], edge[1], edge[2], round(255 * min(1.0, r + 0.5 - d)))
        return fill
    return pixel


for state in STATES:
    write_png("StopAddingComponentButtonLeft%s.png" % state, 6, 32, pill(state, "Left", 6))
    write_png("StopAddingComponentButtonMiddle%s.png" % state, 1, 32, pill(state, "Middle", 1))
    write_png("StopAddingComponentButtonRight%s.png" % state, 6, 32, pill(state, "Right", 6))


# Level menu: a small icon per level (rising steps, the level's steps coloured) and the hint icon.
LEVEL_NAMES = ["One", "Two", "Three", "Four", "Five"]


def level_icon(level):
    def pixel(x, y):
        c = TRANSPARENT
        for step in range(5):
            x0 = 2 + step * 5
            height = 5 + step * 4
            colour = ORANGE if step < level else rgb(0xC8CED6)
            c = box(x0, 28 - height, x0 + 4, 28, colour, x, y, c)
        return c
    return pixel


for index, name in enumerate(LEVEL_NAMES):
    write_png("Level%sIconSmall.png" % name, 28, 30, level_icon(index + 1))


def hint(x, y):
    c = disc(8, 8, 7, LIGHT, x, y, TRANSPARENT)
    c = box(7, 7, 9, 13, WHITE, x, y, c)
    c = box(7, 3, 9, 5, WHITE, x, y, c)
    return c


write_png("ChangeLevelHint.png", 16, 16, hint)
