#!/usr/bin/python3
"""Makes the game's sound effects with SoX (and espeak-ng for Vizav's voice) and encodes them as
mono Ogg Vorbis under content/sounds/. A clip's name is its file's stem, the name the content
uses ("door", "step_walk", "Dask Game - Fase 1 - Iords Voz", ...).

Each effect is a few layers, each one SoX synthesising a tone, a sweep or noise through its own
effects; the layers are mixed, shaped once more, brought to a common peak and encoded. SoX runs
with -R, which repeats its noise and dither, so the same packages give the same files.

Needs Debian's sox, vorbis-tools and espeak-ng.
Usage: tools/make-sounds.py [NAME ...]      (default: every effect)
"""
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "content", "sounds")
RATE = 22050


def synth(seconds, *args):
    """One SoX layer from nothing: `synth` arguments, then (after "|") effects."""
    args = list(args)
    if "|" in args:
        i = args.index("|")
        gen, fx = args[:i], args[i + 1:]
    else:
        gen, fx = args, []
    return ["synth", "%g" % seconds] + gen + fx


def pad(before, layer):
    """The layer started `before` seconds later."""
    return layer + ["pad", "%g" % before]


# name -> (folder under sounds/, layers, effects on the mix, peak in dB)
EFFECTS = {
    # Footsteps in the virtual world: a soft thump on a metal-glass floor with a faint digital tick.
    "step_walk": ("player", [
        synth(0.11, "brownnoise", "|", "lowpass", "700", "fade", "q", "0.003", "0.11", "0.09"),
        synth(0.08, "sine", "110:60", "|", "fade", "q", "0.002", "0.08", "0.07"),
        synth(0.02, "sine", "2600", "|", "fade", "q", "0.001", "0.02", "0.019", "gain", "-14"),
    ], [], -6),
    "step_run": ("player", [
        synth(0.09, "brownnoise", "|", "lowpass", "1100", "fade", "q", "0.002", "0.09", "0.08"),
        synth(0.07, "sine", "140:65", "|", "fade", "q", "0.001", "0.07", "0.06"),
        synth(0.02, "sine", "3100", "|", "fade", "q", "0.001", "0.02", "0.019", "gain", "-10"),
    ], ["overdrive", "4"], -4),
    # Shoes on the room's wooden floor.
    "step_room": ("room", [
        synth(0.12, "pinknoise", "|", "lowpass", "1600", "highpass", "120", "fade", "q", "0.004", "0.12", "0.1"),
        synth(0.09, "sine", "95:70", "|", "fade", "q", "0.003", "0.09", "0.08", "gain", "-4"),
    ], [], -8),
    # A pneumatic sliding door: air through a gap, a motor, a soft stop.
    "door": ("doors", [
        synth(0.7, "pinknoise", "|", "sinc", "300-2600", "fade", "t", "0.08", "0.7", "0.4"),
        synth(0.6, "sawtooth", "160:95", "|", "lowpass", "500", "fade", "t", "0.05", "0.6", "0.3", "gain", "-8"),
        pad(0.55, synth(0.12, "sine", "70:45", "|", "fade", "q", "0.002", "0.12", "0.1", "gain", "-2")),
    ], ["reverb", "20", "50", "40"], -3),
    # A locked door refuses: two low buzzes.
    "locked_door": ("doors", [
        synth(0.22, "square", "110", "square", "mix", "117", "|", "lowpass", "1800", "fade", "q", "0.01", "0.22", "0.02"),
        pad(0.3, synth(0.3, "square", "98", "square", "mix", "104", "|", "lowpass", "1800", "fade", "q", "0.01", "0.3", "0.05")),
    ], ["overdrive", "6"], -5),
    # The elevator: the car's motor running up, then the bell at the floor.
    "elevator": ("doors", [
        synth(1.7, "sawtooth", "55", "|", "lowpass", "300", "tremolo", "6", "40", "fade", "t", "0.3", "1.7", "0.4"),
        synth(1.7, "brownnoise", "|", "lowpass", "400", "fade", "t", "0.3", "1.7", "0.4", "gain", "-10"),
        pad(1.5, synth(1.2, "sine", "1320", "sine", "mix", "1980", "|", "fade", "p", "0.005", "1.2", "1.1", "gain", "-6")),
        pad(1.72, synth(1.2, "sine", "1046", "sine", "mix", "1569", "|", "fade", "p", "0.005", "1.2", "1.1", "gain", "-6")),
    ], ["reverb", "30"], -3),
    # A terminal answers: three quick rising beeps.
    "terminal": ("machines", [
        synth(0.07, "square", "880", "|", "lowpass", "3500", "fade", "q", "0.003", "0.07", "0.02"),
        pad(0.09, synth(0.07, "square", "1175", "|", "lowpass", "3500", "fade", "q", "0.003", "0.07", "0.02")),
        pad(0.18, synth(0.14, "square", "1568", "|", "lowpass", "3500", "fade", "q", "0.003", "0.14", "0.08")),
    ], ["reverb", "15"], -8),
    # The player's hack: a glitching zap that climbs.
    "hack": ("player", [
        synth(0.45, "square", "220/1900", "|", "tremolo", "37", "90", "lowpass", "4000", "fade", "q", "0.005", "0.45", "0.15"),
        synth(0.45, "sawtooth", "440/3800", "|", "tremolo", "23", "80", "lowpass", "5000", "fade", "q", "0.005", "0.45", "0.2", "gain", "-8"),
        synth(0.12, "whitenoise", "|", "highpass", "2500", "fade", "q", "0.001", "0.12", "0.1", "gain", "-12"),
    ], ["echo", "0.8", "0.7", "60", "0.3"], -4),
    "jump": ("player", [
        synth(0.2, "sine", "280/760", "|", "fade", "q", "0.005", "0.2", "0.1"),
        synth(0.2, "triangle", "560/1520", "|", "fade", "q", "0.005", "0.2", "0.12", "gain", "-10"),
    ], [], -7),
    # Taking a hit: a dull blow and a short electric crackle.
    "hit": ("player", [
        synth(0.25, "sine", "150:55", "|", "fade", "q", "0.002", "0.25", "0.2"),
        synth(0.2, "whitenoise", "|", "lowpass", "2500", "tremolo", "60", "100", "fade", "q", "0.001", "0.2", "0.17", "gain", "-6"),
    ], ["overdrive", "10"], -3),
    # Guards.
    "guard_idle": ("guards", [  # a loop (see LOOPS): every tone fits whole periods in 2 s
        synth(2, "sawtooth", "70", "|", "lowpass", "240", "gain", "-4"),
        synth(2, "sine", "140", "|", "tremolo", "3", "60", "gain", "-10"),
        synth(2, "sine", "1050", "|", "tremolo", "0.5", "100", "gain", "-30"),
    ], [], -20),  # a dense low hum: every guard of a level plays it at once, under the music
    "warning": ("guards", [
        synth(0.13, "square", "700", "|", "lowpass", "3000", "fade", "q", "0.004", "0.13", "0.02"),
        pad(0.15, synth(0.3, "square", "1050", "|", "lowpass", "3000", "fade", "q", "0.004", "0.3", "0.12")),
    ], ["reverb", "25"], -4),
    "shot": ("guards", [
        synth(0.26, "sawtooth", "2200/180", "|", "lowpass", "6000", "fade", "q", "0.001", "0.26", "0.18"),
        synth(0.05, "whitenoise", "|", "fade", "q", "0.001", "0.05", "0.045", "gain", "-6"),
    ], ["highpass", "30", "echo", "0.8", "0.6", "45", "0.35"], -3),  # the falling saw leaves an offset to take out
    "explosion": ("guards", [
        synth(2.0, "brownnoise", "|", "lowpass", "900", "fade", "q", "0.005", "2.0", "1.8"),
        synth(1.2, "sine", "75/28", "|", "fade", "q", "0.005", "1.2", "1.0"),
        synth(0.4, "whitenoise", "|", "lowpass", "4000", "fade", "q", "0.001", "0.4", "0.38", "gain", "-6"),
    ], ["overdrive", "14", "reverb", "60", "gain", "-2"], -5),  # loud, yet with room left above the music
    "boss_hit": ("guards", [
        synth(0.4, "sine", "120:45", "|", "fade", "q", "0.002", "0.4", "0.35"),
        synth(0.9, "sine", "523", "sine", "mix", "739", "|", "fade", "p", "0.002", "0.9", "0.85", "gain", "-10"),
        synth(0.2, "whitenoise", "|", "lowpass", "3000", "fade", "q", "0.001", "0.2", "0.19", "gain", "-5"),
    ], ["overdrive", "8", "reverb", "30"], -2),
    # The room.
    "alarm": ("room", [  # a siren loop: up and down in 2 s, starting and ending on the same pitch
        synth(1, "square", "620:920", "|", "lowpass", "2200") ,
    ], ["repeat-down"], -12),  # a square wave is as loud as its peak: kept well under the room's music
    "chip": ("room", [
        synth(0.09, "sine", "1046", "|", "fade", "q", "0.003", "0.09", "0.05"),
        pad(0.1, synth(0.09, "sine", "1318", "|", "fade", "q", "0.003", "0.09", "0.05")),
        pad(0.2, synth(0.09, "sine", "1568", "|", "fade", "q", "0.003", "0.09", "0.05")),
        pad(0.3, synth(0.7, "sine", "2093", "sine", "mix", "3136", "|", "tremolo", "12", "40", "fade", "q", "0.003", "0.7", "0.6")),
    ], ["reverb", "40"], -6),
    "power_on": ("room", [
        synth(1.6, "sawtooth", "35/220", "|", "lowpass", "1200", "fade", "t", "0.2", "1.6", "0.3"),
        synth(1.6, "sine", "70/440", "|", "fade", "t", "0.2", "1.6", "0.3", "gain", "-6"),
        pad(1.2, synth(0.5, "sine", "1760", "|", "fade", "q", "0.005", "0.5", "0.4", "gain", "-12")),
    ], ["reverb", "20"], -4),
    "soldering": ("room", [
        synth(2.4, "whitenoise", "|", "highpass", "2800", "tremolo", "17", "85", "fade", "t", "0.15", "2.4", "0.4"),
        synth(2.4, "pinknoise", "|", "bandpass", "5000", "1000h", "tremolo", "5.3", "70", "fade", "t", "0.15", "2.4", "0.4", "gain", "-4"),
        synth(2.4, "sine", "120", "|", "fade", "t", "0.1", "2.4", "0.4", "gain", "-22"),
    ], [], -9),
    "teleport": ("room", [
        synth(1.8, "sine", "180/2400", "|", "tremolo", "14", "70", "fade", "t", "0.1", "1.8", "0.6"),
        synth(1.8, "triangle", "360/4800", "|", "tremolo", "9", "60", "fade", "t", "0.1", "1.8", "0.7", "gain", "-10"),
        synth(1.8, "pinknoise", "|", "highpass", "3000", "fade", "t", "0.6", "1.8", "0.8", "gain", "-16"),
    ], ["chorus", "0.7", "0.9", "55", "0.4", "0.25", "2", "-s", "reverb", "50"], -4),
    # The user interface.
    "click": ("ui", [
        synth(0.035, "sine", "1900", "|", "fade", "q", "0.001", "0.035", "0.03"),
        synth(0.01, "whitenoise", "|", "highpass", "3000", "fade", "q", "0.0005", "0.01", "0.009", "gain", "-12"),
    ], [], -8),
    "click_back": ("ui", [
        synth(0.05, "sine", "1100:800", "|", "fade", "q", "0.001", "0.05", "0.045"),
        synth(0.01, "whitenoise", "|", "highpass", "3000", "fade", "q", "0.0005", "0.01", "0.009", "gain", "-12"),
    ], [], -8),
    "click_slider": ("ui", [
        synth(0.02, "sine", "2600", "|", "fade", "q", "0.001", "0.02", "0.018"),
    ], [], -14),
    # The header tests read this one: 1 s, 22050 Hz, mono.
    "hum": ("", [synth(1, "sine", "110", "|", "fade", "t", "0.05", "1", "0.3")], [], -10),
}

# Loops are made twice as long and their second half kept, so that the filters have settled and
# the end runs into the start as it runs into itself.
LOOPS = {"guard_idle": 2.0}

# Vizav speaks through the hologram: syllables of no language, so that the box's text carries the
# meaning in both languages, bent into a synthetic voice.
VIZAV = "Dask Game - Fase 1 - Iords Voz"
VIZAV_TEXT = ("Vizav ora, dumi talé Vovodevoru. Kesa ru nimba tol, vaduri; ozena kalu. "
              "Tamo seri ka, dovi zuna reló? Ima, ima, Ruzoduzi kan veto. Siru, palem doravi.")


def run(*cmd):
    if cmd[0] == "sox" and "-R" not in cmd:
        cmd = ("sox", "-R") + cmd[1:]  # SoX's dither is random unless asked to repeat itself
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if p.returncode:
        sys.exit("make-sounds: %s failed: %s" % (" ".join(cmd[:3]), p.stderr.strip()))
    return p.stderr


def encode(wav, folder, name):
    target_dir = os.path.join(OUT, folder)
    os.makedirs(target_dir, exist_ok=True)
    target = os.path.join(target_dir, name + ".ogg")
    run("oggenc", "-Q", "-q", "2", "--serial", "1", "-o", target, wav)
    length = run("sox", target, "-n", "stat")
    seconds = [l for l in length.splitlines() if l.startswith("Length")][0].split()[-1]
    print("%s.ogg: %s s, %d bytes" % (os.path.join(folder, name), seconds, os.path.getsize(target)))


def make(name, tmp):
    folder, layers, post, peak = EFFECTS[name]
    if name in LOOPS:
        layers = [layer[:1] + ["%g" % (2 * LOOPS[name])] + layer[2:] for layer in layers]
        post = post + ["trim", "%g" % LOOPS[name], "%g" % LOOPS[name]]
    parts = []
    for i, layer in enumerate(layers):
        path = os.path.join(tmp, "%s-%d.wav" % (name, i))
        run("sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16", path, *layer)
        parts.append(path)
    mixed = os.path.join(tmp, name + "-mix.wav")
    if len(parts) > 1:
        run("sox", "-m", *parts, mixed)
    else:
        shutil.copy(parts[0], mixed)
    if post == ["repeat-down"]:
        # The siren: the rising half, then the same half reversed, so the loop ends where it began.
        down = os.path.join(tmp, name + "-down.wav")
        run("sox", mixed, down, "reverse")
        both = os.path.join(tmp, name + "-both.wav")
        run("sox", mixed, down, both)
        mixed, post = both, []
    if any(fx in post for fx in ("reverb", "echo")):
        post = ["pad", "0", "0.5"] + post  # room for the tail to ring out
    out = os.path.join(tmp, name + ".wav")
    run("sox", mixed, "-b", "16", out, *post, "rate", str(RATE), "norm", str(peak))
    encode(out, folder, name)


def make_vizav(tmp):
    raw = os.path.join(tmp, "vizav-raw.wav")
    run("espeak-ng", "-v", "pt-br", "-s", "150", "-p", "62", "-w", raw, VIZAV_TEXT)
    out = os.path.join(tmp, "vizav.wav")
    run("sox", raw, "-c", "1", "-b", "16", out, "highpass", "180", "pitch", "-180",
        "chorus", "0.6", "0.9", "40", "0.5", "0.25", "2", "-t", "flanger", "2", "2", "0", "60", "0.8",
        "echo", "0.8", "0.6", "70", "0.25", "tremolo", "31", "18", "rate", str(RATE), "norm", "-4")
    encode(out, "room", VIZAV)


def main():
    for tool in ("sox", "oggenc", "espeak-ng"):
        if not shutil.which(tool):
            sys.exit("make-sounds: %s is missing (apt-get install sox vorbis-tools espeak-ng)" % tool)
    names = sys.argv[1:] or list(EFFECTS) + [VIZAV]
    with tempfile.TemporaryDirectory() as tmp:
        for name in names:
            if name == VIZAV:
                make_vizav(tmp)
            elif name in EFFECTS:
                make(name, tmp)
            else:
                sys.exit("make-sounds: no effect %r" % name)


if __name__ == "__main__":
    main()
