#!/usr/bin/env python3
"""Draws the pictures of the story as PNG files under content/pictures/: the new game's prologue
(the planet and the city), the three portraits of the dialogue box, and the Tutorial's tap hints.
Shapes are filled by their signed distance, so edges come out smooth without any library.
Run: tools/make-story-pictures.py
"""
import math
import os
import random
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "pictures")


def rgb(hex_, a=1.0):
    h = hex_.lstrip("#")
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, a)


class Picture:
    """RGBA floats, origin top left."""

    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def blend(self, x, y, c, cover=1.0):
        if not (0 <= x < self.w and 0 <= y < self.h):
            return
        a = c[3] * cover
        if a <= 0:
            return
        p = self.px[y * self.w + x]
        out_a = a + p[3] * (1 - a)
        for i in range(3):
            p[i] = (c[i] * a + p[i] * p[3] * (1 - a)) / out_a if out_a > 0 else 0
        p[3] = out_a

    def shade(self, box, sdf, color):
        """Fills where sdf(x, y) < 0; `color` is a colour or a function of (x, y)."""
        x0, y0, x1, y1 = (int(math.floor(box[0])), int(math.floor(box[1])), int(math.ceil(box[2])), int(math.ceil(box[3])))
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                d = sdf(x + 0.5, y + 0.5)
                if d >= 0.5:
                    continue
                cover = min(1.0, 0.5 - d)
                self.blend(x, y, color(x + 0.5, y + 0.5) if callable(color) else color, cover)

    def circle(self, cx, cy, r, color):
        self.shade((cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1), lambda x, y: math.hypot(x - cx, y - cy) - r, color)

    def ellipse(self, cx, cy, rx, ry, color):
        def sdf(x, y):
            k = math.hypot((x - cx) / rx, (y - cy) / ry)
            return (k - 1) * min(rx, ry)
        self.shade((cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1), sdf, color)

    def rect(self, x0, y0, x1, y1, color, radius=0.0):
        cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2

        def sdf(x, y):
            qx, qy = abs(x - cx) - hx + radius, abs(y - cy) - hy + radius
            return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
        self.shade((x0 - 1, y0 - 1, x1 + 1, y1 + 1), sdf, color)

    def polygon(self, points, color):
        xs, ys = [p[0] for p in points], [p[1] for p in points]

        def sdf(x, y):
            d, inside = float("inf"), False
            n = len(points)
            for i in range(n):
                ax, ay = points[i]
                bx, by = points[(i + 1) % n]
                ex, ey = bx - ax, by - ay
                t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey or 1)))
                d = min(d, math.hypot(x - ax - ex * t, y - ay - ey * t))
                if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (ey or 1e-9):
                    inside = not inside
            return -d if inside else d
        self.shade((min(xs) - 1, min(ys) - 1, max(xs) + 1, max(ys) + 1), sdf, color)

    def line(self, x0, y0, x1, y1, width, color):
        ex, ey = x1 - x0, y1 - y0
        length2 = ex * ex + ey * ey or 1

        def sdf(x, y):
            t = max(0.0, min(1.0, ((x - x0) * ex + (y - y0) * ey) / length2))
            return math.hypot(x - x0 - ex * t, y - y0 - ey * t) - width / 2
        pad = width + 1
        self.shade((min(x0, x1) - pad, min(y0, y1) - pad, max(x0, x1) + pad, max(y0, y1) + pad), sdf, color)

    def gradient(self, top, bottom):
        for y in range(self.h):
            t = y / max(1, self.h - 1)
            c = tuple(top[i] + (bottom[i] - top[i]) * t for i in range(4))
            for x in range(self.w):
                self.px[y * self.w + x] = list(c)

    def png(self):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                p = self.px[y * self.w + x]
                raw.extend(int(max(0.0, min(1.0, v)) * 255 + 0.5) for v in p)

        def chunk(kind, payload):
            return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))

        ihdr = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")


def save(name, picture):
    os.makedirs(ROOT, exist_ok=True)
    with open(os.path.join(ROOT, name), "wb") as f:
        f.write(picture.png())


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def value_noise(seed):
    rnd = random.Random(seed)
    grid = [[rnd.random() for _ in range(64)] for _ in range(64)]

    def at(u, v):
        x0, y0 = int(math.floor(u)), int(math.floor(v))
        fx, fy = u - x0, v - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        g = lambda i, j: grid[j % 64][i % 64]
        top = g(x0, y0) + (g(x0 + 1, y0) - g(x0, y0)) * fx
        bottom = g(x0, y0 + 1) + (g(x0 + 1, y0 + 1) - g(x0, y0 + 1)) * fx
        return top + (bottom - top) * fy

    def fbm(u, v):
        return sum(at(u * 2 ** o, v * 2 ** o) / 2 ** (o + 1) for o in range(4))
    return fbm


def stars(pic, count, seed, max_y=None):
    rnd = random.Random(seed)
    for _ in range(count):
        x, y = rnd.uniform(0, pic.w), rnd.uniform(0, max_y or pic.h)
        r = rnd.choice([0.6, 0.8, 1.0, 1.4])
        pic.circle(x, y, r, (1, 1, 0.95, rnd.uniform(0.4, 1.0)))


# --- the prologue ---

def planet():
    W, H = 1280, 720
    pic = Picture(W, H)
    pic.gradient(rgb("#02040a"), rgb("#07101c"))
    stars(pic, 420, 7)
    cx, cy, r = 760, 380, 270
    noise = value_noise(3)
    light = (-0.55, -0.45, 0.70)
    ln = math.sqrt(sum(c * c for c in light))
    light = tuple(c / ln for c in light)
    ocean, deep, land, hill, ice = rgb("#1f6fb2"), rgb("#0c3766"), rgb("#3f9b52"), rgb("#8a7a4a"), rgb("#e8f2f5")
    lights = rgb("#ffd36b")

    # The atmosphere's glow, wider than the planet.
    for i in range(28, 0, -1):
        pic.circle(cx, cy, r + i * 1.6, (0.35, 0.75, 1.0, 0.018))

    def surface(x, y):
        nx, ny = (x - cx) / r, (y - cy) / r
        nz = math.sqrt(max(0.0, 1 - nx * nx - ny * ny))
        lon = math.atan2(nx, nz) + 0.8
        lat = math.asin(max(-1.0, min(1.0, ny)))
        h = noise(lon * 2.2 + 10, lat * 2.2 + 10)
        if abs(lat) > 1.25 + (h - 0.5) * 0.5:
            base = ice
        elif h > 0.56:
            base = mix(land, hill, min(1.0, (h - 0.56) * 5))
        else:
            base = mix(deep, ocean, min(1.0, h / 0.56))
        lit = max(0.0, nx * light[0] + ny * light[1] + nz * light[2])
        c = tuple(base[i] * (0.12 + 0.95 * lit) for i in range(3)) + (1.0,)
        # City lights on the night side: the planet is lived on.
        if lit < 0.08 and h > 0.57 and noise(lon * 40, lat * 40) > 0.62:
            c = mix(c, lights, 0.85)
        # A thin bright rim where the atmosphere catches the light.
        rim = max(0.0, 1 - nz) ** 3
        return mix(c, (0.55, 0.85, 1.0, 1.0), min(0.8, rim * (0.3 + lit)))

    pic.circle(cx, cy, r, surface)
    # Clouds drift over it.
    cloud_noise = value_noise(11)

    def clouds(x, y):
        nx, ny = (x - cx) / r, (y - cy) / r
        nz = math.sqrt(max(0.0, 1 - nx * nx - ny * ny))
        v = cloud_noise(math.atan2(nx, nz) * 3 + 4, ny * 5 + 4)
        lit = max(0.0, nx * light[0] + ny * light[1] + nz * light[2])
        a = max(0.0, (v - 0.58) * 2.2) * (0.2 + 0.8 * lit)
        return (1, 1, 1, min(0.85, a))

    pic.circle(cx, cy, r - 1, clouds)
    # A small moon.
    pic.circle(300, 190, 38, lambda x, y: mix(rgb("#c9c3b8"), rgb("#55524c"), max(0.0, min(1.0, (x - 280) / 70))))
    pic.circle(292, 178, 7, rgb("#8d877c", 0.6))
    pic.circle(315, 205, 5, rgb("#8d877c", 0.6))
    save("intro_planet.png", pic)


def city():
    W, H = 1280, 720
    pic = Picture(W, H)
    pic.gradient(rgb("#120a2a"), rgb("#1d5a66"))
    stars(pic, 160, 21, max_y=300)
    pic.circle(1040, 130, 56, rgb("#f4ecd0"))
    rnd = random.Random(5)
    window_colors = [rgb("#ffd36b"), rgb("#8ff0ff"), rgb("#ff8fd8"), rgb("#fff4c2")]

    def skyline(base_y, min_h, max_h, color, lit_share, seed, width=(40, 110)):
        r = random.Random(seed)
        x = -20
        while x < W + 20:
            w = r.uniform(*width)
            h = r.uniform(min_h, max_h)
            top = base_y - h
            pic.rect(x, top, x + w, H, color)
            if r.random() < 0.3:  # an antenna
                pic.line(x + w / 2, top, x + w / 2, top - r.uniform(20, 60), 2, color)
                pic.circle(x + w / 2, top - 62, 3, rgb("#ff4d4d"))
            for wy in range(int(top + 10), H - 20, 18):
                for wx in range(int(x + 6), int(x + w - 10), 14):
                    if r.random() < lit_share:
                        pic.rect(wx, wy, wx + 7, wy + 9, r.choice(window_colors))
            x += w + r.uniform(2, 14)

    skyline(560, 120, 300, rgb("#231a45"), 0.10, 1)
    # The corporation's towers rise above everything.
    for tx, tw, th in ((520, 90, 520), (630, 120, 600), (770, 80, 470)):
        top = 680 - th
        pic.rect(tx, top, tx + tw, H, rgb("#140f2b"))
        pic.polygon([(tx, top), (tx + tw / 2, top - 50), (tx + tw, top)], rgb("#140f2b"))
        pic.line(tx + tw / 2, top - 50, tx + tw / 2, top - 110, 3, rgb("#140f2b"))
        for wy in range(int(top + 16), H - 40, 22):
            pic.rect(tx + 10, wy, tx + tw - 10, wy + 4, rgb("#6cf5ff", 0.55))
    # Its sign: a glowing eye over the tallest tower.
    pic.ellipse(690, 140, 54, 26, rgb("#ff3fa4", 0.9))
    pic.ellipse(690, 140, 40, 16, rgb("#140f2b"))
    pic.circle(690, 140, 11, rgb("#ff3fa4"))
    skyline(640, 60, 190, rgb("#0c0a1c"), 0.22, 2, width=(50, 130))
    # The street, wet with light, and the wires between the old houses.
    pic.rect(0, 660, W, H, rgb("#07060f"))
    for i in range(12):
        x = i * 120 + 30
        pic.rect(x, 676, x + 50, 680, rgb("#ffd36b", 0.5))
    for y0, y1 in ((520, 560), (540, 600), (505, 545)):
        pic.line(0, y0, W, y1, 1.5, rgb("#05040c", 0.9))
    save("intro_city.png", pic)


# --- the dialogue box's portraits ---

def portrait_base(bg_top, bg_bottom):
    pic = Picture(192, 192)
    pic.gradient(bg_top, bg_bottom)
    return pic


def portrait_vovodevoru():
    pic = portrait_base(rgb("#12402a"), rgb("#06180f"))
    skin, hair, hood = rgb("#c98e63"), rgb("#1b1410"), rgb("#2f8f5b")
    pic.ellipse(96, 196, 80, 58, hood)                  # shoulders in a hoodie
    pic.rect(80, 120, 112, 150, rgb("#b07a52"))        # neck
    pic.ellipse(96, 92, 44, 52, skin)                   # face
    pic.ellipse(96, 56, 50, 30, hair)                   # hair
    pic.polygon([(50, 62), (70, 40), (74, 84)], hair)
    pic.polygon([(142, 62), (122, 40), (118, 84)], hair)
    for ex in (78, 114):
        pic.ellipse(ex, 96, 6, 7, rgb("#ffffff"))
        pic.circle(ex + 1, 97, 3.5, rgb("#2b1a0e"))
    pic.line(84, 124, 108, 124, 3, rgb("#8a4b33"))     # mouth
    # The headset he never takes off.
    pic.rect(44, 86, 56, 116, rgb("#222831"), 4)
    pic.rect(136, 86, 148, 116, rgb("#222831"), 4)
    pic.line(50, 86, 96, 36, 5, rgb("#222831"))
    pic.line(142, 86, 96, 36, 5, rgb("#222831"))
    pic.line(50, 112, 76, 132, 3, rgb("#222831"))
    pic.circle(78, 133, 4, rgb("#8fffc4"))
    save("portrait_vovodevoru.png", pic)


def portrait_vizav():
    # An old hacker seen through his hologram: cyan, hooded, bearded, with scan lines.
    pic = portrait_base(rgb("#04202a"), rgb("#020a10"))
    holo, holo_dim, beard = rgb("#6ff3ff", 0.9), rgb("#2fb7cc", 0.85), rgb("#d8fbff", 0.9)
    pic.ellipse(96, 200, 84, 62, holo_dim)
    pic.polygon([(36, 150), (96, 18), (156, 150)], holo_dim)   # hood
    pic.ellipse(96, 96, 38, 46, holo)
    pic.polygon([(62, 108), (130, 108), (96, 172)], beard)      # beard
    pic.line(74, 86, 88, 88, 3, rgb("#0a3a44"))
    pic.line(104, 88, 118, 86, 3, rgb("#0a3a44"))
    pic.circle(82, 96, 3, rgb("#0a3a44"))
    pic.circle(110, 96, 3, rgb("#0a3a44"))
    for y in range(0, 192, 4):
        pic.rect(0, y, 192, y + 1, (0, 0.05, 0.08, 0.35))
    save("portrait_vizav.png", pic)


def portrait_divu():
    pic = portrait_base(rgb("#2c1342"), rgb("#0e0618"))
    skin, hair = rgb("#e2b089"), rgb("#9b4dff")
    pic.ellipse(96, 198, 78, 56, rgb("#e0588f"))        # jacket
    pic.rect(82, 122, 110, 150, rgb("#c99470"))
    pic.ellipse(96, 84, 62, 62, hair)                   # hair around the face
    pic.rect(34, 84, 158, 150, hair, 20)
    pic.ellipse(96, 94, 40, 48, skin)
    pic.ellipse(96, 52, 44, 18, hair)                   # fringe
    for ex in (80, 112):
        pic.circle(ex, 98, 11, rgb("#1a1a24"))          # round glasses
        pic.circle(ex, 98, 8, rgb("#fdf7ff"))
        pic.circle(ex, 99, 3.5, rgb("#3a2250"))
    pic.line(91, 98, 101, 98, 2, rgb("#1a1a24"))
    pic.line(86, 124, 106, 124, 3, rgb("#b84a62"))
    save("portrait_divu.png", pic)


# --- the Tutorial's hints: one tap walks, two taps run ---

def hint(name, taps):
    pic = Picture(240, 180)
    pic.rect(4, 4, 236, 176, rgb("#06140d", 0.82), 18)
    glow = rgb("#8fffc4")
    cx = 120
    for i in range(taps):
        pic.circle(cx, 74, 30 + i * 18, (0, 0, 0, 0))
        ring = 30 + i * 16

        def sdf(x, y, ring=ring):
            return abs(math.hypot(x - cx, y - 70) - ring) - 3
        pic.shade((cx - ring - 5, 70 - ring - 5, cx + ring + 5, 70 + ring + 5), sdf, rgb("#8fffc4", 0.9 - 0.3 * i))
    # A finger tapping at the centre of the rings.
    pic.rect(cx - 12, 64, cx + 12, 150, rgb("#f2d0b0"), 12)
    pic.ellipse(cx, 70, 12, 10, rgb("#f7dcc0"))
    pic.circle(cx, 70, 6, glow)
    save(name, pic)


def main():
    planet()
    city()
    portrait_vovodevoru()
    portrait_vizav()
    portrait_divu()
    hint("hint_tap.png", 1)
    hint("hint_double_tap.png", 2)


if __name__ == "__main__":
    main()
