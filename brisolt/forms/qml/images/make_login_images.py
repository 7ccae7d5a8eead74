#!/usr/bin/env python3
"""Draws the pictures of the main window's forms and corner widgets: the login form, the "File"
menu's item and the support button (plain RGBA PNG writer). Run it in this folder; the PNGs are
compiled into the main window module under ":/"."""
import math
import struct
import zlib


def write_png(path, width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def rgb(value, alpha=255):
    return ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, alpha)


def mix(a, b, t):
    t = min(max(t, 0.0), 1.0)
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(4))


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
