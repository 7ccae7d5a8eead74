#!/usr/bin/env python3
"""Draws the images of the combo boxes, popup menus and the shared QML controls: button and
combo-box pieces, toggle buttons, check marks, the drop-down arrow, footer strips, the warning
icon, check box and radio button faces (plain RGBA PNG writer).

Run it in this folder; the PNGs are compiled into quill_gui_controls under ":/FxCommon/images/".
"""
import math

from png_tools import TRANSPARENT, mix, over, rgb, write_png


def with_alpha(colour, alpha):
    return (colour[0], colour[1], colour[2], round(colour[3] * alpha))


def bar(width, height, radius, border, top, bottom):
    """A rounded bar with a one-pixel border and a vertical gradient; returns pixel(x, y)."""
    def pixel(x, y):
        cx = min(max(x + 0.5, radius), width - radius)
        cy = min(max(y + 0.5, radius), height - radius)
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
        if d > radius:
            cover = max(0.0, 1.0 - (d - radius))
            if cover <= 0:
                return TRANSPARENT
            return with_alpha(border, cover)
        face = mix(top, bottom, y / max(1, height - 1))
        edge = x == 0 or y == 0 or x == width - 1 or y == height - 1 or d > radius - 1
        return over(border, face) if edge else face
    return pixel


def cut(prefix_left, prefix_middle, prefix_right, suffix, wl, wm, wr, height, whole_of_width, extra=None):
    """Cuts a bar drawn for a total width into left, middle and right pieces."""
    total = wl + wm + wr + 20
    whole = whole_of_width(total)
    write_png(f"{prefix_left}{suffix}.png", wl, height, lambda x, y: whole(x, y))
    write_png(f"{prefix_middle}{suffix}.png", wm, height, lambda x, y: whole(wl + 10 + x, y))

    def right(x, y):
        base = whole(total - wr + x, y)
        if extra:
            mark = extra(x, y)
            if mark[3]:
                return over(mark, base)
        return base
    write_png(f"{prefix_right}{suffix}.png", wr, height, right)


# Button faces: normal, hover, pressed (and the toggle looks).
FACES = {
    "Normal": (rgb(0x9AA4B1), rgb(0xFDFDFD), rgb(0xE2E6EB)),
    "Hover": (rgb(0x6A8DBD), rgb(0xF4F9FF), rgb(0xCFE0F5)),
    "Pressed": (rgb(0x51688A), rgb(0xCCD5E1), rgb(0xE9EDF2)),
}
TOGGLE_FACES = {
    "Normal": FACES["Normal"],
    "Hover": FACES["Hover"],
    "Pressed": (rgb(0x3E5B86), rgb(0xB7CBE6), rgb(0xD3E0F1)),
    "PressHover": (rgb(0x3E5B86), rgb(0xC9DAF0), rgb(0xE1EBF8)),
}


def face(state, table=FACES, radius=3):
    border, top, bottom = table[state]
    return lambda total: bar(total, BUTTON_H, radius, border, top, bottom)


BUTTON_H = 26
for state in ("Normal", "Hover", "Pressed"):
    cut("LeftButton", "MiddleButton", "RightButton", f"{state}Part", 5, 4, 5, BUTTON_H, face(state))

# Toggle buttons: the pressed slices of CheckableButton and the two halves of the table group.
for state in ("Pressed", "PressHover"):
    cut("LeftToggleButton", "MiddleToggleButton", "RightToggleButton", state, 5, 4, 5, BUTTON_H,
        face(state, TOGGLE_FACES))
for state in ("Normal", "Hover", "Pressed"):
    f = face(state, TOGGLE_FACES)
    cut("LeftToggleButton", "MiddleToggleButton", "RightToggleButton", state, 5, 4, 5, BUTTON_H, f)
    total = 34
    whole = f(total)
    # The inner edges of the two halves: the left button's right piece and the right one's left.
    write_png(f"LeftToggleButton{state}RP.png", 2, BUTTON_H, lambda x, y: whole(total - 2 + x, y))
    write_png(f"RightToggleButton{state}LP.png", 2, BUTTON_H, lambda x, y: whole(x, y))
write_png("SplitterToggleButtonNormal.png", 1, BUTTON_H, lambda x, y: FACES["Normal"][0])

# Widget combo box: 24 pixels high, the right piece carries the drop-down arrow.
COMBO_H = 24
ARROW = rgb(0x34475E)


def arrow_at(x0, y0):
    def mark(x, y):
        dy = y - y0
        if 0 <= dy < 4 and x0 + dy <= x <= x0 + 6 - dy:
            return ARROW
        return TRANSPARENT
    return mark


for state in ("Normal", "Hover", "Pressed"):
    border, top, bottom = FACES[state]
    cut("LeftComboButton", "MiddleComboButton", "RightComboButton", state, 5, 4, 20, COMBO_H,
        lambda total, b=border, t=top, bo=bottom: bar(total, COMBO_H, 3, b, t, bo), arrow_at(6, 10))

# QML image combo box: a white field face.
FIELD = {
    "Normal": (rgb(0x9AA4B1), rgb(0xFFFFFF), rgb(0xF3F5F7)),
    "Hover": (rgb(0x6A8DBD), rgb(0xFFFFFF), rgb(0xEEF4FB)),
    "Pressed": (rgb(0x51688A), rgb(0xE8EDF3), rgb(0xFFFFFF)),
}
for state in ("Normal", "Hover", "Pressed"):
    cut("LeftButton", "MiddleButton", "RightButton", f"{state}PartComboBox", 5, 4, 5, BUTTON_H, face(state, FIELD))

# Drop-down part of the image combo buttons: a splitter line and the arrow.
write_png("ButtonSplitterNormal.png", 1, 20, lambda x, y: with_alpha(FACES["Normal"][0], 0.8))
write_png("ButtonDropDown.png", 7, 4, arrow_at(0, 0))

# Check marks of the popup rows.
def check_mark(size, colour):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        # Two strokes: (2, 6) to (5, 9) and (5, 9) to (10, 3), two pixels wide.
        def seg(ax, ay, bx, by):
            vx, vy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
            return math.hypot(px - (ax + t * vx), py - (ay + t * vy))
        s = size / 12
        d = min(seg(2 * s, 6 * s, 5 * s, 9 * s), seg(5 * s, 9 * s, 10 * s, 3 * s))
        cover = max(0.0, min(1.0, 1.6 * s - d))
        return with_alpha(colour, cover) if cover > 0 else TRANSPARENT
    return pixel


write_png("markerComboBox.png", 12, 12, check_mark(12, rgb(0x1F2D3D)))
write_png("emptyCheckedComboBox.png", 12, 12, lambda x, y: TRANSPARENT)

# Level rows of the older menu: a tile behind the level icon.
write_png("BackgroundContexMenu.png", 28, 36, bar(28, 36, 4, rgb(0xC9D0D9), rgb(0xF7F8FA), rgb(0xE8ECF0)))
write_png("BackgroundCurrentContexMenu.png", 28, 36, bar(28, 36, 4, rgb(0xC77F00), rgb(0xFFC65A), rgb(0xFFB024)))

# Table buttons: a quote list and a quote grid.
ICON = rgb(0x34475E)
write_png("SimpleTableButton.png", 14, 12, lambda x, y: ICON if y in (1, 2, 5, 6, 9, 10) and 1 <= x <= 12 else TRANSPARENT)
write_png("TradeTableButton.png", 14, 12,
          lambda x, y: ICON if (1 <= x <= 5 or 8 <= x <= 12) and (0 <= y <= 4 or 7 <= y <= 11) else TRANSPARENT)

# Layer button: a round tile, its shadow and the pressed middle.
def disc(size, colour, inset=0):
    def pixel(x, y):
        d = math.hypot(x + 0.5 - size[0] / 2, y + 0.5 - size[1] / 2)
        r = min(size) / 2 - 1 - inset
        cover = max(0.0, min(1.0, r - d + 0.5))
        return with_alpha(colour, cover) if cover > 0 else TRANSPARENT
    return pixel


write_png("butonBottomLayer.png", 28, 24, disc((28, 24), rgb(0xE2E6EB)))
write_png("butonShadowLayer.png", 28, 24, disc((28, 24), rgb(0x000000, 70)))
write_png("butonMiddleLayer.png", 28, 24, disc((28, 24), rgb(0xB7CBE6), 2))

# Text input border: a white field in a grey frame, 4-pixel borders.
write_png("market_range_nofocus.png", 12, 12, bar(12, 12, 2, rgb(0xA9B3C1), rgb(0xFFFFFF), rgb(0xFFFFFF)))
write_png("market_range_focus.png", 12, 12, bar(12, 12, 2, rgb(0x5A86C0), rgb(0xFFFFFF), rgb(0xFFFFFF)))

# Footer strips of the forms, 50 pixels high, stretched across.
write_png("backgroundFooter.png", 4, 50,
          lambda x, y: rgb(0xC5CCD6) if y == 0 else mix(rgb(0xEEF1F5), rgb(0xDCE2EA), (y - 1) / 48))
write_png("backgroundWizardFooter.png", 4, 50,
          lambda x, y: rgb(0xD0D6DE) if y == 0 else mix(rgb(0xF4F6F8), rgb(0xE4E8EE), (y - 1) / 48))


# The warning icon: a yellow triangle with an exclamation mark, 52 x 44.
def warning(x, y):
    w, h = 52, 44
    px, py = x + 0.5, y + 0.5
    # Inside the triangle (apex at the top middle), with a dark edge.
    def side(ax, ay, bx, by):
        return ((bx - ax) * (py - ay) - (by - ay) * (px - ax)) / math.hypot(bx - ax, by - ay)
    a, b, c = (w / 2, 1.5), (w - 1.5, h - 1.5), (1.5, h - 1.5)
    d = min(side(*a, *b), side(*b, *c), side(*c, *a))
    if d < -0.5:
        return TRANSPARENT
    edge = rgb(0x9A7B00)
    fill = mix(rgb(0xFFD84A), rgb(0xF2B705), py / h)
    colour = edge if d < 1.5 else fill
    cover = min(1.0, d + 0.5)
    mark = rgb(0x2B2B2B)
    if abs(px - w / 2) <= 2.5 and (14 <= py <= 30 or 34 <= py <= 39):
        colour = mark
    return with_alpha(colour, cover)


write_png("iconWarning.png", 52, 44, warning)


# Check box and radio button faces, 15 x 15.
def box(checked, enabled=True):
    base = bar(15, 15, 2, rgb(0x7F8A99) if enabled else rgb(0xB8BEC6), rgb(0xFFFFFF), rgb(0xE9EDF2))
    mark = check_mark(15, rgb(0x1F2D3D) if enabled else rgb(0x9AA1AB))
    def pixel(x, y):
        p = base(x, y)
        if checked:
            m = mark(x, y)
            if m[3]:
                return over(m, p)
        return p
    return pixel


def radio(checked):
    def pixel(x, y):
        d = math.hypot(x + 0.5 - 7.5, y + 0.5 - 7.5)
        if d > 7.5:
            return TRANSPARENT
        if d > 6.5:
            return with_alpha(rgb(0x7F8A99), min(1.0, 7.5 - d))
        if checked and d < 3.5:
            return over(with_alpha(rgb(0x1F2D3D), min(1.0, 3.5 - d)), rgb(0xFFFFFF))
        return mix(rgb(0xFFFFFF), rgb(0xE9EDF2), y / 14)
    return pixel


write_png("checkBoxNormal.png", 15, 15, box(False))
write_png("checkBoxChecked.png", 15, 15, box(True))
write_png("radioButtonNormal.png", 15, 15, radio(False))
write_png("radioButtonChecked.png", 15, 15, radio(True))
