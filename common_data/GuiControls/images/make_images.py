#!/usr/bin/env python3
"""Draws the images of the widget styles: main buttons, panels, tab-bar tabs, the corner button,
the ribbon tool buttons and tool bar, and the splitter handles (plain RGBA PNG writer).

Run it in this folder; the PNGs are compiled into quill_gui_controls under ":/FxCommon/images/".
"""
from png_tools import TRANSPARENT, mix, over, rgb, write_png


def rounded_bar(width, height, x, y, radius, border, face):
    """A bar of the given size with rounded corners and a one-pixel border; face(y) fills it.
    Returns the colour at (x, y) of the whole bar."""
    cx = min(max(x, radius), width - 1 - radius)
    cy = min(max(y, radius), height - 1 - radius)
    d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
    if d > radius + 0.5:
        return TRANSPARENT
    if d > radius - 0.5 or x == 0 or y == 0 or x == width - 1 or y == height - 1:
        return over(border, face(y))
    return face(y)


def split_pieces(prefix_left, prefix_middle, prefix_right, suffix, width_left, width_middle, width_right,
                 height, whole):
    """Cuts a bar drawn by whole(x, y, total_width) into left, middle and right pieces."""
    total = width_left + width_middle + width_right + 20
    write_png(f"{prefix_left}{suffix}.png", width_left, height, lambda x, y: whole(x, y, total))
    write_png(f"{prefix_middle}{suffix}.png", width_middle, height,
              lambda x, y: whole(width_left + 10 + x, y, total))
    write_png(f"{prefix_right}{suffix}.png", width_right, height,
              lambda x, y: whole(total - width_right + x, y, total))


# Main button: rounded orange bar, white text. Rows 1..22 lie inside the border. Every row of each
# face is dark enough for the white text to stand at 4.5:1 or more (the test of the main button
# measures it on the drawn images).
MAIN_H = 24
MAIN_BORDER = rgb(0xA02D00, round(255 * 0.46))


def main_face(top, upper_mid, lower_mid, bottom):
    def face(y):
        inner = max(1, min(y, MAIN_H - 2))
        if inner <= 11:
            return mix(top, upper_mid, (inner - 1) / 10)
        return mix(lower_mid, bottom, (inner - 12) / 10)
    return face


MAIN_FACES = {
    "Normal": main_face(rgb(0xB85A00), rgb(0xB35600), rgb(0xAA5000), rgb(0x9A4700)),
    "Hover": main_face(rgb(0xBA5A00), rgb(0xB75900), rgb(0xB25600), rgb(0xA65000)),
    "Pressed": main_face(rgb(0x8F4200), rgb(0x984700), rgb(0x9E4A00), rgb(0xA54E00)),
}
for state, face in MAIN_FACES.items():
    split_pieces("MainLeftButton", "MainMiddleButton", "MainRightButton", f"{state}Part", 10, 10, 10, MAIN_H,
                 lambda x, y, w, face=face: rounded_bar(w, MAIN_H, x, y, 3, MAIN_BORDER, face))


# White panel: a rounded white card with a soft grey shadow; the inside runs from #fdfdfd to
# #efeff0 over the 469 rows of the middle pieces.
WP_EDGE = 15
WP_MIDDLE = 469
WP_SHADOW = 4
WP_RADIUS = 6
WP_TOP = rgb(0xFDFDFD)
WP_BOTTOM = rgb(0xEFEFF0)


def white_panel(x, y, width, height):
    """The card of the given size, with the gradient over the rows between the edges."""
    def face(yy):
        if yy < WP_EDGE:
            return WP_TOP
        if yy >= height - WP_EDGE:
            return WP_BOTTOM
        return mix(WP_TOP, WP_BOTTOM, (yy - WP_EDGE) / (WP_MIDDLE - 1))
    inset = WP_SHADOW
    left, top, right, bottom = inset, inset - 1, width - 1 - inset, height - 1 - inset - 1
    cx = min(max(x, left + WP_RADIUS), right - WP_RADIUS)
    cy = min(max(y, top + WP_RADIUS), bottom - WP_RADIUS)
    d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
    if d <= WP_RADIUS - 0.5:
        return face(y)
    if d <= WP_RADIUS + 0.5:
        return over(rgb(0xC9CDD2, 200), face(y))
    # Shadow: fades over WP_SHADOW pixels outside the card, a little heavier below.
    fall = d - WP_RADIUS
    weight = 1.0 if y > cy else 0.7
    alpha = 0 if fall >= WP_SHADOW + 0.5 else round(60 * weight * (1 - fall / (WP_SHADOW + 0.5)) ** 2)
    return (0x20, 0x28, 0x30, alpha)


WP_W = WP_EDGE * 3
WP_H = WP_EDGE * 2 + WP_MIDDLE


def wp_piece(name, x0, y0, w, h):
    write_png(f"Image{name}WhiteGroupBox.png", w, h, lambda x, y: white_panel(x0 + x, y0 + y, WP_W, WP_H))


wp_piece("TopLeft", 0, 0, WP_EDGE, WP_EDGE)
wp_piece("TopMiddle", WP_EDGE, 0, WP_EDGE, WP_EDGE)
wp_piece("TopRight", 2 * WP_EDGE, 0, WP_EDGE, WP_EDGE)
wp_piece("MiddleLeft", 0, WP_EDGE, WP_EDGE, WP_MIDDLE)
wp_piece("Middle", WP_EDGE, WP_EDGE, WP_EDGE, WP_MIDDLE)
wp_piece("MiddleRight", 2 * WP_EDGE, WP_EDGE, WP_EDGE, WP_MIDDLE)
wp_piece("BottomLeft", 0, WP_EDGE + WP_MIDDLE, WP_EDGE, WP_EDGE)
wp_piece("BottomMiddle", WP_EDGE, WP_EDGE + WP_MIDDLE, WP_EDGE, WP_EDGE)
wp_piece("BottomRight", 2 * WP_EDGE, WP_EDGE + WP_MIDDLE, WP_EDGE, WP_EDGE)


# Transparent panel: a rounded one-pixel white outline with a faint dark line outside it.
TP = 12
TP_RADIUS = 5


def transparent_panel(x, y, width, height):
    def ring(inset):
        left, top, right, bottom = inset, inset, width - 1 - inset, height - 1 - inset
        r = TP_RADIUS - inset
        cx = min(max(x, left + r), right - r)
        cy = min(max(y, top + r), bottom - r)
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        return abs(d - r) <= 0.5
    if ring(1):
        return rgb(0xFFFFFF)
    if ring(0):
        return rgb(0x000000, 50)
    return TRANSPARENT


TP_W = TP * 3
TP_H = TP * 3


def tp_piece(name, x0, y0, w, h, full_w=TP_W, full_h=TP_H):
    write_png(f"Image{name}TransparentGroupBox.png", w, h,
              lambda x, y: transparent_panel(x0 + x, y0 + y, full_w, full_h))


tp_piece("TopLeft", 0, 0, TP, TP)
tp_piece("TopMiddle", TP, 0, TP, TP)
tp_piece("TopRight", 2 * TP, 0, TP, TP)
tp_piece("MiddleLeft", 0, TP, TP, TP)
tp_piece("MiddleRight", 2 * TP, TP, TP, TP)
tp_piece("BottomLeft", 0, 2 * TP, TP, TP)
tp_piece("BottomMiddle", TP, 2 * TP, TP, TP)
tp_piece("BottomRight", 2 * TP, 2 * TP, TP, TP)
write_png("ImageMiddleTransparentGroupBox.png", 15, 15, lambda x, y: TRANSPARENT)


# Tab-bar tabs, 5 x 25 each: a vertical gradient with a darker outline, rounded at the top.
TAB_H = 25
TABS = {
    "Normal": (rgb(0xE4E9F0), rgb(0xC9D2DE), rgb(0x8B9BB2)),
    "Hover": (rgb(0xF0F4FA), rgb(0xD9E3F0), rgb(0x6780A1)),
    "Active": (rgb(0xFFFFFF), rgb(0xF2F5F9), rgb(0x6780A1)),
}
for state, (top, bottom, line) in TABS.items():
    def tab_face(y, top=top, bottom=bottom):
        return mix(top, bottom, y / (TAB_H - 1))

    def tab_left(x, y, line=line, tab_face=tab_face):
        if y < 4 and (x - 4) ** 2 + (y - 4) ** 2 > 16:
            return TRANSPARENT
        if x == 0 or y == 0 or (y < 4 and (x - 4) ** 2 + (y - 4) ** 2 > 9):
            return line
        return tab_face(y)

    write_png(f"left{state}TabBarButton.png", 5, TAB_H, tab_left)
    write_png(f"middle{state}TabBarButton.png", 5, TAB_H,
              lambda x, y, line=line, tab_face=tab_face: line if y == 0 else tab_face(y))
    write_png(f"right{state}TabBarButton.png", 5, TAB_H, lambda x, y, tab_left=tab_left: tab_left(4 - x, y))


# Corner button faces, 28 x 24: a small rounded button.
CB_W, CB_H = 28, 24
CORNER = {
    "SingleNormalButton": (rgb(0xF6F8FB), rgb(0xDCE3EC), rgb(0x98A7BB)),
    "SingleHoverButton": (rgb(0xFFFFFF), rgb(0xE6EEF8), rgb(0x6780A1)),
    "SinglePressedButton": (rgb(0xC9D3E0), rgb(0xE3E9F1), rgb(0x56708F)),
    "SingleHoverPressedButton": (rgb(0xD6DFEA), rgb(0xEEF2F7), rgb(0x4A6384)),
}
for name, (top, bottom, line) in CORNER.items():
    write_png(f"{name}.png", CB_W, CB_H,
              lambda x, y, top=top, bottom=bottom, line=line: rounded_bar(
                  CB_W, CB_H, x, y, 3, line, lambda yy: mix(top, bottom, yy / (CB_H - 1))))

# Maximise and restore icons, 12 x 10: one window, or two overlapping windows.
ICON = rgb(0x34475E)


def window_frame(x, y, left, top, right, bottom):
    if not (left <= x <= right and top <= y <= bottom):
        return False
    return x in (left, right) or y in (top, top + 1, bottom)


write_png("MaximizeButtonIcon.png", 12, 10,
          lambda x, y: ICON if window_frame(x, y, 0, 0, 11, 9) else TRANSPARENT)
write_png("MinimizeButtonIcon.png", 12, 10,
          lambda x, y: ICON if window_frame(x, y, 0, 3, 8, 9) or (
              window_frame(x, y, 3, 0, 11, 6) and not (0 < x < 8 and 3 < y < 9)) else TRANSPARENT)


# Ribbon tool buttons: left 5, middle 10, right 5 pixels wide; 54 high for a whole button, 34 for
# the button section, 20 for the menu section. The active section is a light panel with a brown
# border when hovered and an orange gradient when pressed; the other section is a plain panel
# with a grey border.
RIBBON_LOOKS = {
    "Hover": (rgb(0xFFFBF2), rgb(0xFFE3B0), rgb(0xB16322)),
    "Pressed": (rgb(0xF17A10), rgb(0xFFB22E), rgb(0xB16525)),
    "Other": (rgb(0xF9FAFB), rgb(0xE7EAED), rgb(0x969DA5)),
}


def ribbon_piece(piece, height, look):
    top, bottom, line = RIBBON_LOOKS[look]
    widths = {"Left": 5, "Middle": 10, "Right": 5}
    total = 40

    def whole(x, y):
        return rounded_bar(total, height, x, y, 2, line, lambda yy: mix(top, bottom, yy / (height - 1)))

    offset = {"Left": 0, "Middle": 15, "Right": total - 5}[piece]
    return widths[piece], lambda x, y: whole(offset + x, y)


for piece in ("Left", "Middle", "Right"):
    for state in ("Hover", "Pressed"):
        w, px = ribbon_piece(piece, 54, state)
        write_png(f"ToolButton{piece}{state}.png", w, 54, px)
        for active in ("Top", "Bottom"):
            w, px = ribbon_piece(piece, 34, state if active == "Top" else "Other")
            write_png(f"ToolButtonTop{piece}{active}{state}.png", w, 34, px)
            w, px = ribbon_piece(piece, 20, state if active == "Bottom" else "Other")
            write_png(f"ToolButtonBottom{piece}{active}{state}.png", w, 20, px)

# Menu arrow, 7 x 4: a black triangle pointing down.
write_png("ToolButtonMenuArrow.png", 7, 4, lambda x, y: rgb(0x000000) if y <= x <= 6 - y else TRANSPARENT)

# Tool-bar background, 10 x 61: light grey gradient with a dark bottom line.
write_png("ToolBarBackgroud.png", 10, 61,
          lambda x, y: rgb(0x4A4E51) if y == 60 else mix(rgb(0xF7F8F8), rgb(0xBAC2CA), y / 59))


# Splitter handles: a background stretched over the handle and a grip mark in its middle.
SPLIT_EDGE = rgb(0xB9C3D0)
SPLIT_FACE = rgb(0xE3E8EE)
GRIP = rgb(0x6F819A)
GRIP_LIGHT = rgb(0xFFFFFF)
write_png("HMainSplitterBackground.png", 6, 1, lambda x, y: SPLIT_EDGE if x in (0, 5) else SPLIT_FACE)
write_png("VMainSplitterBackground.png", 1, 6, lambda x, y: SPLIT_EDGE if y in (0, 5) else SPLIT_FACE)


def grip(along, across):
    if along % 3 != 0:
        return TRANSPARENT
    return GRIP if across == 1 else GRIP_LIGHT if across == 2 else TRANSPARENT


write_png("HMainSplitterSeparator.png", 3, 13, lambda x, y: grip(y, x))
write_png("VMainSplitterSeparator.png", 13, 3, lambda x, y: grip(x, y))
