#!/usr/bin/python3
"""Composes the game's nine music tracks, writes them as MIDI files (art/music/*.mid), renders
them with FluidSynth through the General MIDI sound font and encodes them as Ogg Vorbis loops
(content/sounds/music/music_*.ogg, found by the game as the clips "music_menu", ...).

Every track is a seamless loop: the MIDI holds the loop twice and the second pass is kept, so that
the notes and the reverb still ringing from the end of the loop are heard at its start, exactly as
when the game plays it again. Nothing here is random at run time (the humanising uses a fixed
seed), so the same packages give the same files.

Needs Debian's python3-mido, fluidsynth, fluid-soundfont-gm, sox and vorbis-tools.
Usage: tools/make-music.py [TRACK ...]      (default: all nine)
"""
import array
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import wave

import mido

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MIDI_DIR = os.path.join(ROOT, "art", "music")
OUT_DIR = os.path.join(ROOT, "content", "sounds", "music")
SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RATE = 32000          # enough for music through phone speakers, and a third smaller than 48 kHz
QUALITY = "0"         # oggenc quality: about 55 kbit/s stereo at this rate
TARGET_RMS_DB = -17.0  # every track about as loud as the others
PPQ = 480
STEP = PPQ // 4       # one sixteenth
BAR = 16              # sixteenths in a 4/4 bar

MINOR = [0, 2, 3, 5, 7, 8, 10]
MAJOR = [0, 2, 4, 5, 7, 9, 11]
DORIAN = [0, 2, 3, 5, 7, 9, 10]

# General MIDI programs (0-based) and drum notes
PIANO, EPIANO, VIBES, HARP_P, NYLON, CLEAN_GTR, DIST_GTR = 0, 4, 11, 46, 24, 27, 30
FINGER_BASS, FRETLESS, SYNTH_BASS1, SYNTH_BASS2 = 33, 35, 38, 39
STRINGS, SLOW_STRINGS, SYNTH_STRINGS, CHOIR, TIMPANI, PIZZICATO = 48, 49, 50, 52, 47, 45
HORN, BRASS, SYNTH_BRASS, OBOE, CLARINET, FLUTE = 60, 61, 62, 68, 71, 73
SQUARE, SAW, NEW_AGE, WARM_PAD, POLY, HALO, SWEEP, CRYSTAL, ATMOS, SCIFI = 80, 81, 88, 89, 90, 94, 95, 98, 99, 103
KICK, RIM, SNARE, CLAP, HAT, PEDAL, OPEN_HAT, LOW_TOM, MID_TOM, HIGH_TOM = 36, 37, 38, 39, 42, 44, 46, 45, 47, 50
CRASH, RIDE, TAMB, SHAKER, CLAVES = 49, 51, 54, 70, 75


# --- notation ---------------------------------------------------------------------------------
# A key is a root note and a scale. A melody is a string of "degree:length" tokens, lengths in
# sixteenths: degrees count from 1 in the scale ("8" is the root an octave up), a leading "#" or
# "b" raises or lowers by a semitone, a trailing "-" or "+" moves an octave down or up, and "r" is
# a rest. Chords are scale degrees, "5M" a major triad on the degree (the raised leading tone in
# minor), "7" after "_" adds the seventh: "2_7".

class Key:
    def __init__(self, root, scale):
        self.root, self.scale = root, scale

    def pitch(self, token):
        shift = 0
        while token and token[-1] in "+-":
            shift += 12 if token[-1] == "+" else -12
            token = token[:-1]
        acc = 0
        while token and token[0] in "#b":
            acc += 1 if token[0] == "#" else -1
            token = token[1:]
        d = int(token) - 1
        return self.root + 12 * (d // 7) + self.scale[d % 7] + acc + shift

    def chord(self, token):
        seventh = token.endswith("_7")
        token = token[:-2] if seventh else token
        major = token.endswith("M")
        d = int(token.rstrip("M"))
        tones = [self.pitch(str(d)), self.pitch(str(d + 2)), self.pitch(str(d + 4))]
        if major:
            tones[1] = tones[0] + 4
        if seventh:
            tones.append(self.pitch(str(d + 6)))
        return tones


def melody_notes(key, text):
    notes, t = [], 0
    for tok in text.split():
        deg, length = tok.split(":")
        length = float(length)
        if deg != "r":
            notes.append((t, length, key.pitch(deg)))
        t += length
    assert t % BAR == 0, "melody of %s sixteenths is not whole bars: %s" % (t, text[:40])
    return notes, int(t // BAR)


def place(tones, low):
    """The chord's tones as a close voicing from `low` up (one octave)."""
    out = sorted(low + (p - low) % 12 for p in tones)
    return out


# --- a track under construction -----------------------------------------------------------------

class Song:
    def __init__(self, name, bpm, key, programs, seed):
        self.name, self.bpm, self.key = name, bpm, key
        self.programs = programs  # channel -> program (channel 9 is the drum kit)
        self.events = []          # (start in sixteenths, length in sixteenths, channel, note, velocity)
        self.rng = random.Random(seed)
        self.bar = 0
        self.volumes = {}
        self.pans = {}

    def note(self, ch, start, length, pitch, vel):
        vel = max(1, min(127, int(vel + self.rng.randint(-4, 4))))
        self.events.append((self.bar * BAR + start, length, ch, pitch, vel))

    # Each part writes `bars` bars from the current bar, cycling through `chords` (one per bar).
    def pad(self, ch, chords, bars, low, vel=60, hits=None):
        for b in range(bars):
            tones = place(self.key.chord(chords[(self.bar + b) % len(chords)]), low)
            if hits:
                for s, ln in hits:
                    for p in tones:
                        self.events.append(((self.bar + b) * BAR + s, ln, ch, p, vel))
            else:
                for p in tones:
                    self.events.append(((self.bar + b) * BAR, BAR, ch, p, vel))

    def bass(self, ch, chords, bars, pattern, low=28, vel=90):
        """pattern: 16 characters a bar (several bars allowed): R root, O octave, 5 fifth, 3 third,
        7 seventh below the root, - holds the note before, . rest."""
        for b in range(bars):
            tones = self.key.chord(chords[(self.bar + b) % len(chords)])
            root = low + (tones[0] - low) % 12
            steps = pattern[(b * BAR) % len(pattern):][:BAR]
            for i, c in enumerate(steps):
                if c in ".-":
                    continue
                n = 1
                while i + n < BAR and steps[i + n] == "-":
                    n += 1
                p = {"R": root, "O": root + 12, "5": root + 7, "3": root + (tones[1] - tones[0]),
                     "7": root - 2, "4": root + 5}[c]
                accent = 12 if i % 4 == 0 else 0
                self.events.append(((self.bar + b) * BAR + i, n * 0.9, ch, p, vel + accent - 6 + self.rng.randint(-3, 3)))

    def arp(self, ch, chords, bars, low, order, length=2, vel=70):
        """order: indexes into the chord's tones over two octaves, one every `length` sixteenths."""
        for b in range(bars):
            tones = place(self.key.chord(chords[(self.bar + b) % len(chords)]), low)
            span = tones + [p + 12 for p in tones]
            for i, k in enumerate(order):
                s = i * length
                if s >= BAR:
                    break
                self.events.append(((self.bar + b) * BAR + s, length * 1.6, ch, span[k % len(span)],
                                    vel + (8 if i % 4 == 0 else 0) + self.rng.randint(-5, 5)))

    def melody(self, ch, text, vel=88, octave=0, legato=0.95):
        notes, bars = melody_notes(self.key, text)
        for t, ln, p in notes:
            self.events.append((self.bar * BAR + t, ln * legato, ch, p + 12 * octave, vel + self.rng.randint(-6, 6)))
        return bars

    def drums(self, bars, pattern, vel=100):
        """pattern: drum note -> 16 steps a bar (or a multiple); X loud, x normal, o soft."""
        for b in range(bars):
            for drum, steps in pattern.items():
                steps = steps[(b * BAR) % len(steps):][:BAR]
                for i, c in enumerate(steps):
                    if c in "Xxo":
                        v = {"X": vel + 15, "x": vel, "o": vel - 35}[c]
                        self.events.append(((self.bar + b) * BAR + i, 1, 9, drum, v + self.rng.randint(-6, 6)))

    def crash(self, vel=90):
        self.events.append((self.bar * BAR, 1, 9, CRASH, vel))

    def advance(self, bars):
        self.bar += bars

    # --- output ---

    def midi(self, passes, tail_bars):
        """A type 1 MIDI file with the loop `passes` times and `tail_bars` of silence after it."""
        mid = mido.MidiFile(type=1, ticks_per_beat=PPQ)
        meta = mido.MidiTrack()
        meta.append(mido.MetaMessage("track_name", name=self.name, time=0))
        meta.append(mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(self.bpm), time=0))
        meta.append(mido.MetaMessage("time_signature", numerator=4, denominator=4, time=0))
        end = (self.bar * passes + tail_bars) * BAR * STEP
        meta.append(mido.MetaMessage("end_of_track", time=end))
        mid.tracks.append(meta)
        loop = self.bar * BAR
        for ch in sorted(set(self.programs) | {9}):
            track = mido.MidiTrack()
            msgs = []
            if ch != 9:
                msgs.append((0, 0, mido.Message("program_change", channel=ch, program=self.programs[ch])))
            msgs.append((0, 0, mido.Message("control_change", channel=ch, control=7, value=self.volumes.get(ch, 100))))
            msgs.append((0, 0, mido.Message("control_change", channel=ch, control=10, value=self.pans.get(ch, 64))))
            msgs.append((0, 0, mido.Message("control_change", channel=ch, control=91, value=50)))
            for p in range(passes):
                for start, length, c, pitch, vel in self.events:
                    if c != ch:
                        continue
                    on = int(round((start + p * loop) * STEP))
                    off = int(round((start + p * loop + length) * STEP)) - 1
                    msgs.append((on, 2, mido.Message("note_on", channel=ch, note=pitch, velocity=vel)))
                    msgs.append((max(on + 1, off), 1, mido.Message("note_off", channel=ch, note=pitch, velocity=0)))
            msgs.sort(key=lambda m: (m[0], m[1]))
            now = 0
            for t, _, m in msgs:
                track.append(m.copy(time=t - now))
                now = t
            track.append(mido.MetaMessage("end_of_track", time=max(0, end - now)))
            mid.tracks.append(track)
        return mid

    def loop_samples(self):
        # Tempos give a whole number of samples a sixteenth and loops a multiple of the
        # synthesiser's 64-sample block, so every pass is rendered alike.
        per_step = 60 * RATE / (self.bpm * 4)
        total = per_step * self.bar * BAR
        assert per_step == int(per_step) and total % 64 == 0, "%s: tempo or length off the sample grid" % self.name
        # The reverb's modulation repeats every 2 s: a loop of whole periods meets itself.
        assert total % (2 * RATE) == 0, "%s: %.2f s is not a whole number of reverb periods" % (self.name, total / RATE)
        return int(total)

    def loop_seconds(self):
        return self.bar * 4 * 60.0 / self.bpm


# --- the nine tracks ---------------------------------------------------------------------------

def menu():
    """The title: a mysterious, inviting theme over a slow pulse, Vovodevoru's motif."""
    s = Song("Menu", 96, Key(62, MINOR), {0: HALO, 1: CRYSTAL, 2: SYNTH_BASS2, 3: EPIANO, 4: SQUARE}, 1)
    s.volumes = {0: 82, 1: 70, 2: 100, 3: 96, 4: 58}
    s.pans = {1: 40, 3: 84, 4: 70}
    prog = ["1", "6", "3", "7", "1", "6", "4", "5M"]
    a = ("5:6 4:2 3:4 1:4  3:8 4:4 5:4  6:6 5:2 3:8  2:8 r:4 5-:4 "
         "5:6 4:2 3:4 5:4  8:8 7:4 6:4  6:6 5:2 4:4 3:4  2:6 1:2 #7-:4 5-:4")
    b = ("8:4 9:4 10:8  9:4 8:4 6:8  5:4 6:4 7:4 8:4  9:12 r:4 "
         "10:4 9:4 8:4 5:4  6:8 8:8  7:4 6:4 5:4 4:4  #7-:8 5-:8")
    light = {KICK: "x.......x.......", HAT: "..o...o...o...o.", RIM: "............o..."}
    full = {KICK: "x.......x..x....", HAT: "o.x.o.x.o.x.o.x.", SNARE: "....x.......x..."}
    arp = [0, 2, 4, 5, 3, 4, 2, 1]
    for section, (mel, drums) in enumerate([(None, light), (a, full), (b, full), (None, light)]):
        bars = 8 if section < 3 else 4
        s.pad(0, prog, bars, 50, 58)
        s.arp(1, prog, bars, 62, arp, 2, 62)
        s.bass(2, prog, bars, "R-------R---5---", 26, 92)
        s.drums(bars, drums, 80)
        if mel:
            s.melody(3, mel, 92)
            if section == 2:
                s.melody(4, mel, 55, octave=-1)
        if section == 1:
            s.crash(70)
        s.advance(bars)
    return s


def intro():
    """The new game's narration (a planet, a city): slow and wide, strings, horn and choir."""
    s = Song("Intro", 75, Key(57, MINOR), {0: STRINGS, 1: PIANO, 2: HORN, 3: CHOIR, 4: TIMPANI, 5: STRINGS, 6: HARP_P}, 2)
    s.volumes = {0: 90, 1: 78, 2: 96, 3: 74, 4: 92, 5: 80, 6: 72}
    s.pans = {1: 48, 2: 76, 3: 56, 6: 88}
    prog = ["1", "6", "7", "1", "4", "6", "5M", "5M"]
    a = ("5:8 4:4 3:4  1:12 3:4  2:8 4:4 2:4  5:16 "
         "6:8 5:4 4:4  3:8 1:8  2:6 3:2 4:4 #7-:4  5-:16")
    b = ("8:8 7:4 6:4  5:8 3:8  4:8 5:4 6:4  8:16 "
         "8:6 9:2 10:4 8:4  6:8 8:8  #7:8 6:4 #7:4  5:16")
    for section in range(3):
        bars = 4 if section == 0 else 8
        s.pad(0, prog, bars, 45, 64 if section else 52)
        s.arp(1, prog, bars, 57, [0, 2, 4, 3, 5, 4, 2, 1], 2, 54)
        s.bass(5, prog, bars, "R-------------5-", 33, 70)
        s.drums(bars, {41: "x...............", 43: "..........o.o.o."}, 78)
        if section == 1:
            s.melody(2, a, 86)
        if section == 2:
            s.pad(3, prog, bars, 57, 64)
            s.melody(2, b, 92)
            s.arp(6, prog, bars, 69, [0, 1, 2, 3, 4, 5, 4, 3], 2, 50)
        for k in range(bars):
            s.events.append(((s.bar + k) * BAR, 2, 4, 45, 88 if k % 2 == 0 else 70))
        s.advance(bars)
    return s


def tutorial():
    """The first level: light steps in a strange place, a pulse that keeps the player alert."""
    s = Song("Tutorial", 120, Key(64, MINOR), {0: SWEEP, 1: SYNTH_BASS1, 2: PIZZICATO, 3: SQUARE, 4: VIBES}, 3)
    s.volumes = {0: 72, 1: 96, 2: 82, 3: 66, 4: 82}
    s.pans = {2: 44, 3: 76, 4: 88}
    prog = ["1", "1", "6", "7", "1", "1", "4", "5M"]
    a = ("5:3 5:3 4:2 3:4 r:4  2:4 3:4 1:8  r:8 3:4 4:4  5:12 r:4 "
         "5:3 5:3 6:2 5:4 r:4  4:4 3:4 4:8  6:4 5:4 4:4 3:4  #7-:12 r:4")
    b = ("8:2 r:2 8:2 7:2 6:4 5:4  6:8 5:8  3:2 r:2 3:2 4:2 5:4 6:4  7:16 "
         "8:2 r:2 8:2 9:2 10:4 9:4  8:8 6:8  4:4 5:4 6:4 4:4  #7-:8 2:8")
    sparse = {KICK: "x.......x.......", HAT: "..x...x...x...x.", SHAKER: "o.o.o.o.o.o.o.o."}
    busy = {KICK: "x...x...x...x...", HAT: "oxo.oxo.oxo.oxo.", CLAP: "....x.......x...", SHAKER: "o.o.o.o.o.o.o.o."}
    for section, (mel, drums) in enumerate([(None, sparse), (a, busy), (b, busy), (None, sparse)]):
        bars = 8
        s.pad(0, prog, bars, 52, 54)
        s.bass(1, prog, bars, "R.RR.RR.R.RO.R5.", 28, 88)
        s.arp(2, prog, bars, 64, [0, 2, 1, 2, 0, 2, 1, 2], 2, 64)
        s.drums(bars, drums, 82)
        if mel:
            s.melody(3, mel, 86, legato=0.7)
            s.melody(4, mel, 60)
        else:
            s.arp(4, prog, bars, 76, [4, 2, 0, 1], 4, 50)
        s.advance(bars)
    return s


def room():
    """Vovodevoru's room in the real world: warm, unhurried, a small home tune."""
    s = Song("Room", 80, Key(65, MAJOR), {0: EPIANO, 1: NYLON, 2: FRETLESS, 3: FLUTE, 4: VIBES, 5: WARM_PAD}, 4)
    s.volumes = {0: 88, 1: 80, 2: 96, 3: 86, 4: 74, 5: 60}
    s.pans = {0: 50, 1: 84, 3: 60, 4: 72}
    prog = ["1_7", "6_7", "2_7", "5_7", "1_7", "3_7", "4_7", "5"]
    a = ("3:6 2:2 1:4 5-:4  1:8 3:4 5:4  4:6 3:2 2:8  r:4 5-:4 6-:4 7-:4 "
         "8-:6 7-:2 1:4 3:4  5:8 3:4 2:4  6-:4 1:4 4:4 3:4  2:16")
    b = ("5:4 6:4 5:4 3:4  8:12 6:4  6:4 5:4 4:4 2:4  5:16 "
         "5:4 6:4 8:4 9:4  10:8 8:8  9:4 8:4 6:4 4:4  5:12 r:4")
    drums = {KICK: "x.........x.....", RIM: "....x.......x...", HAT: "x.o.x.o.x.o.x.oo"}
    for section, mel in enumerate([None, a, b]):
        bars = 8
        s.pad(0, prog, bars, 53, 60, hits=[(0, 6), (6, 2), (8, 8)])
        s.arp(1, prog, bars, 53, [0, 1, 2, 3, 4, 3, 2, 1], 2, 58)
        s.bass(2, prog, bars, "R-----5-O---5-3-", 29, 84)
        s.pad(5, prog, bars, 60, 40)
        s.drums(bars, drums, 66)
        if mel:
            s.melody(3 if section == 1 else 4, mel, 84)
        s.advance(bars)
    return s


def matrix():
    """The second phase's corridors: stealth among guards, dark and watchful."""
    s = Song("Matrix", 120, Key(60, MINOR), {0: SYNTH_STRINGS, 1: SYNTH_BASS2, 2: SAW, 3: POLY, 4: SCIFI}, 5)
    s.volumes = {0: 76, 1: 100, 2: 62, 3: 74, 4: 64}
    s.pans = {2: 76, 3: 44, 4: 90}
    prog = ["1", "1", "6", "6", "4", "4", "5M", "5M"]
    a = ("1:4 r:2 1:2 b3:4 2:4  1:8 r:8  6-:4 r:2 6-:2 1:4 b7-:4  6-:8 r:8 "
         "4:4 r:2 4:2 5:4 4:4  3:8 1:8  2:4 #7-:4 2:4 4:4  #7-:16")
    b = ("5:8 6:4 5:4  4:8 3:8  3:8 4:4 3:4  1:16 "
         "4:8 5:4 6:4  8:8 6:8  7:4 6:4 5:4 4:4  2:16")
    stalk = {KICK: "x.....x...x.....", HAT: "o.o.x.o.o.o.x.o.", RIM: "....x.......x..."}
    drive = {KICK: "x.....x...x.....", SNARE: "....x.......x...", HAT: "oxoxoxoxoxoxoxox", LOW_TOM: "..............o."}
    for section, (mel, drums) in enumerate([(None, stalk), (a, drive), (b, drive), (None, stalk)]):
        bars = 8
        s.pad(0, prog, bars, 48, 58)
        s.bass(1, prog, bars, "R.R.RR.OR.R.R5.O", 24, 92)
        s.pad(3, prog, bars, 60, 56, hits=[(0, 1.5), (3, 1.5), (6, 1.5), (10, 1.5)])
        s.drums(bars, drums, 84)
        if mel:
            s.melody(2, mel, 88, legato=0.8)
        else:
            for b in range(0, bars, 2):
                s.events.append(((s.bar + b) * BAR + 8, 8, 4, 72, 62))
        s.advance(bars)
    return s


def elevator():
    """The elevator room: a lounge tune gone a little wrong, waiting with the guards."""
    s = Song("Elevator", 100, Key(58, MAJOR), {0: EPIANO, 1: FINGER_BASS, 2: VIBES, 3: CLEAN_GTR, 4: SYNTH_STRINGS}, 6)
    s.volumes = {0: 86, 1: 96, 2: 90, 3: 70, 4: 56}
    s.pans = {0: 46, 2: 80, 3: 90}
    prog = ["1_7", "6_7", "2_7", "5_7", "3_7", "6_7", "2_7", "5_7"]
    a = ("3:4 5:4 7:6 6:2  5:8 3:8  4:4 6:4 8:6 7:2  6:8 r:8 "
         "5:4 7:4 9:6 8:2  7:4 6:4 5:8  4:4 3:4 2:4 b3:4  2:16")
    b = ("8:6 7:2 6:8  5:6 4:2 3:8  6:4 5:4 4:4 3:4  2:4 4:4 6:8 "
         "7:6 6:2 5:8  4:6 3:2 2:8  3:4 4:4 5:4 6:4  7:12 r:4")
    brush = {RIDE: "x..ox..ox..ox..o", PEDAL: "....x.......x...", RIM: "..........o....."}
    for section, mel in enumerate([None, a, b, None]):
        bars = 8 if section < 3 else 6
        s.pad(0, prog, bars, 55, 62, hits=[(0, 3), (6, 2), (10, 4)])
        s.bass(1, prog, bars, "R---5---O---3---R---3---5---7---", 28, 88)
        s.pad(4, prog, bars, 62, 44)
        s.drums(bars, brush, 70)
        if mel:
            s.melody(2, mel, 90)
            if section == 2:
                s.melody(3, mel, 60, octave=-1)
        s.advance(bars)
    return s


def second_part():
    """The second part, server corridor and machine room: closer to the heart, more pressure."""
    s = Song("Second part", 128, Key(55, MINOR), {0: STRINGS, 1: SYNTH_BASS1, 2: SYNTH_BRASS, 3: SAW, 4: SYNTH_STRINGS}, 7)
    s.volumes = {0: 80, 1: 100, 2: 78, 3: 66, 4: 64}
    s.pans = {0: 40, 2: 84, 3: 70}
    prog = ["1", "7", "6", "5M", "1", "7", "6", "7"]
    a = ("8:4 5:4 6:4 5:4  4:8 2:8  3:4 4:4 5:4 3:4  #7-:16 "
         "8:4 5:4 6:4 8:4  9:8 7:8  6:4 5:4 4:4 6:4  7:16")
    b = ("5:2 5:2 5:4 6:4 5:4  4:2 4:2 4:4 5:4 4:4  3:2 3:2 3:4 4:4 5:4  #7-:8 2:8 "
         "5:2 5:2 5:4 6:4 8:4  9:2 9:2 9:4 8:4 7:4  6:4 5:4 4:4 3:4  2:16")
    drive = {KICK: "x.....x.x.....x.", SNARE: "....x.......x...", HAT: "xoxoxoxoxoxoxoxo", MID_TOM: "..............oo"}
    half = {KICK: "x.......x.......", HAT: "x.o.x.o.x.o.x.o.", RIM: "....o.......o..."}
    for section, (mel, drums) in enumerate([(None, half), (a, drive), (b, drive), (None, drive), (None, half)]):
        bars = [8, 8, 8, 4, 4][section]
        s.pad(4, prog, bars, 50, 54)
        s.bass(1, prog, bars, "RRRORRRORRRORR5O", 31, 86)
        s.pad(0, prog, bars, 55, 70, hits=[(0, 3), (3, 3), (6, 2), (10, 2)])
        s.drums(bars, drums, 86)
        if mel:
            s.melody(2, mel, 92, legato=0.85)
        elif section == 3:
            s.arp(3, prog, bars, 67, [0, 1, 2, 1, 3, 2, 4, 3], 2, 64)
        if section in (1, 3):
            s.crash(80)
        s.advance(bars)
    return s


def escape():
    """The escape run of the finale: fast and driving, guitars and a lead over a hard beat."""
    s = Song("Escape", 150, Key(57, MINOR), {0: DIST_GTR, 1: FINGER_BASS, 2: SAW, 3: STRINGS, 4: SYNTH_BRASS}, 8)
    s.volumes = {0: 78, 1: 100, 2: 78, 3: 66, 4: 70}
    s.pans = {0: 34, 2: 70, 3: 94, 4: 58}
    prog = ["1", "6", "3", "7", "1", "6", "4", "5M"]
    a = ("8:4 8:2 7:2 8:4 5:4  6:4 5:4 3:8  5:4 5:2 6:2 5:4 3:4  2:8 5-:8 "
         "8:4 8:2 9:2 10:4 8:4  6:4 8:4 10:8  9:4 8:4 6:4 4:4  #7-:8 2:8")
    b = ("10:6 9:2 8:8  8:6 7:2 6:8  5:4 6:4 7:4 8:4  9:16 "
         "10:6 11:2 12:8  10:6 9:2 8:8  6:4 8:4 9:4 10:4  #7:16")
    run = {KICK: "x.x.x.x.x.x.x.x.", SNARE: "....X.......X...", HAT: "xxxxxxxxxxxxxxxx"}
    fill = {KICK: "x...x...x...x...", SNARE: "....X.......X.xx", HAT: "x.x.x.x.x.x.x.x.", HIGH_TOM: "........oo......", LOW_TOM: "..........oo...."}
    for section, (mel, drums) in enumerate([(None, fill), (a, run), (b, run), (a, run), (None, fill)]):
        bars = 8
        power = [(i, 1.6) for i in range(0, 16, 2)]
        for b in range(bars):
            tones = s.key.chord(prog[(s.bar + b) % len(prog)])
            root = 40 + (tones[0] - 40) % 12
            for st, ln in power:
                for p in (root, root + 7, root + 12):
                    s.events.append(((s.bar + b) * BAR + st, ln, 0, p, 92 if st % 4 == 0 else 78))
        s.bass(1, prog, bars, "RRRRRRRRRRRRRROR", 28, 90)
        s.pad(3, prog, bars, 57, 58)
        s.drums(bars, drums, 92)
        if mel:
            s.melody(2, mel, 96, legato=0.9)
            if section == 3:
                s.melody(4, mel, 70, octave=-1)
        else:
            s.arp(4, prog, bars, 64, [0, 2, 4, 2], 4, 64)
        s.crash(96)
        s.advance(bars)
    return s


def credits():
    """The credits after the ending: calm and thankful, piano and strings."""
    s = Song("Credits", 75, Key(60, MAJOR), {0: PIANO, 1: SLOW_STRINGS, 2: FLUTE, 3: OBOE, 4: FRETLESS, 5: NEW_AGE}, 9)
    s.volumes = {0: 92, 1: 74, 2: 86, 3: 80, 4: 84, 5: 58}
    s.pans = {0: 56, 1: 72, 2: 48, 3: 80}
    prog = ["1", "5", "6", "4", "1", "5", "4", "4"]
    a = ("3:8 2:4 1:4  2:8 5-:8  3:4 5:4 6:4 5:4  4:12 r:4 "
         "3:8 2:4 1:4  2:8 7-:4 5-:4  6-:4 1:4 4:4 3:4  2:16")
    b = ("5:8 6:4 5:4  5:8 2:8  1:4 3:4 5:4 8:4  8:12 r:4 "
         "8:6 7:2 6:4 5:4  5:8 2:8  4:4 6:4 5:4 4:4  3:16")
    soft = {RIDE: "o.......o.......", SHAKER: "..o...o...o...o."}
    for section, mel in enumerate([None, a, b]):
        bars = 4 if section == 0 else 8
        s.arp(0, prog, bars, 55, [0, 2, 4, 5, 3, 4, 2, 4], 2, 60)
        s.pad(1, prog, bars, 55, 56 if section else 44)
        s.pad(5, prog, bars, 67, 38)
        s.bass(4, prog, bars, "R-------5-------", 36, 74)
        if section:
            s.drums(bars, soft, 60)
            s.melody(2 if section == 1 else 3, mel, 82)
        s.advance(bars)
    return s


TRACKS = {"menu": menu, "intro": intro, "tutorial": tutorial, "room": room, "matrix": matrix,
          "elevator": elevator, "second_part": second_part, "escape": escape, "credits": credits}


# --- rendering ----------------------------------------------------------------------------------

def run(*cmd):
    if cmd[0] == "sox":
        cmd = ("sox", "-R") + cmd[1:]  # SoX's dither is random unless asked to repeat itself
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def stats(path):
    out = subprocess.run(["sox", path, "-n", "stats"], check=True, capture_output=True, text=True).stderr
    vals = {}
    for line in out.splitlines():
        fields = re.split(r"\s{2,}", line.strip())
        if len(fields) >= 2:
            vals[fields[0]] = fields[1]  # "Overall" when there are channel columns beside it
    return vals


def seam(raw, loop):
    """How far the start of the kept loop is from what the synthesiser played after its end, in dB
    under the music's level over the first quarter second: playing the loop again then sounds as
    if it went on (-40 dB and lower is seamless)."""
    n = RATE // 4
    with wave.open(raw) as w:
        ch = w.getnchannels()
        w.setpos(loop)
        kept = array.array("h", w.readframes(n))
        w.setpos(2 * loop)
        after = array.array("h", w.readframes(n))
    signal = sum(v * v for v in kept) / len(kept)
    diff = sum((a - b) ** 2 for a, b in zip(kept, after)) / len(kept)
    return 10 * math.log10(max(diff, 1e-9) / max(signal, 1e-9))


def render(name, song):
    os.makedirs(MIDI_DIR, exist_ok=True)
    os.makedirs(OUT_DIR, exist_ok=True)
    # The shipped MIDI is one pass, for reading or editing; the rendered one plays it three times:
    # the second pass is kept and the third shows that the seam does not jump.
    song.midi(1, 0).save(os.path.join(MIDI_DIR, name + ".mid"))
    loop = song.loop_samples()
    with tempfile.TemporaryDirectory() as tmp:
        mid = os.path.join(tmp, "twice.mid")
        song.midi(3, 2).save(mid)
        raw, cut, out = (os.path.join(tmp, n) for n in ("raw.wav", "loop.wav", "level.wav"))
        run("fluidsynth", "-n", "-i", "-q", "-g", "0.5", "-r", str(RATE), "-R", "1", "-C", "0",
            "-F", raw, SOUND_FONT, mid)
        run("sox", raw, cut, "trim", "%ds" % loop, "%ds" % loop)
        rms = float(stats(cut)["RMS lev dB"])
        peak = float(stats(cut)["Pk lev dB"])
        gain = min(TARGET_RMS_DB - rms, -1.0 - peak)  # loud enough, never clipping
        run("sox", cut, "-b", "16", out, "gain", "%.2f" % gain)
        target = os.path.join(OUT_DIR, "music_%s.ogg" % name)
        run("oggenc", "-Q", "-q", QUALITY, "--serial", "1", "-o", target, out)
        st = stats(out)
        print("music_%s.ogg: %.1f s loop, RMS %s dB, peak %s dB, seam %.0f dB, %d kB" % (
            name, loop / RATE, st["RMS lev dB"], st["Pk lev dB"], seam(raw, loop), os.path.getsize(target) // 1024))


def main():
    for tool in ("fluidsynth", "sox", "oggenc"):
        if not shutil.which(tool):
            sys.exit("make-music: %s is missing (apt-get install fluidsynth sox vorbis-tools)" % tool)
    if not os.path.exists(SOUND_FONT):
        sys.exit("make-music: %s is missing (apt-get install fluid-soundfont-gm)" % SOUND_FONT)
    names = sys.argv[1:] or list(TRACKS)
    for name in names:
        if name not in TRACKS:
            sys.exit("make-music: no track %r (tracks: %s)" % (name, ", ".join(TRACKS)))
        song = TRACKS[name]()
        if song.loop_seconds() < 60:
            sys.exit("make-music: %s lasts %.1f s, less than a minute" % (name, song.loop_seconds()))
        render(name, song)


if __name__ == "__main__":
    main()
