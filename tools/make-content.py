#!/usr/bin/env python3
"""Writes the content that is derived rather than authored: the animations' state machines and
the physics layers' collision matrix.

Scenes, templates, texts and tile maps are kept by hand (and in Tiled); this writes only the files
below. Run it after changing it: tools/make-content.py
"""
import importlib.machinery
import importlib.util
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")


def _content_style():
    """tools/format-content, so that what this writes is already in the content style."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "format-content")
    loader = importlib.machinery.SourceFileLoader("format_content", path)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("format_content", loader))
    loader.exec_module(module)
    return module


STYLE = _content_style()


def write_json(relative, data):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(STYLE.dumps(data))


# ---------------------------------------------------------------------------------------------

def animations():
    write_json("animations/splash_logo.json", {
        "states": [{"name": "Logo", "length": 3, "loop": False,
                    "events": [{"time": 2.95, "component": "StartGameAfterLogo", "operation": "goToMenuScene"}]}],
    })
    # The virtual-world player: pictures/player.png holds rows of 64 x 96 frames, four a row:
    # idle (2), walk (4), run (4), stealth (4), hide (1), hack (4), death (4), interact (2).
    sheet = {"picture": "pictures/player.png", "frameSize": [64, 96]}
    # A step sounds as a foot comes down: the second and fourth frames of a walk or a run. Sneaking
    # is silent.
    step = lambda operation, *times: [{"time": t, "component": "SoundManager", "operation": operation} for t in times]
    states = [
        dict(sheet, name="Idle", frames=[0, 1], frameRate=2),
        dict(sheet, name="Walk", frames=[4, 5, 6, 7], frameRate=8, events=step("playWalkingSound", 0.125, 0.375)),
        dict(sheet, name="Run", frames=[8, 9, 10, 11], frameRate=12, events=step("playRunningSound", 0.083, 0.25)),
        dict(sheet, name="Stealth", frames=[12, 13, 14, 15], frameRate=6),
        dict(sheet, name="Hide", frames=[16], frameRate=1),
    ]
    # The hack attack lasts as long as the player's attack (1.8 s); the hack area reaches out only
    # for the middle of the swing, so the attack touches nothing at its wind-up or its end.
    hack_area = lambda operation, time: {"time": time, "component": "HackController", "operation": operation}
    # The arm reaches out, holds out while the area is open, and comes back.
    states.append(dict(sheet, name="HackAttack", frames=[20, 21, 22, 22, 22, 22, 23], frameRate=4, length=1.8, loop=False,
                       events=[hack_area("openHackArea", 0.45), hack_area("closeHackArea", 1.35),
                               {"time": 0.45, "component": "SoundManager", "operation": "playHackSound"}]))
    # The player falls and lies there for the five seconds before it comes back, standing.
    states.append(dict(sheet, name="Death", frames=[24, 25, 26, 27], frameRate=6, length=5, loop=False))
    flag = lambda p, v=True: [{"parameter": p, "value": v}]
    moving = {"Walk": "Walking", "Run": "Running", "Stealth": "Stealth", "Hide": "Hide"}
    transitions = [{"anyState": True, "to": "Death", "conditions": [{"parameter": "Death"}]},
                   {"from": "Death", "to": "Idle"},
                   {"anyState": True, "to": "HackAttack", "conditions": [{"parameter": "HackAttack"}]},
                   {"from": "HackAttack", "to": "Idle"}]
    # Out of any state into the one its flag asks for; hiding first, then running, stealth, walking.
    for target in ("Hide", "Run", "Stealth", "Walk"):
        for source in ("Idle", "Walk", "Run", "Stealth", "Hide"):
            if source != target:
                transitions.append({"from": source, "to": target, "conditions": flag(moving[target])})
    for source, param in moving.items():
        transitions.append({"from": source, "to": "Idle", "conditions": flag(param, False)})
    runner_states(sheet, states, transitions)
    write_json("animations/player.json", {
        "parameters": [{"name": n, "type": "bool"} for n in ("Walking", "Running", "Stealth", "Hide")] +
                      [{"name": n, "type": "trigger"} for n in ("HackAttack", "Attack", "Interacting", "Slide", "Death")] +
                      [{"name": "ForeverRun", "type": "bool"}, {"name": "Ground", "type": "bool"},
                       {"name": "jumpVelocity", "type": "float"}],
        "defaultState": "Idle",
        "states": states,
        "transitions": transitions,
    })


def runner_states(sheet, states, transitions):
    """The finale's runner: up and down in the air, and the slide, whose body is half as tall for
    the 0.55 s the runner slides (the collider shrinks at its start and stands again at its end)."""
    runner = {"parameter": "ForeverRun", "value": True}
    airborne = {"parameter": "Ground", "value": False}
    landed = {"parameter": "Ground", "value": True}
    collider = lambda time, operation, value: {"time": time, "component": "BoxCollider2D", "operation": operation,
                                               "argument": value}
    states.append(dict(sheet, name="Jump", frames=[9], frameRate=1))
    states.append(dict(sheet, name="Fall", frames=[11], frameRate=1))
    states.append(dict(sheet, name="Slide", frames=[13], frameRate=1, length=0.55, loop=False, events=[
        collider(0, "setSize", [0.8, 0.8]), collider(0, "setOffset", [0, -0.4]),
        collider(0.54, "setOffset", [0, 0]), collider(0.54, "setSize", [0.8, 1.6])]))
    # Right after the hack attack's, below a death's.
    at = next(i for i, t in enumerate(transitions) if t.get("anyState") and t["to"] == "HackAttack") + 1
    transitions.insert(at, {"anyState": True, "to": "Slide", "conditions": [runner, {"parameter": "Slide"}]})
    for source in ("Idle", "Run", "Walk"):
        transitions.insert(at + 1, {"from": source, "to": "Jump", "conditions": [
            runner, airborne, {"parameter": "jumpVelocity", "op": ">", "value": 0}]})
        transitions.insert(at + 1, {"from": source, "to": "Fall", "conditions": [
            runner, airborne, {"parameter": "jumpVelocity", "op": "<=", "value": 0}]})
    transitions.append({"from": "Jump", "to": "Fall", "conditions": [{"parameter": "jumpVelocity", "op": "<=",
                                                                     "value": 0}]})
    for source in ("Jump", "Fall"):
        transitions.append({"from": source, "to": "Run", "conditions": [landed]})
    transitions.append({"from": "Slide", "to": "Run"})


# Layer 2 ("Ignore Raycast"): taps pick through it, and it meets guards only. The player's hack
# area (content/templates/Player.json), the confiner shapes and the areas of the equipment that a
# hacked guard blows up lie on it.
HACK_AREA_LAYER = 2

LAYERS = {0: "Default", 1: "TransparentFX", 2: "Ignore Raycast", 4: "Water", 5: "UI", 8: "Enemy", 9: "Player",
          10: "Ground", 11: "Bullet", 13: "DeadPlayer", 14: "Interactable", 15: "HiddenPlayer"}


def physics_layers():
    # Guards' shots fly through guards, so that one guard never shoots another down.
    ignore = [["HiddenPlayer", "Enemy"], ["HiddenPlayer", "Bullet"], ["DeadPlayer", "Enemy"], ["DeadPlayer", "Bullet"],
              ["Bullet", "Bullet"], ["Bullet", "Enemy"]]
    # What lies on "Ignore Raycast" (the hack area, the camera's confiner shapes) meets guards and
    # nothing else.
    hack = LAYERS[HACK_AREA_LAYER]
    ignore += [[hack, LAYERS.get(n, n)] for n in range(32) if LAYERS.get(n) != "Enemy"]
    write_json("physics.json", {"gravity": [0, -9.81], "layers": {str(n): name for n, name in LAYERS.items()},
                                "ignore": ignore})


def main():
    animations()
    physics_layers()
    return 0


if __name__ == "__main__":
    sys.exit(main())
