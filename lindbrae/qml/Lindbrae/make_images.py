#!/usr/bin/env python3
"""Draws the letter boxes of the news list and the module icon (plain RGBA PNG writer)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../common_data/GuiControls/images"))
from png_tools import write_png  # noqa: E402


def rounded_box(width, height, fill, line, radius=3):
    def pixel(x, y):
        # Corners cut on a quarter circle; a one-pixel outline.
        cx = min(x, width - 1 - x)
        cy = min(y, height - 1 - y)
        if cx < radius and cy < radius:
            dx, dy = radius - cx - 0.5, radius - cy - 0.5
            d = (dx * dx + dy * dy) ** 0.5
            if d > radius:
                return (0, 0, 0, 0)
            if d > radius - 1:
                return line
        if cx == 0 or cy == 0:
            return line
        return fill
    return pixel


write_png("fv_news.png", 17, 15, rounded_box(17, 15, (0xC8, 0xCD, 0xD3, 255), (0xA9, 0xAF, 0xB7, 255)))
write_png("fv_news_selected.png", 17, 15, rounded_box(17, 15, (0x3B, 0x6E, 0xB4, 255), (0x2A, 0x55, 0x90, 255)))
write_png("LindbraeModuleIcon.png", 16, 16, rounded_box(16, 16, (0x54, 0x6A, 0x8B, 255), (0x3B, 0x4B, 0x63, 255)))
