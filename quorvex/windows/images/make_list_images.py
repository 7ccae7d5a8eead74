#!/usr/bin/env python3
"""Draws the images of the message list window: the read and unread envelopes of a row and the
background strip under the header. Run in this folder: python3 make_list_images.py
"""
import struct
import zlib

CLEAR = (0, 0, 0, 0)


def write_png(path, width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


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
