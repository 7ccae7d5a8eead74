#!/usr/bin/env python3
"""Draws the pictures of the information tab pages: the header strip, the academy page's
background, the service-level pictures, the info panel pieces, the analytics blocks and the
terminals page. Run it in this folder; the PNGs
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


# Both pills are dark enough for their white text to stand at 4.5:1 or more on every row.
for kind, colours in (("Current", (0xB35600, 0x9A4700)), ("Next", (0x3B6FB0, 0x2A5D9C))):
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


# Analytics blocks: a rounded tile in the service's colour with a white sign of its own.
def tile(w, h, base, mark):
    def pixel(x, y):
        # Rounded square, corner radius 12.
        qx = max(0.0, max(12 - x, x - (w - 13)))
        qy = max(0.0, max(12 - y, y - (h - 13)))
        d = math.hypot(qx, qy)
        if d > 12:
            return TRANSPARENT
        colour = mix(mix(rgb(base), rgb(0xFFFFFF), 0.25), rgb(base), y / h)
        if mark(x - w / 2, y - h / 2):
            colour = rgb(0xFFFFFF)
        alpha = min(1.0, 12 - d)
        return (colour[0], colour[1], colour[2], round(255 * alpha))
    return pixel


def polyline(points, width=2.4):
    lines = []
    for a, b in zip(points, points[1:]):
        lines += segment(a, b, 24)
    return lambda dx, dy: any(math.hypot(dx - px, dy - py) < width for px, py in lines)


def bars(dx, dy):
    # Three rising columns of a histogram.
    for left, top in ((-20, 4), (-6, -8), (8, -18)):
        if left <= dx < left + 10 and top <= dy < 20:
            return True
    return False


def gauge(dx, dy):
    r = math.hypot(dx, dy)
    ring = 16 < r < 21 and dy < 2
    needle = any(math.hypot(dx - px, dy - py) < 2.2 for px, py in segment((0, 0), (11, -13), 16))
    return ring or needle or r < 4


def globe(dx, dy):
    r = math.hypot(dx, dy)
    rim = 22 < r < 25
    meridian = r < 23 and (abs(dx) < 1.3 or abs(abs(dx) - 11 * math.sqrt(max(0.0, 1 - (dy / 23) ** 2))) < 1.3)
    parallel = r < 23 and (abs(dy) < 1.3 or abs(abs(dy) - 11) < 1.3)
    return rim or meridian or parallel


def calendar(dx, dy):
    frame = -20 <= dx <= 20 and -16 <= dy <= 20 and (abs(dx) > 18 or dy > 18 or dy < -8)
    rings = (abs(dx + 10) < 2 or abs(dx - 10) < 2) and -22 <= dy <= -12
    cells = -16 <= dx <= 16 and -4 <= dy <= 16 and (int(dx + 16) % 9) < 5 and (int(dy + 4) % 7) < 4
    return frame or rings or cells


def pulse(dx, dy):
    return polyline([(-26, 4), (-12, 4), (-7, -16), (0, 18), (6, -4), (11, 4), (26, 4)])(dx, dy)


for name, w, h, base, mark in (
        ("AutochartistImage.png", 72, 72, 0x2F7DC1, polyline([(-24, 14), (-10, -2), (0, 8), (22, -18)])),
        ("TradingCentralImage.png", 72, 72, 0x3E8E55, bars),
        ("MoodIndicatorImage.png", 72, 72, 0xD17A22, gauge),
        ("MarketPulseImage.png", 72, 72, 0xC0392B, pulse),
        ("WorldMarketImage.png", 77, 82, 0x2A6F9E, globe),
        ("EconomicNewsCalendarImage.png", 72, 72, 0x6C5BA8, calendar)):
    write_png(name, w, h, tile(w, h, base, mark))


# Page backgrounds: a faint chart (analytics) and a faint monitor (terminals), fading towards the
# top-left so the content stays readable.
def faint_background(w, h, shape):
    def pixel(x, y):
        colour = shape(x, y)
        fade = min(1.0, (x / w) * 1.2) * min(1.0, (y / h) * 1.2)
        return (colour[0], colour[1], colour[2], round(colour[3] * fade))
    return pixel


def analytics_shape(x, y):
    colour = TRANSPARENT
    # Candles along a rising line.
    for i in range(12):
        cx = 60 + i * 45
        mid = 430 - i * 24 + (30 if i % 3 == 1 else 0)
        if abs(x - cx) < 1.5 and mid - 60 < y < mid + 60:
            colour = rgb(0x8C9BB0, 80)
        if abs(x - cx) < 11 and mid - 30 < y < mid + 30:
            colour = rgb(0x3E8E55 if i % 3 != 1 else 0xB04A3A, 50)
    if y > 520 or x < 30:
        colour = over(rgb(0x8C9BB0, 40), colour) if (y > 520 and y < 523) or (x < 33 and x > 30) else colour
    return colour


def terminals_shape(x, y):
    colour = TRANSPARENT
    # A monitor on its foot.
    if 200 < x < 690 and 120 < y < 430:
        inner = 215 < x < 675 and 135 < y < 415
        colour = rgb(0xB9C4D3, 35) if inner else rgb(0x5E6E86, 80)
        if inner and abs((y - 380) + (x - 215) * 0.45) < 3:
            colour = rgb(0x3E8E55, 90)
    if 420 < x < 470 and 430 <= y < 490:
        colour = rgb(0x5E6E86, 70)
    if 340 < x < 550 and 490 <= y < 505:
        colour = rgb(0x5E6E86, 80)
    return colour


write_png("BackgroundAnalyticsTabPage.png", 611, 539, faint_background(611, 539, analytics_shape))
write_png("BackgroundTerminalsTabPage.png", 718, 551, faint_background(718, 551, terminals_shape))


# The professional platform's logo: a dark blue rounded tile with a white "T" over a rising line.
t_mark = segment((-14, -16), (14, -16)) + segment((0, -16), (0, 14))
write_png("TrelvoxLogo.png", 69, 70,
          tile(69, 70, 0x1B3A66, lambda dx, dy: letter(t_mark)(dx, dy)
               or polyline([(-26, 22), (-10, 14), (4, 18), (26, 4)], 1.6)(dx, dy)))
