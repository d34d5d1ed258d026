#!/usr/bin/env python3
"""xwd2png.py IN.xwd OUT.png [X Y W H]: a 24- or 32-bit ZPixmap dump of an X screen (xwd -root) as a
PNG, or the part of it from X, Y of W by H pixels."""
import struct
import sys
import zlib


def main(src, dst, crop=None):
    data = open(src, 'rb').read()
    fields = struct.unpack('>25I', data[:100])
    header_size, _, pixmap_format, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    ncolors = fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        sys.exit('only 24- and 32-bit ZPixmap dumps are read, not format %d at %d bits' % (pixmap_format, bits_per_pixel))
    step = bits_per_pixel // 8
    pixels = data[header_size + 12 * ncolors:]
    x0, y0 = 0, 0
    if crop:
        x0, y0, width, height = crop
    rows = []
    for y in range(y0, y0 + height):
        line = pixels[y * bytes_per_line + x0 * step:y * bytes_per_line + (x0 + width) * step]
        rgb = bytearray(width * 3)
        if byte_order == 0:  # LSB first: B G R (x)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::step], line[1::step], line[0::step]
        else:
            rgb[0::3], rgb[1::3], rgb[2::3] = line[step - 3::step], line[step - 2::step], line[step - 1::step]
        rows.append(b'\0' + bytes(rgb))

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b'')
    open(dst, 'wb').write(png)


main(sys.argv[1], sys.argv[2], [int(v) for v in sys.argv[3:7]] if len(sys.argv) >= 7 else None)
