#!/usr/bin/env python3
"""Draws the images of the message list window: the read and unread envelopes of a row and the
background strip under the header. Run in this folder: python3 make_list_images.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../common_data/GuiControls/images"))
from png_tools import write_png  # noqa: E402

CLEAR = (0, 0, 0, 0)


def envelope(open_flap, body, line):
    """A 14 x 11 envelope; an open one shows its flap turned up, a closed one the flap's V."""
    def pixel(x, y):
        top = 3 if open_flap else 0
        if x < 0 or x > 13 or y < top or y > 10:
            if open_flap and 0 <= y < 3 and abs(x - 6.5) <= 6.5 - (3 - y) * 2:
                return line
            return CLEAR
        if x in (0, 13) or y in (top, 10):
            return line
        # The flap's edges: from the top corners down to the middle.
        v = top + int(abs(x - 6.5) * (0.45 if open_flap else 0.7))
        mid = (top + 6) if not open_flap else (top + 4)
        if not open_flap and y == mid - v + top and y > top:
            return line
        if open_flap and y == 10 - int(abs(x - 6.5) * 0.6):
            return line
        return body
    return pixel


def background(x, y):
    """A soft grey-blue strip, lighter towards the bottom."""
    t = y / 599.0
    r = int(214 + (236 - 214) * t)
    g = int(220 + (240 - 220) * t)
    b = int(228 + (244 - 228) * t)
    return (r, g, b, 255)


write_png("read.png", 14, 11, envelope(True, (236, 236, 236, 255), (140, 140, 140, 255)))
write_png("unread.png", 14, 11, envelope(False, (255, 236, 170, 255), (184, 120, 24, 255)))
write_png("mail_background.png", 8, 600, background)
