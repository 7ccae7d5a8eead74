# Draws the five 16x16 icons of the configuration dialogs (terminal/configdialog/icons).
# Run from terminal/configdialog: python3 ../../tools/draw_config_icons.py
import struct, zlib, sys
def png(path, px):
    raw = b''.join(b'\0' + b''.join(bytes(p) for p in row) for row in px)
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 16, 16, 8, 6, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    open(path, 'wb').write(data)
def blank(): return [[(0,0,0,0) for _ in range(16)] for _ in range(16)]
def rect(px, x0, y0, x1, y1, c):
    for y in range(y0, y1+1):
        for x in range(x0, x1+1): px[y][x] = c
def frame(px, x0, y0, x1, y1, c):
    for x in range(x0, x1+1): px[y0][x] = c; px[y1][x] = c
    for y in range(y0, y1+1): px[y][x0] = c; px[y][x1] = c
def page(accent):
    px = blank()
    rect(px, 3, 1, 12, 14, (255,255,255,255)); frame(px, 3, 1, 12, 14, (90,90,90,255))
    for y in (4, 7, 10): rect(px, 5, y, 10, y, (120,140,170,255))
    rect(px, 9, 10, 14, 15, accent); frame(px, 9, 10, 14, 15, (40,40,40,255))
    return px
def block(face, top, side):
    px = blank()
    for i in range(4): rect(px, 4-i+3, 2+i, 14-i, 2+i, top)   # top face
    rect(px, 2, 6, 11, 14, face); frame(px, 2, 6, 11, 14, (40,40,40,255))
    for i in range(4): rect(px, 12, 6-i+1, 12+i if 12+i < 16 else 15, 13-i, side)
    return px
# window icon: three sliders on a panel
px = blank(); rect(px, 1, 1, 14, 14, (60,90,140,255)); frame(px, 1, 1, 14, 14, (30,45,70,255))
for y, k in ((4, 9), (8, 5), (12, 11)):
    rect(px, 3, y, 12, y, (220,225,235,255)); rect(px, k-1, y-1, k+1, y+1, (250,200,60,255))
png('icons/config.png', px)
png('icons/UserConfig.png', page((80,170,80,255)))
png('icons/SysConfig.png', page((150,150,150,255)))
png('icons/UserModule.png', block((70,130,210,255), (130,180,240,255), (40,90,160,255)))
png('icons/SysModule.png', block((150,150,150,255), (200,200,200,255), (100,100,100,255)))
