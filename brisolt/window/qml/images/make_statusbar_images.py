#!/usr/bin/env python3
"""Draws the pictures of the status bar and the exit forms: the section separator, the tips
switch's bulbs, the three connection lights, the message envelopes (still and animated) and the
practice-account key. Run it in this folder; the animated GIF needs ImageMagick's convert."""
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../../common_data/GuiControls/images"))
from png_tools import TRANSPARENT, mix, over, rgb, write_png  # noqa: E402


def separator(x, y):
    return rgb(0xB9B4B4) if x == 0 else rgb(0xFFFFFF)


write_png("StatusBarSeparator.png", 2, 20, separator)


def bulb(lit):
    glass = rgb(0xF5C518) if lit else rgb(0xB8BEC8)

    def pixel(x, y):
        d = math.hypot(x - 7.5, y - 6)
        if d < 5.5:
            return mix(glass, rgb(0xFFFFFF), max(0.0, 0.6 - d / 6)) if d < 4.6 else rgb(0x6B6B6B)
        if 10 <= y <= 14 and 5 <= x <= 10:
            return rgb(0x7A7A7A) if y % 2 == 0 else rgb(0xA0A0A0)
        return TRANSPARENT

    return pixel


# "ShowHints" is the picture while the tips are shown (clicking hides them): a lit bulb.
write_png("ShowHints.png", 16, 16, bulb(True))
write_png("HideHints.png", 16, 16, bulb(False))


def light(colour):
    def pixel(x, y):
        d = math.hypot(x - 4.5, y - 4.5)
        if d > 4.8:
            return TRANSPARENT
        base = mix(rgb(colour), rgb(0xFFFFFF), max(0.0, 0.5 - math.hypot(x - 3.5, y - 3.2) / 5))
        return base if d < 4.0 else mix(base, rgb(0x404040), 0.5)

    return pixel


write_png("no_connect.png", 10, 10, light(0xD23B2E))
write_png("ml_connect.png", 10, 10, light(0xF0A020))
write_png("connect.png", 10, 10, light(0x3DAA3D))


def envelope(paper, line):
    def pixel(x, y):
        if x < 1 or x > 16 or y < 1 or y > 11:
            return TRANSPARENT
        if x in (1, 16) or y in (1, 11):
            return rgb(line)
        # The flap: two lines from the top corners meeting in the middle.
        if abs((y - 1) - (x - 1) * 5 / 7.5) < 0.7 or abs((y - 1) - (16 - x) * 5 / 7.5) < 0.7:
            if y <= 7:
                return rgb(line)
        return rgb(paper)

    return pixel


write_png("HaveNotNewMessages.png", 18, 13, envelope(0xFFFFFF, 0x8C96A3))
write_png("_new1.png", 18, 13, envelope(0xFFF4C2, 0x3E6397))
write_png("_new2.png", 18, 13, envelope(0xFFFFFF, 0x9AB0CF))
subprocess.run(["convert", "-delay", "50", "-loop", "0", "-dispose", "Background", "_new1.png", "_new2.png",
                "HaveNewMessagesAnimated.gif"], check=True)
os.remove("_new1.png")
os.remove("_new2.png")


def key(x, y):
    # A gold key: a ring at the top left, the shaft going down to the right, two teeth.
    d = math.hypot(x - 7, y - 7)
    if 3 <= d <= 6:
        return mix(rgb(0xE2B93B), rgb(0x9C7A17), (d - 3) / 3)
    if abs((y - 7) - (x - 7)) <= 1.4 and d > 5.5 and x <= 20 and y <= 21:
        return rgb(0xC99A22)
    if (x, y) in [(16, 19), (17, 19), (16, 20), (17, 20), (19, 16), (20, 16), (19, 17), (20, 17)]:
        return rgb(0xC99A22)
    return TRANSPARENT


write_png("key.png", 23, 24, key)
