#!/usr/bin/env python3
"""Draws the game's pictures (the virtual-world player, level backgrounds, floor, passages) as PNG
files under content/pictures/. Pixel art from a few rectangles and circles, so that the levels
look like a game before painted art replaces them. Run: tools/make-pictures.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "pictures")


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = bytearray(bytes(fill) * (w * h))

    def rect(self, x0, y0, x1, y1, c):
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(x1)), min(self.h, int(y1))
        if x1 <= x0 or y1 <= y0:
            return
        row = bytes(c) * (x1 - x0)
        for y in range(y0, y1):
            i = (y * self.w + x0) * 4
            self.px[i:i + len(row)] = row

    def circle(self, cx, cy, r, c):
        for y in range(int(cy - r), int(cy + r) + 1):
            dy = y + 0.5 - cy
            if abs(dy) > r:
                continue
            dx = math.sqrt(r * r - dy * dy)
            self.rect(cx - dx, y, cx + dx, y + 1, c)

    def line(self, x0, y0, x1, y1, width, c):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(steps + 1):
            t = i / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            self.rect(x - width / 2, y - width / 2, x + width / 2, y + width / 2, c)

    def blit(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                i = (y * other.w + x) * 4
                if other.px[i + 3]:
                    j = ((oy + y) * self.w + ox + x) * 4
                    self.px[j:j + 4] = other.px[i:i + 4]

    def png(self):
        raw = bytearray()
        stride = self.w * 4
        for y in range(self.h):
            raw.append(0)
            raw.extend(self.px[y * stride:(y + 1) * stride])

        def chunk(kind, payload):
            return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))

        ihdr = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")


def save(name, canvas, folder=ROOT):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(canvas.png())


def rgba(hex_, a=255):
    hex_ = hex_.lstrip("#")
    return (int(hex_[0:2], 16), int(hex_[2:4], 16), int(hex_[4:6], 16), a)


# --- the player in the virtual world: a glowing avatar facing left (the game turns it by scale) ---

FW, FH = 64, 96
SKIN, SUIT, GLOW, VISOR, DARK = rgba("#9be8bd"), rgba("#1f6b45"), rgba("#8fffc4"), rgba("#0b2417"), rgba("#0f3a25")


def avatar(pose, phase):
    """pose: idle, walk, run, stealth, hide; phase: 0..1 through the cycle."""
    c = Canvas(FW, FH)
    crouch = 14 if pose == "stealth" else 0
    bob = int(2 * math.sin(phase * 2 * math.pi)) if pose == "idle" else 0
    head_y = 18 + crouch + bob
    stride = {"idle": 0, "walk": 9, "run": 15, "stealth": 7, "hide": 0}[pose]
    swing = math.sin(phase * 2 * math.pi)
    hip_x, hip_y = 32, 60 + crouch // 2
    # legs
    for sign, col in ((1, DARK), (-1, SUIT)):
        foot_x = hip_x + sign * swing * stride
        lift = max(0.0, sign * math.cos(phase * 2 * math.pi)) * (6 if pose == "run" else 3 if stride else 0)
        c.line(hip_x, hip_y, foot_x, 92 - lift, 8, col)
        c.rect(foot_x - 7, 88 - lift, foot_x + 3, 94 - lift, VISOR)
    # body, leaning forward (left) when running
    lean = -6 if pose == "run" else -3 if pose == "stealth" else 0
    c.line(hip_x, hip_y, hip_x + lean, head_y + 14, 18, SUIT)
    c.rect(hip_x + lean - 9, head_y + 20, hip_x + lean + 9, head_y + 24, GLOW)  # chest light
    # arms
    for sign, col in ((1, DARK), (-1, SUIT)):
        hand_x = hip_x + lean - sign * swing * stride * 0.8
        c.line(hip_x + lean, head_y + 18, hand_x, hip_y - 4 + (6 if pose == "stealth" else 0), 6, col)
    # head with a visor on the left (facing side)
    c.circle(hip_x + lean, head_y, 11, SKIN)
    c.rect(hip_x + lean - 11, head_y - 4, hip_x + lean + 1, head_y + 3, VISOR)
    if pose == "hide":
        # a see-through silhouette: keep one pixel in two
        for y in range(FH):
            for x in range(FW):
                i = (y * FW + x) * 4
                if c.px[i + 3] and (x + y) % 2:
                    c.px[i + 3] = 0
                elif c.px[i + 3]:
                    c.px[i + 3] = 150
    return c


def player_sheet():
    poses = [("idle", 2), ("walk", 4), ("run", 4), ("stealth", 4), ("hide", 1)]
    cols = 4
    sheet = Canvas(FW * cols, FH * len(poses))
    for row, (pose, n) in enumerate(poses):
        for i in range(n):
            sheet.blit(avatar(pose, i / n), i * FW, row * FH)
    save("player.png", sheet)


# --- level pictures ---

def backdrop_far():
    w, h = 1024, 512
    c = Canvas(w, h, rgba("#06100b"))
    for i in range(h):  # a faint glow towards the horizon
        g = int(10 + 22 * (i / h) ** 2)
        c.rect(0, i, w, i + 1, (3, g, g // 2 + 4, 255))
    x = 0
    k = 0
    while x < w:
        bw = 40 + (k * 37) % 60
        bh = 120 + (k * 53) % 220
        c.rect(x, h - bh, x + bw, h, rgba("#0b2a1b"))
        for wy in range(h - bh + 10, h - 10, 18):
            for wx in range(x + 6, x + bw - 6, 12):
                if (wx * 7 + wy * 3 + k) % 5 == 0:
                    c.rect(wx, wy, wx + 5, wy + 8, rgba("#3fae6a", 200))
        x += bw + 8
        k += 1
    save("backdrop_far.png", c)


def backdrop_mid():
    w, h = 1024, 400
    c = Canvas(w, h)
    for k, x in enumerate(range(20, w, 140)):
        c.rect(x, 60, x + 90, h, rgba("#10301f"))  # server racks
        for y in range(80, h - 10, 22):
            c.rect(x + 8, y, x + 82, y + 14, rgba("#0a1f14"))
            c.rect(x + 70, y + 4, x + 76, y + 10, rgba("#3fae6a") if (y // 22 + k) % 3 else rgba("#d6f25a"))
    save("backdrop_mid.png", c)


def cables_near():
    w, h = 1024, 200
    c = Canvas(w, h)
    for k in range(5):
        y0 = 20 + k * 30
        pts = [(x, y0 + 40 * math.sin(x / 90 + k)) for x in range(0, w + 8, 8)]
        for (x0, ya), (x1, yb) in zip(pts, pts[1:]):
            c.line(x0, ya, x1, yb, 5, rgba("#06140c", 230))
    save("cables_near.png", c)


def floor_tile():
    c = Canvas(64, 64, rgba("#0f2a1c"))
    c.rect(0, 0, 64, 6, rgba("#3fae6a"))
    c.rect(0, 6, 64, 8, rgba("#1d5c3a"))
    for x in range(0, 64, 16):
        c.rect(x, 8, x + 1, 64, rgba("#0a1d13"))
    save("floor.png", c)


def wall_tile():
    c = Canvas(64, 64, rgba("#0c2016"))
    for y in range(0, 64, 16):
        c.rect(0, y, 64, y + 2, rgba("#163d28"))
    save("wall.png", c)


def passage():
    c = Canvas(96, 160)
    c.rect(0, 0, 96, 160, rgba("#0b2417"))
    c.rect(8, 8, 88, 160, rgba("#000000", 255))
    for y in range(8, 160, 8):
        a = int(60 + 150 * (1 - y / 160))
        c.rect(10, y, 86, y + 3, (63, 174, 106, a))
    c.rect(0, 0, 96, 6, rgba("#8fffc4"))
    save("passage.png", c)


def level_tiles():
    """The virtual world's tile set: 1 floor top, 2 floor, 3 wall, 4 ledge (64 x 64 each)."""
    c = Canvas(256, 64)
    c.rect(0, 0, 64, 64, rgba("#0f2a1c"))
    c.rect(0, 0, 64, 6, rgba("#3fae6a"))
    c.rect(0, 6, 64, 9, rgba("#1d5c3a"))
    c.rect(64, 0, 128, 64, rgba("#0c2217"))
    for x in range(64, 128, 16):
        c.rect(x, 0, x + 1, 64, rgba("#0a1d13"))
    c.rect(128, 0, 192, 64, rgba("#0c2016"))
    for y in range(0, 64, 16):
        c.rect(128, y, 192, y + 2, rgba("#163d28"))
    c.rect(128, 0, 131, 64, rgba("#2b7a50"))
    c.rect(192, 0, 256, 20, rgba("#1d5c3a"))
    c.rect(192, 0, 256, 4, rgba("#8fffc4"))
    # Beside the maps that use it, since a map names its tile picture relative to itself.
    save("level_tiles.png", c, os.path.join(ROOT, "..", "tilemaps"))


def main():
    level_tiles()
    player_sheet()
    backdrop_far()
    backdrop_mid()
    cables_near()
    floor_tile()
    wall_tile()
    passage()


if __name__ == "__main__":
    main()
