#!/usr/bin/env python3
"""Draws the pictures of the main window's forms and corner widgets: the login form, the "File"
menu's item and the support button (plain RGBA PNG writer). Run it in this folder; the PNGs are
compiled into the main window module under ":/"."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../../common_data/GuiControls/images"))
from png_tools import mix, rgb, write_png  # noqa: E402


# A soft shadow frame: 20-pixel borders fading out, a white middle.
def shadow(w, h):
    def pixel(x, y):
        d = min(x, y, w - 1 - x, h - 1 - y)
        if d >= 20:
            return rgb(0xFFFFFF)
        return (0, 0, 0, round(60 * (d / 20) ** 2))
    return pixel


write_png("backgroundShadow.png", 60, 60, shadow(60, 60))


# The picture on the right of the login pages: a blue chart over a light sky.
def authorization(x, y):
    base = mix(rgb(0xDCEFF6), rgb(0x9FCFE0), y / 262)
    curve = 180 - 40 * math.sin(x / 35.0) - x * 0.25
    if y > curve:
        base = mix(rgb(0x19839B), rgb(0x0E5566), (y - curve) / 120)
    if abs(y - curve) < 1.5:
        base = rgb(0xFFFFFF)
    return base


write_png("backgroundAuthorization.png", 290, 262, authorization)


def icon(x, y):
    cx, cy = 15.5, 16.5
    r = math.hypot(x - cx, y - cy)
    if r > 15:
        return (0, 0, 0, 0)
    inner = abs(x - cx) < 3 or (abs(y - cy) < 3 and x > cx)
    return rgb(0xFFFFFF) if inner else mix(rgb(0x19839B), rgb(0x2A528C), r / 15)


write_png("Velmora32.png", 31, 33, icon)


def wait(x, y):
    a = math.atan2(y - 8, x - 8)
    r = math.hypot(x - 8, y - 8)
    if r < 4 or r > 7.5:
        return (0, 0, 0, 0)
    return (0x2A, 0x52, 0x8C, round(255 * ((a + math.pi) / (2 * math.pi))))


write_png("TerminalWaitElement.png", 16, 16, wait)


def person(colour, hover, stars):
    def pixel(x, y):
        back = rgb(0xFFFFFF if not hover else 0xE6F3F8, 0 if not hover else 255)
        if math.hypot(x - 40, y - 26) < 13:
            return rgb(colour)
        if y > 44 and math.hypot((x - 40) / 26, (y - 78) / 32) < 1:
            return rgb(colour)
        for i in range(stars):
            sx = 12 + i * 14
            if math.hypot(x - sx, y - 10) < 4:
                return rgb(0xFFB024)
        return back
    return pixel


write_png("beginnerUser.png", 80, 80, person(0x5F8FB8, False, 1))
write_png("beginnerUserHover.png", 80, 80, person(0x2A528C, True, 1))
write_png("expertUser.png", 80, 80, person(0x5F8FB8, False, 5))
write_png("expertUserHover.png", 80, 80, person(0x2A528C, True, 5))


def banner(x, y):
    base = mix(rgb(0x2A528C), rgb(0x19839B), x / 505)
    if 20 < y < 52 and 20 < x < 90 and (x // 10 + y // 10) % 2 == 0:
        return rgb(0xFFFFFF, 200)
    return base


write_png("backgroundBannerMT.png", 505, 72, banner)


# The "File" item in the tab bar's corner: left edge, tiled middle and right edge, in the states
# normal, hover and pressed. The item sits on the dark blue tab bar.
def menu_part(side, top, bottom):
    def pixel(x, y):
        colour = mix(rgb(top), rgb(bottom), y / 23)
        edge = (side == "Left" and x == 0) or (side == "Right" and x == 3)
        if edge or y == 0 or y == 23:
            return mix(colour, rgb(0x1B3A66), 0.6)
        return colour
    return pixel


for state, top, bottom in (("Normal", 0x4F76AE, 0x2F5A96), ("Hover", 0x6A92C8, 0x3F6EAE), ("Pressed", 0x24497E, 0x1E3C68)):
    for side in ("Left", "Middle", "Right"):
        write_png("MenuTabBar%sButton%sPart.png" % (side, state), 4, 24, menu_part(side, top, bottom))


# The support button: a life ring on a rounded square; pressed is darker and one pixel lower.
def support(pressed):
    def pixel(x, y):
        y -= 1 if pressed else 0
        inside = 1 <= x <= 22 and 1 <= y <= 20
        if not inside:
            return (0, 0, 0, 0)
        cx, cy = 11.5, 10.5
        r = math.hypot(x - cx, y - cy)
        if 4 <= r <= 8:
            quarter = int(((math.atan2(y - cy, x - cx) + math.pi / 4) % (2 * math.pi)) // (math.pi / 2))
            return rgb(0xFFFFFF) if quarter % 2 == 0 else rgb(0xE8642C)
        return rgb(0x1E3C68 if pressed else 0x3F6EAE)
    return pixel


write_png("supportButton.png", 24, 22, support(False))
write_png("supportButtonPressed.png", 24, 22, support(True))


# Camomile frames: the title bar's background, its maximize, restore and close buttons (the
# focused frame's close button in orange), the empty frame's bulb and its rounded background.
write_png("BackgroundCamomileToolBar.png", 10, 26,
          lambda x, y: rgb(0xC9CED6) if y == 25 else mix(rgb(0xFFFFFF), rgb(0xE6E9EE), y / 25))


def frame_button(kind, state):
    face = {"Normal": 0x6B7785, "Hover": 0x3F6EAE, "Pressed": 0x1E3C68}[state]

    def pixel(x, y):
        if not (0 <= x <= 11 and 1 <= y <= 12):
            return (0, 0, 0, 0)
        if kind == "Maximize":
            ring = x in (1, 10) or y in (2, 11) or y == 3
            return rgb(face) if ring and 1 <= x <= 10 and 2 <= y <= 11 else (0, 0, 0, 0)
        # Restore: two overlapping windows.
        back = (x in (4, 10) and 2 <= y <= 8) or (y in (2, 3, 8) and 4 <= x <= 10)
        front = (x in (1, 7) and 5 <= y <= 11) or (y in (5, 6, 11) and 1 <= x <= 7)
        return rgb(face) if back or front else (0, 0, 0, 0)
    return pixel


for kind in ("Maximize", "Minimize"):
    for state in ("Normal", "Hover", "Pressed"):
        write_png("%sButton%sIcon.png" % (kind, state), 12, 13, frame_button(kind, state))


def close_button(selected, state):
    cross = {"Normal": 0x6B7785, "Hover": 0xFFFFFF, "Pressed": 0xFFFFFF}[state]
    back = {"Normal": None, "Hover": 0xE8642C if selected else 0x8C96A3,
            "Pressed": 0xB84A1C if selected else 0x5B6470}[state]
    if selected and state == "Normal":
        cross = 0xF88D0D

    def pixel(x, y):
        inside = 2 <= x <= 15 and 6 <= y <= 19
        d1, d2 = abs((x - 8.5) - (y - 12.5)), abs((x - 8.5) + (y - 12.5))
        if inside and abs(x - 8.5) <= 4 and abs(y - 12.5) <= 4 and (d1 < 1.2 or d2 < 1.2):
            return rgb(cross)
        if inside and back is not None:
            return rgb(back)
        return (0, 0, 0, 0)
    return pixel


for selected, prefix in ((False, "Close"), (True, "SelectClose")):
    for state in ("Normal", "Hover", "Pressed"):
        write_png("%sButton%sIcon.png" % (prefix, state), 18, 25, close_button(selected, state))


def bulb(x, y):
    cx, cy = 22, 24
    r = math.hypot(x - cx, y - cy)
    if r <= 18:
        return mix(rgb(0xFFE9A8), rgb(0xF8C13A), r / 18)
    if 14 <= y <= 60 and 15 <= x <= 29 and y > 38:
        if y >= 48:
            return rgb(0x8A93A0) if (y - 48) % 4 < 3 else rgb(0x6B7785)
        return mix(rgb(0xF8C13A), rgb(0xE0A020), (y - 38) / 10)
    if 61 <= y <= 66 and 18 <= x <= 26:
        return rgb(0x556578)
    return (0, 0, 0, 0)


write_png("EmptyCamomileBulb.png", 45, 73, bulb)


def empty_piece(name):
    # A 20-pixel band: white at the frame's edge fading into the grey inside, corners rounded.
    def pixel(x, y):
        dx = {"Left": x, "Right": 19 - x}.get(name, None)
        dy = {"Top": y, "Bottom": 19 - y}.get(name, None)
        for part, value in (("Left", x), ("Right", 19 - x)):
            if name.endswith(part):
                dx = value
        for part, value in (("Top", y), ("Bottom", 19 - y)):
            if name.startswith(part):
                dy = value
        if dx is not None and dy is not None:
            d = 20 - math.hypot(20 - dx, 20 - dy)
        else:
            d = dx if dx is not None else dy
        if d < 0:
            return rgb(0xFFFFFF)
        return mix(rgb(0xFFFFFF), rgb(0xA6AEB8), d / 12)
    return pixel


for piece in ("TopLeft", "TopRight", "BottomLeft", "BottomRight", "Top", "Left", "Right", "Bottom"):
    write_png("EmptyCamomileBackground%s.png" % piece, 20, 20, empty_piece(piece))


# The navigator of the level-5 sheets: 35-pixel round buttons. The inner and outer arrows point
# right and left (the buttons rotate them), the central one shows a filled square.
def navigator_button(kind, state):
    face = {"Normal": 0x5A7FB0, "Hover": 0x3F6EAE, "Pressed": 0x1E3C68}[state]

    def pixel(x, y):
        d = math.hypot(x - 17, y - 17)
        if d > 16.5:
            return (0, 0, 0, 0)
        if d > 15:
            return rgb(0xFFFFFF, 230)
        mark = False
        if kind == "Central":
            mark = 10 <= x <= 24 and 10 <= y <= 24
        else:
            dx = x - 9 if kind == "Inner" else 25 - x
            mark = 0 <= dx <= 14 and abs(y - 17) <= 7 - dx // 2 and dx >= 0
            mark = mark or (kind == "External" and 24 <= x <= 27 and abs(y - 17) <= 9)
        return rgb(0xFFFFFF) if mark else rgb(face, 220)
    return pixel


for kind in ("Inner", "Central", "External"):
    for state in ("Normal", "Hover", "Pressed"):
        write_png("%sButton%sIcon.png" % (kind, state), 35, 35, navigator_button(kind, state))


# The bottom tab bar of the sheets: the header strip upside down, lighter at the bottom.
def bottom_tab_bar(x, y):
    return mix(rgb(0xC9D0D8), rgb(0xF2F4F6), y / 27)


write_png("backgroundHeaderBottomTabBar.png", 8, 28, bottom_tab_bar)
