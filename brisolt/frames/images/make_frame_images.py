#!/usr/bin/env python3
"""Draws the pictures of the Home page's chart and news frame: the header strip behind its tab
bar (plain RGBA PNG writer). Run it in this folder; the PNGs are compiled into the main window
module under ":/"."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../common_data/GuiControls/images"))
from png_tools import mix, rgb, write_png  # noqa: E402


# The header strip behind the tabs: a light grey gradient, a dark line at the bottom where the
# pages begin. Tiled across the frame's width.
def header(x, y):
    if y == 27:
        return rgb(0x9AA4AE)
    return mix(rgb(0xF4F6F8), rgb(0xD5DBE1), y / 26)


write_png("backgroundHeaderTabBar.png", 8, 28, header)


# The strip behind the instrument buttons: a soft blue-grey gradient, a line at the bottom.
def strip(x, y):
    if y == 34:
        return rgb(0xA8B3BD)
    return mix(rgb(0xF2F5F8), rgb(0xDCE3EA), y / 33)


write_png("backgroundInstrument.png", 8, 35, strip)


# The three pieces of an instrument button (5-pixel rounded ends, a stretched middle) in the
# normal, hover and selected looks.
BUTTON_LOOKS = {
    "Normal": (rgb(0xFDFEFF), rgb(0xE2E8EE), rgb(0x9DAAB6)),
    "Hover": (rgb(0xFFFFFF), rgb(0xEEF4FA), rgb(0x6F8BA6)),
    "Select": (rgb(0x4F7AA3), rgb(0x2F5B86), rgb(0x234A70)),
}


def button_piece(side, look):
    top, bottom, border = BUTTON_LOOKS[look]

    def pixel(x, y):
        h = 20
        fill = mix(top, bottom, y / (h - 1))
        on_edge = y == 0 or y == h - 1
        if side == "middle":
            return border if on_edge else fill
        # Distance from the rounded outer corner.
        cx = 4.5 if side == "left" else -0.5
        cy = 4.5 if y < 5 else (h - 5.5 if y > h - 6 else y)
        r = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5 if (side == "left" and x < 5) or (side == "right" and x >= 0) else 0
        if (side == "left" and x < 5 and (y < 5 or y > h - 6)) or (side == "right" and (y < 5 or y > h - 6)):
            if r > 4.5:
                return (0, 0, 0, 0)
            if r > 3.5:
                return border
        if (side == "left" and x == 0) or (side == "right" and x == 4):
            return border
        return border if on_edge else fill
    return pixel


for look in BUTTON_LOOKS:
    for side in ("left", "middle", "right"):
        write_png(side + look + "ButtonInstrument.png", 5, 20, button_piece(side, look))


# The arrows of the last price move: green up, red down, 9 x 9.
def arrow(up):
    colour = rgb(0x1E9E43) if up else rgb(0xD0342C)

    def pixel(x, y):
        row = y if up else 8 - y
        half = row / 2.0
        if 1 <= row <= 7 and abs(x - 4) <= half:
            return colour
        return (0, 0, 0, 0)
    return pixel


write_png("arrowUp.png", 9, 9, arrow(True))
write_png("arrowDown.png", 9, 9, arrow(False))


# The scroll buttons of the strip, 14 x 35, enabled (dark) and disabled (light).
def scroll(left, enabled):
    colour = rgb(0x3C5368) if enabled else rgb(0xB9C3CC)

    def pixel(x, y):
        dy = abs(y - 17)
        tip = 4 if left else 9
        reach = dy * 1.0
        inside = (x >= tip + reach and x <= 9) if left else (x <= tip - reach and x >= 4)
        if dy <= 4 and inside:
            return colour
        return (0, 0, 0, 0)
    return pixel


write_png("leftButtonEnabled.png", 14, 35, scroll(True, True))
write_png("leftButtonDisabled.png", 14, 35, scroll(True, False))
write_png("rightButtonEnabled.png", 14, 35, scroll(False, True))
write_png("rightButtonDisabled.png", 14, 35, scroll(False, False))
