#!/usr/bin/python3
"""Renders the game's pictures from the SVG drawings in art/pictures/ (edit those in Inkscape) to
PNG files under content/pictures/ and content/tilemaps/.

A still picture is one SVG rendered by rsvg-convert at its size. A character is one SVG drawn at
rest whose limbs are groups with a pivot; this script poses those groups frame by frame (angles,
a leaning trunk, feet placed on the ground by two-bone reach), renders every frame and lays the
frames out as a sprite sheet with Pillow: one row per animation, frames left to right, in the
order the animations in content/animations/ count them.

Needs Debian's librsvg2-bin and python3-pil.
Usage: tools/make-pictures.py [NAME ...]      (default: every picture)
"""
import copy
import io
import math
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ART = os.path.join(ROOT, "art", "pictures")
PICTURES = os.path.join(ROOT, "content", "pictures")
TILEMAPS = os.path.join(ROOT, "content", "tilemaps")

SVG = "http://www.w3.org/2000/svg"
ET.register_namespace("", SVG)
ET.register_namespace("inkscape", "http://www.inkscape.org/namespaces/inkscape")
ET.register_namespace("xlink", "http://www.w3.org/1999/xlink")


def render_svg(data, width, height):
    """An SVG document (bytes) rendered at width x height pixels."""
    p = subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), "-f", "png"],
                       input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if p.returncode:
        sys.exit("make-pictures: rsvg-convert failed: %s" % p.stderr.decode().strip())
    return Image.open(io.BytesIO(p.stdout)).convert("RGBA")


def render_file(name, width=None, height=None, replace=None):
    with open(os.path.join(ART, name + ".svg"), "rb") as f:
        data = f.read()
    for old, new in (replace or {}).items():
        data = data.replace(old.encode(), new.encode())
    root = ET.fromstring(data)
    width = width or int(float(root.get("width")))
    height = height or int(float(root.get("height")))
    return render_svg(data, width, height)


def save(image, name, folder=PICTURES):
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name)
    image.save(path, "PNG", optimize=True)
    print("%s: %dx%d, %d bytes" % (os.path.relpath(path, ROOT), image.width, image.height, os.path.getsize(path)))


def point(text):
    x, y = text.split(",")
    return float(x), float(y)


class Rig:
    """A character drawing whose groups can be posed. Angles are in degrees, clockwise on screen;
    for a character facing left a positive thigh or arm angle swings the limb forward."""

    def __init__(self, name, replace=None):
        with open(os.path.join(ART, name + ".svg"), "rb") as f:
            data = f.read()
        for old, new in (replace or {}).items():
            data = data.replace(old.encode(), new.encode())
        self.tree = ET.fromstring(data)
        self.width = int(float(self.tree.get("width")))
        self.height = int(float(self.tree.get("height")))
        self.groups = {e.get("id"): e for e in self.tree.iter() if e.get("id")}

    def pivot(self, gid):
        return point(self.groups[gid].get("data-pivot"))

    def end(self, gid):
        return point(self.groups[gid].get("data-end"))

    def reach(self, thigh, shin, target, offset):
        """Angles for `thigh` and `shin` that put the shin's end on `target` (frame coordinates),
        the knee bending forward, with the body moved by `offset`."""
        hx, hy = self.pivot(thigh)
        hx, hy = hx + offset[0], hy + offset[1]
        kx, ky = self.pivot(shin)
        ax, ay = self.end(shin)
        l1 = math.hypot(kx - (hx - offset[0]), ky - (hy - offset[1]))
        l2 = math.hypot(ax - kx, ay - ky)
        dx, dy = target[0] - hx, target[1] - hy
        d = max(abs(l1 - l2) + 0.01, min(l1 + l2 - 0.01, math.hypot(dx, dy)))
        phi = math.degrees(math.atan2(-dx, dy))
        alpha = math.degrees(math.acos((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d)))
        beta = math.degrees(math.acos((l2 * l2 + d * d - l1 * l1) / (2 * l2 * d)))
        return phi + alpha, -(alpha + beta)

    def pose(self, **p):
        """The drawing in a pose: `dx`, `dy` and `turn` move the whole body (turning about its
        pivot), `lean` turns the trunk about the body's pivot, a group's id gives its angle, and
        `foot_f`/`foot_b` place the ankles (the leg angles are then worked out). `opacity`,
        `show` and `hide` (lists of ids) change what is seen; `scale_y` squashes the body."""
        tree = copy.deepcopy(self.tree)
        groups = {e.get("id"): e for e in tree.iter() if e.get("id")}
        angles = {k: v for k, v in p.items() if k in groups}
        offset = (p.get("dx", 0), p.get("dy", 0))
        for side in ("f", "b"):
            if "foot_" + side in p and "thigh_" + side in groups:
                angles["thigh_" + side], angles["shin_" + side] = self.reach(
                    "thigh_" + side, "shin_" + side, p["foot_" + side], offset)
                if "sole_" + side in groups:  # a placed foot stays flat on the ground
                    angles.setdefault("sole_" + side, -(angles["thigh_" + side] + angles["shin_" + side]))
        for gid, a in angles.items():
            if gid == "body":
                continue
            px, py = self.pivot(gid)
            self._append(groups[gid], "rotate(%.3f %.3f %.3f)" % (a, px, py))
        lean = p.get("lean", 0)
        if lean and "body" in groups:
            px, py = self.pivot("body")
            for g in groups.values():
                if g.get("data-role") == "upper":
                    self._append(g, "rotate(%.3f %.3f %.3f)" % (lean, px, py))
        body = groups.get("body")
        if body is not None:
            px, py = self.pivot("body")
            t = "translate(%.3f %.3f)" % offset
            if p.get("turn"):
                t += " rotate(%.3f %.3f %.3f)" % (p["turn"], px, py)
            if p.get("scale_y"):
                t += " translate(0 %.3f) scale(1 %.3f) translate(0 %.3f)" % (self.height, p["scale_y"], -self.height)
            self._append(body, t)
            if "opacity" in p:
                body.set("opacity", "%.3f" % p["opacity"])
        for gid, attrs in p.get("attrs", {}).items():
            for k, v in attrs.items():
                if k == "transform":
                    self._append(groups[gid], v)
                else:
                    groups[gid].set(k, str(v))
        for gid in p.get("show", []):
            groups[gid].set("display", "inline")
        for gid in p.get("hide", []):
            groups[gid].set("display", "none")
        return render_svg(ET.tostring(tree), self.width, self.height)

    @staticmethod
    def _append(g, transform):
        old = g.get("transform")
        g.set("transform", (old + " " if old else "") + transform)


def outline(im, colour=(2, 14, 8, 230)):
    """The frame with a one-pixel dark line around what it shows, so that a character stands out
    of a busy background of its own colours."""
    from PIL import ImageFilter
    alpha = im.getchannel("A").point(lambda a: 255 if a > 40 else 0).filter(ImageFilter.MaxFilter(3))
    ring = Image.new("RGBA", im.size, colour)
    ring.putalpha(alpha.point(lambda a: a * colour[3] // 255))
    ring.alpha_composite(im)
    return ring


def sheet(rows, width, height, columns):
    """Frames (rows of PIL images) laid out as a sprite sheet, `columns` frames a row."""
    out = Image.new("RGBA", (width * columns, height * len(rows)))
    for r, frames in enumerate(rows):
        assert len(frames) <= columns, "a row of %d frames in a %d-column sheet" % (len(frames), columns)
        for c, im in enumerate(frames):
            out.alpha_composite(im, (c * width, r * height))
    return out


def cycle(n, f):
    return [f(i / n) for i in range(n)]


# --- Vovodevoru in the virtual world ---------------------------------------------------------
# Rows (64 x 96 frames, 4 a row): idle 2, walk 4, run 4, stealth 4, hide 1, hack 4, death 4,
# interact 2. The first five are what the player's animations have always counted.

GROUND = 93.5  # the soles' line in the player's frame


def walker(rig, ankle, stride, lift, bob, lean=0, arms=20, elbow=10, crouch=0, hip=(32, 57)):
    """A walking cycle: the feet swing `stride` before and behind the hip on the ankles' line,
    the one in the air lifted by up to `lift`, the body bobbing by `bob`."""
    def frame(t):
        s = math.sin(2 * math.pi * t)
        c = math.cos(2 * math.pi * t)
        dy = crouch - bob * abs(c)
        feet = {}
        for side, sign in (("f", 1), ("b", -1)):
            x = hip[0] - sign * stride * s
            up = max(0.0, sign * c) * lift
            feet["foot_" + side] = (x, ankle - up)
        return rig.pose(dy=dy, lean=lean, arm_f=-arms * s, arm_b=arms * s,
                        fore_f=elbow + max(0, -arms * s) * 0.4, fore_b=elbow + max(0, arms * s) * 0.4, **feet)
    return frame


def player():
    rig = Rig("player")
    feet = dict(foot_f=(31, GROUND - 4.5), foot_b=(33, GROUND - 4.5))
    idle = [rig.pose(dy=0, fore_f=6, fore_b=6, **feet), rig.pose(dy=1, lean=-1, arm_f=2, fore_f=10, arm_b=-2, fore_b=10, **feet)]
    walk = cycle(4, walker(rig, GROUND - 4.5, 9, 4, 1.2, lean=-3, arms=24, elbow=12))
    run = cycle(4, walker(rig, GROUND - 4.5, 14, 8, 2.5, lean=-12, arms=50, elbow=70))
    stealth = cycle(4, walker(rig, GROUND - 4.5, 8, 3, 0.6, lean=-22, arms=14, elbow=60, crouch=11))
    hide = [rig.pose(dx=5, dy=15, lean=-16, arm_f=50, fore_f=95, arm_b=35, fore_b=105, opacity=0.55,
                     foot_f=(27, GROUND - 4.5), foot_b=(40, GROUND - 4.5))]
    # The hack: a reach forward with the hand glowing, then back.
    hack = [rig.pose(lean=-4, arm_f=40, fore_f=30, **feet),
            rig.pose(lean=-8, arm_f=80, fore_f=10, arm_b=-20, **feet),
            rig.pose(lean=-10, arm_f=95, fore_f=0, arm_b=-30, **feet),
            rig.pose(lean=-6, arm_f=60, fore_f=20, arm_b=-10, **feet)]
    # Falling down: the knees give, he kneels and slumps forward.
    death = [rig.pose(dy=3, lean=8, arm_f=-30, arm_b=30, fore_f=40, **feet),
             rig.pose(dy=12, lean=4, arm_f=-20, arm_b=-30, fore_f=30, foot_f=(26, GROUND - 4.5), foot_b=(38, GROUND - 4.5)),
             rig.pose(dx=2, dy=24, lean=-20, arm_f=10, arm_b=-10, fore_f=20, foot_f=(22, GROUND - 4.5), foot_b=(44, GROUND - 1)),
             rig.pose(dx=9, dy=27, lean=-36, arm_f=30, arm_b=20, fore_f=10, fore_b=10, foot_f=(26, GROUND - 4.5), foot_b=(50, GROUND - 1))]
    interact = [rig.pose(lean=-2, arm_f=70, fore_f=40, arm_b=10, fore_b=20, **feet),
                rig.pose(lean=-2, arm_f=60, fore_f=55, arm_b=10, fore_b=20, **feet)]
    rows = [[outline(im) for im in row] for row in (idle, walk, run, stealth, hide, hack, death, interact)]
    save(sheet(rows, 64, 96, 4), "player.png")


# --- guards ------------------------------------------------------------------------------------
# Rows (96 x 96 frames, 4 a row): patrol 4, notice 2, attack 4, stun 2, hacked 4.

GUARD_GROUND = 94
HOLOGRAM = {"#8a96a8": "#8ff8ff", "#3d4656": "#1d8aa6", "#5a6474": "#4cc6e0", "#262c37": "#0e4d66",
            "#1c2129": "#0a3648", "#2b313c": "#11586f", "#b9c4d4": "#c8fcff", "#404a5a": "#2490aa",
            "#5b6576": "#3fb2cc"}
HACKED = {"#ff3b3b": "#6dffb0", "#c4323a": "#2fbf6f"}


def scanlines(im, every=3, line=0.45, rest=0.85):
    """A hologram's look: see-through, every `every`-th row of pixels dimmer."""
    px = im.load()
    for y in range(im.height):
        k = line if y % every == 0 else rest
        for x in range(im.width):
            r, g, b, a = px[x, y]
            px[x, y] = (r, g, b, int(a * k))
    return im


def guard_rows(rig, hacked_rig):
    extra = {}
    feet = dict(foot_f=(45, GUARD_GROUND - 5.5), foot_b=(51, GUARD_GROUND - 5.5))
    patrol = cycle(4, walker(rig, GUARD_GROUND - 5.5, 8, 4, 1.0, lean=-2, arms=16, elbow=8, hip=(48, 58)))
    notice = [rig.pose(lean=3, arm_f=10, show=["alert"], **feet, **extra),
              rig.pose(dy=1, lean=-4, arm_f=25, fore_f=20, show=["alert"], **feet, **extra)]
    attack = [rig.pose(lean=-2, arm_f=45, fore_f=30, **feet, **extra),
              rig.pose(lean=-4, arm_f=90, fore_f=0, arm_b=-15, **feet, **extra),
              rig.pose(lean=-4, arm_f=90, fore_f=0, arm_b=-15, show=["flash"], **feet, **extra),
              rig.pose(lean=4, arm_f=80, fore_f=-10, arm_b=-5, **feet, **extra)]
    stun = [rig.pose(dy=4, lean=12, arm_f=-20, arm_b=25, fore_f=30, show=["sparks"],
                     foot_f=(42, GUARD_GROUND - 5.5), foot_b=(55, GUARD_GROUND - 5.5), **extra),
            rig.pose(dy=5, lean=9, arm_f=-10, arm_b=35, fore_f=40,
                     foot_f=(42, GUARD_GROUND - 5.5), foot_b=(55, GUARD_GROUND - 5.5), **extra)]
    hacked = cycle(4, walker(hacked_rig, GUARD_GROUND - 5.5, 8, 4, 1.0, lean=-2, arms=16, elbow=8, hip=(48, 58)))
    return [patrol, notice, attack, stun, hacked]


def guards():
    sniper = {'<g id="rifle" display="none">': '<g id="rifle">', '<g id="blaster">': '<g id="blaster" display="none">',
              '<g id="flash" display="none">': '<g id="flash" display="none" transform="translate(0 17)">'}  # at the muzzle
    # The melee guard thrusts a blade where the others shoot, so its attack has no muzzle flash.
    melee = {'<g id="blade" display="none">': '<g id="blade">', '<g id="blaster">': '<g id="blaster" display="none">',
             '<g id="flash" display="none">': '<g id="flash" display="none" opacity="0">'}
    for name, replace, holo in (("guard_sentinel", {}, False), ("guard_sniper", sniper, False),
                                ("guard_hologram", HOLOGRAM, True), ("guard_melee", melee, False)):
        rig = Rig("guard", replace)
        hacked = Rig("guard", dict(replace, **HACKED))
        rows = guard_rows(rig, hacked)
        if not holo:
            rows = [[outline(im, (10, 6, 8, 220)) for im in row] for row in rows]
        if holo:
            rows = [[scanlines(im) for im in row] for row in rows]
        save(sheet(rows, 96, 96, 4), name + ".png")
    # What goes with them: the warning sign (popping up, then settling), the detection light, shots.
    sign = Rig("guards/warning")
    save(sheet([[sign.pose(attrs={"sign": {"transform": "translate(24 24) scale(%.2f) translate(-24 -24)" % k}})
                 for k in (0.6, 1.15, 1.0)]], 48, 48, 3), "guard_warning.png")
    for name in ("light", "shot_bolt", "shot_plasma"):
        save(render_file("guards/" + name), ("guard_" + name if name == "light" else name) + ".png")


# --- Vovodevoru in his room ------------------------------------------------------------------
# Rows (192 x 192 frames, 6 a row): sleeping 2, waking 4, walking 6, standing 2, interacting 4.

ROOM_ANKLE = 176


def vovodevoru_room():
    rig = Rig("vovodevoru_room")
    feet = dict(foot_f=(93, ROOM_ANKLE), foot_b=(99, ROOM_ANKLE))
    lying = dict(turn=-90, dy=62, dx=6, thigh_f=0, shin_f=0, thigh_b=4, shin_b=-4)
    sleeping = [rig.pose(arm_f=-10, fore_f=20, arm_b=-14, show=["zzz"], **lying),
                rig.pose(arm_f=-8, fore_f=24, arm_b=-12, lean=-1.5, **lying)]
    seated = dict(dy=30, thigh_f=90, shin_f=-90, thigh_b=86, shin_b=-86)
    waking = [rig.pose(arm_f=160, fore_f=10, arm_b=150, **lying),
              rig.pose(lean=-8, arm_f=40, fore_f=50, arm_b=30, fore_b=50, **seated),
              rig.pose(lean=4, arm_f=170, fore_f=-10, arm_b=160, fore_b=-10, **seated),
              rig.pose(arm_f=130, fore_f=120, arm_b=-5, **feet)]
    walking = cycle(6, walker(rig, ROOM_ANKLE, 20, 9, 2.5, lean=-3, arms=28, elbow=14, hip=(96, 106)))
    standing = [rig.pose(fore_f=6, fore_b=6, **feet), rig.pose(dy=1, lean=-1, arm_f=2, fore_f=9, fore_b=9, **feet)]
    interacting = [rig.pose(lean=-6, arm_f=70, fore_f=25, arm_b=62, fore_b=30, **feet),
                   rig.pose(lean=-6, arm_f=78, fore_f=12, arm_b=60, fore_b=36, **feet),
                   rig.pose(lean=-7, arm_f=66, fore_f=32, arm_b=68, fore_b=22, **feet),
                   rig.pose(lean=-6, arm_f=74, fore_f=18, arm_b=64, fore_b=28, **feet)]
    save(sheet([sleeping, waking, walking, standing, interacting], 192, 192, 6), "vovodevoru_room.png")


# --- the allies ------------------------------------------------------------------------------

def vizav():
    """Rows (128 x 192 frames, 4 a row): idle 4 (floating, flickering), talking 4 (gestures)."""
    rig = Rig("vizav")
    idle = [scanlines(rig.pose(dy=-2 * math.sin(2 * math.pi * i / 4), opacity=(0.9, 0.85, 0.9, 0.7)[i]),
                      every=3, line=0.5, rest=0.85) for i in range(4)]
    talk = [scanlines(rig.pose(dy=-2 * math.sin(2 * math.pi * i / 4), arm_f=a, head=h, opacity=0.88),
                      every=3, line=0.5, rest=0.85)
            for i, (a, h) in enumerate(((35, -3), (70, -5), (50, 0), (20, 2)))]
    save(sheet([idle, talk], 128, 192, 4), "vizav.png")


def divu():
    """Rows (96 x 160 frames, 4 a row): idle 2, walk 4, talk 2."""
    rig = Rig("divu")
    feet = dict(foot_f=(46, 144), foot_b=(50, 144))
    idle = [rig.pose(fore_f=6, fore_b=6, **feet), rig.pose(dy=1, lean=-1, fore_f=9, fore_b=9, **feet)]
    walk = cycle(4, walker(rig, 144, 12, 6, 1.5, lean=-3, arms=24, elbow=12, hip=(48, 88)))
    talk = [rig.pose(arm_f=60, fore_f=50, **feet), rig.pose(arm_f=40, fore_f=80, lean=-2, **feet)]
    save(sheet([idle, walk, talk], 96, 160, 4), "divu.png")


# --- the boss and explosions ------------------------------------------------------------------

def boss():
    """Rows (256 x 256 frames, 4 a row): hover 4, attack 4 (the jaw opens and the beam fires),
    hit 2 (sparks, the eyes out)."""
    rig = Rig("boss")
    hover = [rig.pose(dy=-6 * math.sin(2 * math.pi * i / 4), claw_f=6 * math.sin(2 * math.pi * i / 4),
                      claw_b=-5 * math.sin(2 * math.pi * i / 4)) for i in range(4)]
    attack = [rig.pose(jaw=-8, claw_f=-10, claw_b=8),
              rig.pose(jaw=-18, claw_f=-25, claw_b=14, dy=-2),
              rig.pose(jaw=-22, claw_f=-30, claw_b=16, dy=-2, show=["beam"]),
              rig.pose(jaw=-12, claw_f=-14, claw_b=10, show=["beam"], attrs={"beam": {"opacity": 0.5}})]
    hit = [rig.pose(dx=6, turn=6, jaw=-10, claw_f=20, claw_b=-15, show=["sparks"], attrs={"eyes": {"opacity": 0.25}}),
           rig.pose(dx=3, turn=3, jaw=-4, claw_f=10, claw_b=-8, attrs={"eyes": {"opacity": 0.6}})]
    save(sheet([hover, attack, hit], 256, 256, 4), "boss.png")


def explosion():
    """One row of 8 frames (128 x 128): a flash, the fireball growing, smoke left to fade."""
    rig = Rig("explosion")

    def grow(k):
        return "translate(64 64) scale(%.3f) translate(-64 -64)" % k
    frames = []
    for i in range(8):
        t = i / 7
        fire = min(1.0, 0.25 + t * 2.2)
        frames.append(rig.pose(attrs={
            "core": {"transform": grow(0.6 + 1.2 * t), "opacity": max(0.0, 1 - t * 2.5)},
            "fire": {"transform": grow(fire), "opacity": max(0.0, min(1.0, 1.6 - t * 1.6))},
            "smoke": {"transform": grow(0.4 + 0.7 * t), "opacity": min(1.0, t * 2.5) * (1 - max(0.0, t - 0.6) * 2.2)},
            "debris": {"transform": grow(0.3 + 0.9 * t), "opacity": 1.0 if 0 < i < 7 else 0.0}}))
    save(sheet([frames], 128, 128, 8), "explosion.png")


# --- the levels: tiles, passages, doors ------------------------------------------------------

def level():
    tiles = render_file("level/level_tiles")
    save(tiles, "level_tiles.png", TILEMAPS)  # beside the maps, which name it relative to themselves
    save(tiles.crop((0, 0, 64, 64)), "floor.png")
    save(tiles.crop((128, 0, 192, 64)), "wall.png")
    save(render_file("level/passage"), "passage.png")
    for name in ("backdrop_far", "backdrop_mid", "cables_near"):
        save(render_file("level/" + name), name + ".png")
    # The door's animation counts four frames: shut, opening by thirds, open.
    door = Rig("level/door")
    frames = [door.pose(attrs={"left": {"transform": "translate(%.2f 0)" % (-12.5 * k / 3)},
                               "right": {"transform": "translate(%.2f 0)" % (12.5 * k / 3)}}) for k in range(4)]
    save(sheet([frames], 32, 48, 4), "door_sheet.png")
    # Props: a frame per state, left to right.
    save(states("level/terminal", ((), ()), (("on",), ())), "terminal.png")
    save(states("level/armored_door", ((), ()), (("unlocked",), ("locked", "slab"))), "armored_door.png")
    save(states("level/lamp", ((), ()), (("on",), ("off",))), "lamp.png")
    save(states("level/blueprint", ((), ()), (("bright",), ())), "blueprint.png")
    save(states("level/equipment", ((), ()), (("broken",), ("intact",))), "equipment.png")
    pads = states("level/rhythm_pads", ((), ()), (("lit",), ("dim",)))
    save(sheet([[pads.crop((0, 0, 256, 64))], [pads.crop((256, 0, 512, 64))]], 256, 64, 1), "rhythm_pads.png")
    # The elevator: shut, opening by thirds, open.
    lift = Rig("level/elevator")
    frames = [lift.pose(attrs={"left": {"transform": "translate(%.2f 0)" % (-30 * k / 3)},
                               "right": {"transform": "translate(%.2f 0)" % (30 * k / 3)}})
              for k in range(4)]
    save(sheet([frames], 96, 144, 4), "elevator.png")


# --- the room ----------------------------------------------------------------------------------

def states(name, *frames):
    """A prop's frames side by side: each frame is a pair (groups shown, groups hidden)."""
    rig = Rig(name)
    images = [rig.pose(show=list(show), hide=list(hide)) for show, hide in frames]
    return sheet([images], rig.width, rig.height, len(images))


def room():
    save(render_file("room/room_backdrop"), "room_backdrop.png")
    save(render_file("room/room_bed"), "room_bed.png")
    save(states("room/room_poster", ((), ()), (("fallen", "note"), ("hung",))), "room_poster.png")
    for name, off, on in (("room_switch", "off", "on"), ("room_pc", "off", "on"), ("room_server", "off", "on"),
                          ("chip", "broken", "fixed")):
        save(states("room/" + name, ((), ()), ((on,), (off,))), name + ".png")
    save(states("room/room_solder_table", ((), ()), (("hot",), ())), "room_solder_table.png")
    save(states("room/room_teleport", ((), ()), (("on",), ())), "room_teleport.png")


def room_props():
    """The room's smaller things: what the info texts talk about, the lamps and their light, the
    standby lights, the holoprojector and the dead screen's sign (art/pictures/room_props/)."""
    for name in ("room_clock", "room_corkboard", "room_band_poster", "room_fridge", "room_lamp", "room_guitar",
                 "room_door", "room_backpack", "room_standby_led", "room_holo_projector", "room_no_power", "room_glow"):
        save(render_file("room_props/" + name), name + ".png")
    for name in ("room_crt", "room_ceiling_lamp"):
        save(states("room_props/" + name, ((), ()), (("on",), ("off",))), name + ".png")


# --- the escape ----------------------------------------------------------------------------------
# Each world has its backdrop and the escape's tiles in its colours.

THEME_TILES = {
    "bulkhead": {},
    "madmax": {"#2a323e": "#7a4a2a", "#5a6a7e": "#c88a4a", "#10141a": "#3a1a0c", "#1a2028": "#4a2a18",
               "#222831": "#5a3420", "#3a4656": "#8a5a34", "#ff9a3a": "#ffd060"},
    "anotherworld": {"#2a323e": "#3a1a5a", "#5a6a7e": "#8a5ab8", "#10141a": "#12061e", "#1a2028": "#1e0c32",
                     "#222831": "#2a1246", "#3a4656": "#5a2a8a", "#ff9a3a": "#4ff0c8"},
    "alien": {"#2a323e": "#1e2a22", "#5a6a7e": "#3a5a40", "#10141a": "#050d08", "#1a2028": "#0a140e",
              "#222831": "#142018", "#3a4656": "#2a4a30", "#ff9a3a": "#c8ff6a"},
}


def finale():
    for theme, colours in THEME_TILES.items():
        save(render_file("finale/theme_" + theme), "theme_%s.png" % theme)
        save(render_file("finale/runner_tiles", replace=colours), "runner_tiles_%s.png" % theme, TILEMAPS)
    save(render_file("finale/flight"), "backdrop_flight.png")
    particle = Rig("finale/particle")
    save(sheet([[particle.pose(attrs={"halo": {"transform": "translate(32 32) scale(%.2f) translate(-32 -32)" % k}})
                 for k in (1.0, 0.9, 0.8, 0.9)]], 64, 64, 4), "particle.png")
    obstacles = render_file("finale/obstacles")
    save(obstacles.crop((0, 0, 64, 96)), "obstacle_jump.png")
    save(obstacles.crop((64, 0, 192, 96)), "obstacle_slide.png")


def glitch():
    """The escape's glitch, over the whole screen (the game fades it or turns its hue)."""
    save(render_file("finale/glitch"), "glitch.png")


# --- the story's pictures ---------------------------------------------------------------------

def story():
    for name in ("intro_planet", "intro_city", "credits_backdrop"):
        save(render_file("story/" + name), name + ".png")


# --- the interface -----------------------------------------------------------------------------

def ui():
    folder = os.path.join(PICTURES, "ui")
    for name in ("menu_backdrop", "monitor_screen", "logo", "panel", "icon", "saving"):
        save(render_file("ui/" + name), name + ".png", folder)
    save(render_file("ui/button"), "button.png", folder)
    save(Rig("ui/button").pose(show=["selected"]), "button_selected.png", folder)
    buttons = render_file("ui/runner_buttons")
    for i, name in enumerate(("jump", "slide", "pause")):
        save(buttons.crop((128 * i, 0, 128 * (i + 1), 128)), "button_%s.png" % name, folder)


# --- portraits for the dialogue box ------------------------------------------------------------

def portraits():
    for name in ("vovodevoru", "vizav", "divu"):
        im = render_file(os.path.join("portraits", name))
        if name == "vizav":
            im = scanlines(im, every=4, line=0.7, rest=1.0)
        save(im, "portrait_%s.png" % name)


PICTURE_SETS = {"level": level, "player": player, "guards": guards, "vovodevoru_room": vovodevoru_room,
                "vizav": vizav, "divu": divu, "boss": boss, "explosion": explosion, "room": room, "room_props": room_props,
                "finale": finale, "glitch": glitch, "story": story, "ui": ui, "portraits": portraits}


def main():
    if not shutil.which("rsvg-convert"):
        sys.exit("make-pictures: rsvg-convert is missing (apt-get install librsvg2-bin)")
    names = sys.argv[1:] or list(PICTURE_SETS)
    for name in names:
        if name not in PICTURE_SETS:
            sys.exit("make-pictures: no picture set %r (sets: %s)" % (name, ", ".join(PICTURE_SETS)))
        PICTURE_SETS[name]()


if __name__ == "__main__":
    main()
