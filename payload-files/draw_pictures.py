#!/usr/bin/env python3
"""Draws the wizard's pictures: banner.png, korvane.png, smallico.png, smallico2x.png and welcome.png.

Plain Python, no imaging library: shapes are painted at four times the size
and averaged down, which smooths their edges. Run it in this folder after a
change; the pictures are kept beside it.
"""
import struct
import zlib

SCALE = 4


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


class Canvas:
    """A picture of width x height units, each unit zoom pixels across."""

    def __init__(self, width, height, background, zoom=1):
        self.unit = SCALE * zoom
        self.width, self.height = width * self.unit, height * self.unit
        self.pixels = [list(hex_colour(background)) for _ in range(self.width * self.height)]

    def _paint(self, inside, colour, box):
        x0, y0, x1, y1 = (int(v * self.unit) for v in box)
        rgb = hex_colour(colour) if isinstance(colour, str) else colour
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                if inside((x + 0.5) / self.unit, (y + 0.5) / self.unit):
                    self.pixels[y * self.width + x] = list(
                        rgb(x / self.unit, y / self.unit) if callable(rgb) else rgb)

    def rect(self, x, y, w, h, colour, radius=0):
        def inside(px, py):
            dx = max(x + radius - px, 0, px - (x + w - radius))
            dy = max(y + radius - py, 0, py - (y + h - radius))
            return dx * dx + dy * dy <= radius * radius
        self._paint(inside, colour, (x, y, x + w, y + h))

    def circle(self, cx, cy, r, colour):
        self._paint(lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= r * r, colour,
                    (cx - r, cy - r, cx + r + 1, cy + r + 1))

    def polygon(self, points, colour):
        def inside(px, py):
            hit = False
            for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                if (ay > py) != (by > py) and px < ax + (py - ay) * (bx - ax) / (by - ay):
                    hit = not hit
            return hit
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        self._paint(inside, colour, (min(xs), min(ys), max(xs) + 1, max(ys) + 1))

    def save(self, name):
        w, h = self.width // SCALE, self.height // SCALE
        rows = bytearray()
        for y in range(h):
            rows.append(0)
            for x in range(w):
                total = [0, 0, 0]
                for sy in range(SCALE):
                    base = (y * SCALE + sy) * self.width + x * SCALE
                    for sx in range(SCALE):
                        p = self.pixels[base + sx]
                        total[0] += p[0]
                        total[1] += p[1]
                        total[2] += p[2]
                rows.extend(round(t / (SCALE * SCALE)) for t in total)

        def chunk(kind, data):
            body = kind + data
            return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))

        with open(name, 'wb') as out:
            out.write(b'\x89PNG\r\n\x1a\n')
            out.write(chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)))
            out.write(chunk(b'IDAT', zlib.compress(bytes(rows), 9)))
            out.write(chunk(b'IEND', b''))


def vertical_gradient(top, bottom, y0, height):
    a, b = hex_colour(top), hex_colour(bottom)

    def colour(_x, y):
        t = min(max((y - y0) / height, 0), 1)
        return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))
    return colour


def diskette(c, x, y, size, body='#25324d'):
    """A 3.5-inch diskette seen from the front, its top left corner at x, y."""
    s = size / 100
    c.polygon([(x, y), (x + 90 * s, y), (x + 100 * s, y + 10 * s), (x + 100 * s, y + 100 * s),
               (x, y + 100 * s)], body)
    c.rect(x + 22 * s, y, 56 * s, 36 * s, '#c8ccd4', 2 * s)
    c.rect(x + 58 * s, y + 5 * s, 12 * s, 26 * s, '#25324d', 1 * s)
    c.rect(x + 12 * s, y + 50 * s, 76 * s, 50 * s, '#f4f1e8', 3 * s)
    c.rect(x + 20 * s, y + 62 * s, 60 * s, 5 * s, '#1c6fb8')
    c.rect(x + 20 * s, y + 75 * s, 44 * s, 5 * s, '#1c6fb8')
    c.rect(x + 5 * s, y + 90 * s, 4 * s, 5 * s, '#0f1626')


def partition_map(c, x, y, width, height):
    """A disk's partitions as a bar of coloured parts."""
    parts = [(0.34, '#e07a2f'), (0.27, '#3d9be9'), (0.24, '#6cc04a'), (0.15, '#d5d8de')]
    c.rect(x - 1.5, y - 1.5, width + 3, height + 3, '#ffffff', 3)
    at = x
    for share, colour in parts:
        c.rect(at, y, width * share - 1, height, colour)
        at += width * share


def banner():
    c = Canvas(150, 230, '#0b3d91')
    c.rect(0, 0, 150, 230, vertical_gradient('#0b3d91', '#1c8fc1', 0, 230))
    for i in range(6):
        c.polygon([(-40 + 40 * i, 230), (10 + 40 * i, 230), (110 + 40 * i, 0), (60 + 40 * i, 0)],
                  vertical_gradient('#1448a0', '#2598c8', 0, 230))
    diskette(c, 31, 34, 88)
    partition_map(c, 19, 154, 112, 16)
    partition_map(c, 19, 184, 78, 16)
    c.save('banner.png')


def logo():
    c = Canvas(140, 48, '#ffffff')
    c.circle(24, 24, 19, '#0b3d91')
    c.rect(14, 15, 20, 5, '#e07a2f', 1)
    c.rect(14, 22, 20, 5, '#3d9be9', 1)
    c.rect(14, 29, 20, 5, '#6cc04a', 1)
    for row, width in enumerate((86, 70, 54)):
        c.rect(50, 12 + row * 9, width, 5, '#0b3d91' if row == 0 else '#8aa4cc', 2)
    c.save('korvane.png')


def small_icon(zoom, name):
    """The header's icon; drawn again at twice the size for high-DPI desktops,
    which scale it down instead of up."""
    c = Canvas(48, 48, '#ffffff', zoom)
    diskette(c, 4, 4, 40)
    c.circle(38, 38, 9, '#6cc04a')
    c.polygon([(33, 38), (36, 35), (38, 37), (42, 33), (44, 35), (38, 41)], '#ffffff')
    c.save(name)


def welcome():
    c = Canvas(320, 72, '#ffffff')
    c.rect(0, 58, 320, 14, vertical_gradient('#ffffff', '#dce8f6', 58, 14))
    diskette(c, 18, 8, 56)
    c.polygon([(92, 30), (132, 30), (132, 22), (150, 36), (132, 50), (132, 42), (92, 42)],
              '#1c8fc1')
    c.rect(168, 10, 134, 48, '#25324d', 4)
    c.rect(174, 16, 122, 36, vertical_gradient('#0b3d91', '#1c8fc1', 16, 36), 2)
    partition_map(c, 182, 24, 106, 8)
    partition_map(c, 182, 38, 74, 8)
    c.save('welcome.png')


if __name__ == '__main__':
    banner()
    logo()
    small_icon(1, 'smallico.png')
    small_icon(2, 'smallico2x.png')
    welcome()
