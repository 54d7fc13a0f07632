#!/usr/bin/env python3
"""Draws the round UI sprites: knob.png (a soft filled disc) and ring.png (a
thin ring around a faint disc). Run from the repository root."""
import math
import struct
import zlib


def write_png(path, size, alpha):
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            d = math.hypot((x + 0.5) / (size / 2) - 1, (y + 0.5) / (size / 2) - 1)
            rows += bytes([255, 255, 255, max(0, min(255, int(alpha(d) * 255)))])

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(bytes(rows), 9)) + chunk(b'IEND', b''))


def inside(d, radius, soft):
    """1 well inside `radius`, 0 outside, a soft edge `soft` wide."""
    return max(0.0, min(1.0, (radius - d) / soft))


write_png('assets/render/ui/knob.png', 128, lambda d: inside(d, 0.97, 0.03) * (0.55 + 0.45 * (1 - d)))
write_png('assets/render/ui/ring.png', 256,
          lambda d: (inside(d, 0.98, 0.015) - inside(d, 0.9, 0.015)) * 0.9 + inside(d, 0.9, 0.015) * 0.18)
