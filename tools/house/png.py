"""A small RGBA canvas that the icon and map tools draw on, written out as PNG
with zlib alone (no imaging library needed).

Shapes are given as signed distance functions in the canvas's own units
(negative inside), which gives smooth edges and outlines for free; plain
rectangles and discs are filled directly, which is fast on large pictures.
"""
import math
import struct
import zlib


class Canvas:
    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.w, self.h = width, height
        self.px = [list(background) for _ in range(width * height)]

    def blend(self, x, y, colour, cover=1.0):
        """Lays `colour` (r, g, b, a in 0..1) over pixel (x, y) with coverage `cover`."""
        if not (0 <= x < self.w and 0 <= y < self.h) or cover <= 0:
            return
        p = self.px[y * self.w + x]
        a = colour[3] * min(cover, 1.0)
        out_a = a + p[3] * (1 - a)
        if out_a <= 0:
            return
        for i in range(3):
            p[i] = (colour[i] * a + p[i] * p[3] * (1 - a)) / out_a
        p[3] = out_a

    def fill_rect(self, x0, y0, x1, y1, colour):
        """Fills the pixels whose centres lie in [x0, x1) x [y0, y1), edges blended."""
        for y in range(max(0, int(math.floor(y0))), min(self.h, int(math.ceil(y1)))):
            cy = min(y + 1, y1) - max(y, y0)
            for x in range(max(0, int(math.floor(x0))), min(self.w, int(math.ceil(x1)))):
                cx = min(x + 1, x1) - max(x, x0)
                self.blend(x, y, colour, cx * cy)

    def shape(self, sdf, colour, bbox=None, outline=0.0, outline_colour=(0, 0, 0, 0.85)):
        """Fills where sdf(x, y) < 0 (pixel units, centres at +0.5), with an
        optional outline of `outline` pixels drawn beneath it."""
        x0, y0, x1, y1 = bbox or (0, 0, self.w, self.h)
        pad = outline + 1
        for y in range(max(0, int(y0 - pad)), min(self.h, int(y1 + pad) + 1)):
            for x in range(max(0, int(x0 - pad)), min(self.w, int(x1 + pad) + 1)):
                d = sdf(x + 0.5, y + 0.5)
                if outline > 0:
                    self.blend(x, y, outline_colour, 0.5 - (d - outline))
                self.blend(x, y, colour, 0.5 - d)

    def encode(self):
        def row(y):
            return bytes(max(0, min(255, int(round(v * 255)))) for p in self.px[y * self.w:(y + 1) * self.w] for v in p)
        return encode_rgba(self.w, self.h, (row(y) for y in range(self.h)))

    def write(self, path):
        with open(path, "wb") as f:
            f.write(self.encode())


def encode_rgba(width, height, rows):
    """A PNG of 8-bit RGBA pixels; `rows` gives each row's bytes (4 a pixel),
    top to bottom. Rows are stored unfiltered, which decode() relies on."""
    raw = bytearray()
    for row in rows:
        raw.append(0)
        raw += row

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


def read_size(path):
    """(width, height) from a PNG's header."""
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise ValueError(f"{path} is not a PNG")
    return struct.unpack(">II", head[16:24])


def decode(data):
    """(width, height, pixel) of an 8-bit RGBA PNG whose rows use no filter
    (what Canvas writes); pixel(x, y) gives the (r, g, b, a) bytes. For
    checking our own output."""
    w, h = struct.unpack(">II", data[16:24])
    pos, idat = 8, b""
    while pos < len(data):
        n = struct.unpack(">I", data[pos:pos + 4])[0]
        if data[pos + 4:pos + 8] == b"IDAT":
            idat += data[pos + 8:pos + 8 + n]
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = 1 + 4 * w

    def pixel(x, y):
        i = y * stride + 1 + 4 * x
        return tuple(raw[i:i + 4])
    return w, h, pixel


# ---- signed distance functions (negative inside) ----

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(cx, cy, hw, hh, angle=0.0, round_=0.0):
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def d(x, y):
        lx, ly = (x - cx) * c + (y - cy) * s, -(x - cx) * s + (y - cy) * c
        qx, qy = abs(lx) - hw + round_, abs(ly) - hh + round_
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - round_
    return d


def segment(ax, ay, bx, by, r):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy or 1)))
        return math.hypot(px - vx * t, py - vy * t) - r
    return d


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def polygon(points):
    def d(x, y):
        best, inside = float("inf"), False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            vx, vy, px, py = bx - ax, by - ay, x - ax, y - ay
            t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy or 1)))
            best = min(best, math.hypot(px - vx * t, py - vy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * vx / (vy or 1e-12):
                inside = not inside
        return -best if inside else best
    return d


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))
