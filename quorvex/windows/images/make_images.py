#!/usr/bin/env python3
"""Draws the frame pieces of the tip windows and of the message pop-up, and the close cross.

Every piece is drawn at the size the drawers expect. The tip frame is a pale yellow panel with a
brown outline; its top corners and borders leave room above the outline for a pointer, its bottom
ones room below it, and the variant 1 of a corner carries that pointer. Both top-left corners hold
the round badge of the step number. Run in this folder: python3 make_images.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../common_data/GuiControls/images"))
from png_tools import write_png  # noqa: E402

FILL = (252, 244, 182, 255)
LINE = (176, 138, 62, 255)
BADGE = (232, 170, 52, 255)
CLEAR = (0, 0, 0, 0)
MSG_FILL = (255, 255, 255, 255)
MSG_LINE = (120, 132, 150, 255)

# The tip frame: the outline's place inside its pieces.
TOP = 10        # outline row of the top pieces (49 high); rows above hold the pointer
BOTTOM = 13     # outline row of the bottom pieces (24 high); rows below hold the pointer
SIDE = 3        # outline column of the left border (15 wide); the right border is it turned
RADIUS = 6


def panel(x, y, left, top, right, bottom):
    """Fill, outline or clear for a pixel of a rounded panel whose outline runs on the given rows
    and columns (None: the panel goes on past that side)."""
    inside_x = (left is None or x >= left) and (right is None or x <= right)
    inside_y = (top is None or y >= top) and (bottom is None or y <= bottom)
    if not (inside_x and inside_y):
        return CLEAR
    # Rounded corners.
    for cx, cy in ((left, top), (right, top), (left, bottom), (right, bottom)):
        if cx is None or cy is None:
            continue
        ox = cx + RADIUS if cx == left else cx - RADIUS
        oy = cy + RADIUS if cy == top else cy - RADIUS
        if (x - ox) * (1 if cx == right else -1) > 0 and (y - oy) * (1 if cy == bottom else -1) > 0:
            d = ((x - ox) ** 2 + (y - oy) ** 2) ** 0.5
            if d > RADIUS + 0.5:
                return CLEAR
            if d > RADIUS - 0.5:
                return LINE
            return FILL
    if x == left or x == right or y == top or y == bottom:
        return LINE
    return FILL


def with_pointer(base, apex_x, base_y, apex_y, half):
    """A triangle from a base row (half wide each side) to an apex, over the panel."""
    def pixel(x, y):
        lo, hi = sorted((base_y, apex_y))
        if lo <= y <= hi and y != base_y:
            t = abs(y - apex_y) / abs(base_y - apex_y)
            w = half * t
            if abs(x - apex_x) <= w - 1:
                return FILL
            if abs(x - apex_x) <= w:
                return LINE
        return base(x, y)
    return pixel


def with_badge(base, cx, cy, r):
    def pixel(x, y):
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        if d <= r - 1:
            return BADGE
        if d <= r:
            return LINE
        return base(x, y)
    return pixel


# Top-left corner, 50 x 49: outline at column SIDE and row TOP; the badge holds the number.
def top_left(x, y):
    return panel(x, y, SIDE, TOP, None, None)


# Right corners and borders carry the same outline column seen from the other side: the frame is
# drawn 3 pixels right of the window, so the outline sits 3 + SIDE pixels in from the right edge.
R_SIDE_41 = 41 - 1 - SIDE
R_SIDE_42 = 42 - 1 - SIDE


def top_right(x, y):
    return panel(x, y, None, TOP, R_SIDE_41, None)


def bottom_right(x, y):
    return panel(x, y, None, None, R_SIDE_42, BOTTOM)


def bottom_left(x, y):
    return panel(x, y, SIDE, None, None, BOTTOM)


badge = (30, 30, 11)
write_png("hint_left_corner1.png", 50, 49, with_badge(with_pointer(top_left, 28, TOP, 0, 8), *badge))
write_png("hint_left_corner2.png", 50, 49, with_badge(top_left, *badge))
write_png("hint_right_corner1.png", 41, 49, with_pointer(top_right, 16, TOP, 0, 8))
write_png("hint_right_corner2.png", 41, 49, top_right)
write_png("hint_rightdown_corner1.png", 42, 24, with_pointer(bottom_right, 9, BOTTOM, 23, 8))
write_png("hint_rightdown_corner2.png", 42, 24, bottom_right)
write_png("hint_leftdown_corner1.png", 42, 24, with_pointer(bottom_left, 28, BOTTOM, 23, 8))
write_png("hint_leftdown_corner2.png", 42, 24, bottom_left)
write_png("hint_border.png", 15, 1, lambda x, y: panel(x, y, SIDE, None, None, None))
write_png("hint_top_border.png", 1, 49, lambda x, y: panel(x, y, None, TOP, None, None))
write_png("hint_bottom_border.png", 1, 24, lambda x, y: panel(x, y, None, None, None, BOTTOM))


# The side pointer, 21 x 10, pointing down; the drawers turn it to point left or right.
def pointer(x, y):
    w = 10.5 * (1 - y / 9.5)
    if abs(x - 10) <= w - 1:
        return FILL
    if abs(x - 10) <= w:
        return LINE
    return CLEAR


write_png("hint_pointer.png", 21, 10, pointer)


# The message pop-up: a white panel with a grey-blue outline; its corner piece is the bottom-left.
def msg_corner(x, y):
    d = ((x - 11) ** 2 + (y - 0) ** 2) ** 0.5
    if d > 11.5:
        return CLEAR
    if d > 10.5:
        return MSG_LINE
    return MSG_FILL


write_png("message_corner.png", 12, 12, msg_corner)
write_png("message_border.png", 12, 1, lambda x, y: MSG_LINE if x == 0 else MSG_FILL)


def msg_pointer(x, y):
    # 9 wide, 17 high, pointing down from a base on the top row.
    w = 4.5 * (1 - y / 16.5)
    if abs(x - 4) <= w - 1:
        return MSG_FILL
    if abs(x - 4) <= w:
        return MSG_LINE
    return CLEAR


write_png("message_pointer.png", 9, 17, msg_pointer)


# The close cross, 12 x 12.
def close(x, y):
    d = min(abs(x - y), abs(x + y - 11))
    if 1 <= x <= 10 and 1 <= y <= 10 and d <= 0.8:
        return (110, 84, 40, 255)
    return CLEAR


write_png("close.png", 12, 12, close)


# The pop-up's lighter close cross, 11 x 12: grey-blue, 4.5:1 against the title line's grey
# (230, 230, 230), so that it reads as a control.
def close_lighter(x, y):
    d = min(abs(x - (y - 0.5)), abs(x + (y - 0.5) - 10))
    if 1 <= x <= 9 and 1 <= y <= 10 and d <= 0.8:
        return (96, 104, 118, 255)
    return CLEAR


write_png("closeLighter.png", 11, 12, close_lighter)


def round_icon(colour, mark):
    # A 16 x 16 disc with a white mark drawn by mark(x, y).
    def pixel(x, y):
        r = ((x - 7.5) ** 2 + (y - 7.5) ** 2) ** 0.5
        if r > 7.5:
            return CLEAR
        return (255, 255, 255, 255) if mark(x, y) else colour
    return pixel


# The exclamation and the question icons of the messages.
write_png("exclamIcon.png", 16, 16, round_icon((214, 120, 40, 255),
          lambda x, y: 7 <= x <= 8 and (3 <= y <= 9 or 11 <= y <= 12)))
write_png("questIcon.png", 16, 16, round_icon((62, 98, 150, 255),
          lambda x, y: (y in (3, 4) and 5 <= x <= 10) or (x in (9, 10) and 4 <= y <= 6)
          or (y == 7 and 7 <= x <= 9) or (x in (7, 8) and 7 <= y <= 9) or (x in (7, 8) and 11 <= y <= 12)))
