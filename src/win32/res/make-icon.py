#!/usr/bin/env python3
"""Draws kx5-konfig.ico (16, 32 and 48 pixels) after packaging/kx5-konfig.svg's shapes:
the blue box, its display, the thermometer and the three lamps. Run once; the .ico is kept."""
import struct
import sys


def rgba(hexcolor, a=255):
    h = hexcolor.lstrip('#')
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), a)


def draw(size):
    s = size / 64.0
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def rect(x, y, w, h, color, r=0):
        for j in range(size):
            for i in range(size):
                cx, cy = (i + 0.5) / s, (j + 0.5) / s
                if x <= cx <= x + w and y <= cy <= y + h:
                    dx = max(x + r - cx, 0, cx - (x + w - r))
                    dy = max(y + r - cy, 0, cy - (y + h - r))
                    if dx * dx + dy * dy <= r * r:
                        px[j][i] = color

    def circle(x, y, r, color):
        for j in range(size):
            for i in range(size):
                cx, cy = (i + 0.5) / s, (j + 0.5) / s
                if (cx - x) ** 2 + (cy - y) ** 2 <= r * r:
                    px[j][i] = color

    rect(46, 3, 4, 14, rgba('#4a4a4a'), 2)
    circle(48, 4, 3, rgba('#4a4a4a'))
    rect(5, 13, 54, 46, rgba('#1c4476'), 7)
    rect(6, 14, 52, 44, rgba('#2f6db5'), 6)
    rect(12, 20, 28, 14, rgba('#d9f2d0'), 2)
    rect(45, 19, 8, 24, rgba('#1c4476'), 4)
    rect(46, 20, 6, 22, rgba('#ffffff'), 3)
    rect(47.5, 28, 3, 14, rgba('#d93a2b'))
    circle(49, 45, 6, rgba('#1c4476'))
    circle(49, 45, 5, rgba('#d93a2b'))
    for x in (15, 24, 33):
        circle(x, 46, 3, rgba('#f5c242'))
    return px


def bmp(size):
    px = draw(size)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = b''.join(bytes(c for p in row for c in (p[2], p[1], p[0], p[3])) for row in reversed(px))
    mask_row = ((size + 31) // 32) * 4
    mask = b'\0' * (mask_row * size)
    return header + rows + mask


sizes = (16, 32, 48)
images = [bmp(n) for n in sizes]
out = struct.pack('<HHH', 0, 1, len(sizes))
offset = 6 + 16 * len(sizes)
for n, data in zip(sizes, images):
    out += struct.pack('<BBBBHHII', n, n, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
out += b''.join(images)
open(sys.argv[1] if len(sys.argv) > 1 else 'kx5-konfig.ico', 'wb').write(out)
