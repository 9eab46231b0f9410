#!/usr/bin/env python3
"""Writes the game's scene files, templates and text assets under content/.

The scenes share a lot of structure (the hub, the camera, the scene controller, the fade, the
pause window), so they are generated from this one description instead of being kept by hand.
Run it after changing it: tools/make-content.py  (it rewrites the files it owns and no others).
"""
import importlib.machinery
import importlib.util
import json
import os
import sys

# The Tutorial level needs the player, the interpreter and the camera handlers of the game.
VIRTUAL_WORLD_READY = True

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")


def _content_style():
    """tools/format-content, so that what this writes is already in the content style."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "format-content")
    loader = importlib.machinery.SourceFileLoader("format_content", path)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("format_content", loader))
    loader.exec_module(module)
    return module


STYLE = _content_style()

# ---------------------------------------------------------------------------------------------
# small builders

def obj(name, components=None, children=None, **extra):
    o = {"name": name}
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def comp(type_, **fields):
    c = {"type": type_}
    c.update(fields)
    return c


def call(target, component, operation, argument=None):
    c = {"target": target, "component": component, "operation": operation}
    if argument is not None:
        c["argument"] = argument
    return c


def widget(type_, anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), anchor_max=None, **fields):
    w = comp(type_, anchorMin=list(anchor), anchorMax=list(anchor_max or anchor),
             anchoredPosition=list(pos), sizeDelta=list(size))
    w.update(fields)
    return w


def fill(type_, **fields):
    """A widget that fills its parent."""
    return widget(type_, anchor=(0, 0), anchor_max=(1, 1), size=(0, 0), **fields)


def text(name, content, anchor=(0.5, 0.5), pos=(0, 0), size=(600, 60), font=32, color="#f2f2f2",
         align="Center", valign="Middle", bold=False):
    return obj(name, [widget("Text", anchor, pos, size, text=content, fontSize=font, color=color,
                             horizontalAlign=align, verticalAlign=valign, bold=bold)])


BUTTON_NORMAL = "#1d3b2a"
BUTTON_SELECTED = "#3fae6a"


def button(name, label, on_click, anchor=(0.5, 0.5), pos=(0, 0), size=(360, 64), font=30,
           label_name="Label", extra=None):
    comps = [widget("Button", anchor, pos, size, normalColor=BUTTON_NORMAL, selectedColor=BUTTON_SELECTED,
                    onClick=on_click)]
    if extra:
        comps += extra
    return obj(name, comps, [obj(label_name, [fill("Text", text=label, fontSize=font, color="#f2f2f2",
                                                   horizontalAlign="Center", verticalAlign="Middle")])])


def slider(name, anchor=(0.5, 0.5), pos=(0, 0), size=(420, 36), on_change=None, value=1.0):
    return obj(name, [widget("Slider", anchor, pos, size, value=value, backgroundColor="#2a2a2a",
                             fillColor="#3fae6a", handleColor="#f2f2f2", handleSize=30,
                             onValueChanged=on_change or [])])


# ---------------------------------------------------------------------------------------------
# pieces every playing scene has

def hub():
    return obj("Game", template="Game")


def camera(size=5.0, pos=(0, 0)):
    o = obj("Main Camera", template="MainCamera")
    if tuple(pos) != (0, 0):
        o["position"] = [pos[0], pos[1], -10]
    if size != 5.0:
        o["components"] = [comp("Camera", orthographicSize=size)]
    return o


def fade_canvas(start_dark=True):
    """The full-screen fade (content/templates/FadeCanvas.json), dark at the start unless told."""
    o = obj("FadeCanvas", template="FadeCanvas")
    if not start_dark:
        o["children"] = [obj("Fade", [comp("Image", color=[0, 0, 0, 0]), comp("ScreenFadeHandler", startDark=False)])]
    return o


def pause_canvas():
    """The pause window, closed (content/templates/PauseWindow.json)."""
    return obj("PauseCanvas", template="PauseWindow")


PAUSE_LABELS = ["PauseCanvas/PausePanel/Title", "PauseCanvas/PausePanel/Resume/Label",
                "PauseCanvas/PausePanel/ToMenu/Label"]
SHARED_PAUSE = "texts/shared/pause.json"


def scene_controller(extra_components=None, language=None, **fields):
    """The scene controller (content/templates/SceneController.json): the scene flow, the pause
    handler and the language controller, whose labels are the pause window's unless told."""
    comps = []
    if fields:
        comps.append(comp("SceneManagementController", **fields))
    if language:
        lc = comp("LanguageController")
        if language[0] != PAUSE_LABELS:
            lc["Dialogues"] = language[0]
        lc["bilingualTexts"] = language[1]
        comps.append(lc)
    comps += extra_components or []
    return obj("SceneManagement", comps, template="SceneController")


def scene_title(name):
    return obj("TitleCanvas", [comp("Canvas", sortingOrder=5)], [
        text("SceneName", name, anchor=(0.5, 1), pos=(0, -50), size=(1200, 60), font=36, color="#8fe3b0"),
    ])


def write_json(relative, data):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        if relative.endswith(".json"):
            f.write(STYLE.dumps(data))
        else:  # Tiled's files keep Tiled's own layout
            json.dump(data, f, ensure_ascii=False, indent=1)
            f.write("\n")


def bilingual(relative, name, br, en):
    assert len(br) == len(en), relative
    write_json(relative, {"nameOfText": name, "BR_texts": br, "EN_texts": en})
    return relative


PAUSE_BR = ["Jogo pausado", "Voltar ao jogo", "Voltar ao menu"]
PAUSE_EN = ["Game paused", "Back to the game", "Back to the menu"]

# ---------------------------------------------------------------------------------------------
# scenes

def splash():
    return {"objects": [
        camera(),
        obj("LogoCanvas", [comp("Canvas")], [
            obj("Backdrop", [fill("Image", color="#050807")]),
            text("Logo", "ULVANE", pos=(0, 40), size=(900, 160), font=120, color="#8fe3b0", bold=True),
            text("Studio", "apresenta / presents", pos=(0, -70), size=(900, 60), font=34, color="#cfe8d8"),
        ]),
        # The logo's animation ends by handing over to the loader.
        obj("Splash", [comp("StartGameAfterLogo"), comp("Animator", controller="animations/splash_logo.json")]),
    ]}


def intro_game():
    return {"objects": [
        camera(),
        obj("LoaderCanvas", [comp("Canvas")], [
            obj("Backdrop", [fill("Image", color="#050807")]),
            obj("Progress", [widget("Slider", pos=(0, -40), size=(760, 28), value=0, interactable=False,
                                    backgroundColor="#1b2a22", fillColor="#3fae6a", handleColor=[0, 0, 0, 0],
                                    handleSize=0)]),
            text("Percent", "0%", pos=(0, 20), size=(400, 60), font=40),
        ]),
        obj("Loader", [comp("IntroGame", slider="LoaderCanvas/Progress", text="LoaderCanvas/Percent")]),
    ]}


MENU_BR = ["Novo jogo", "Continuar", "Créditos", "Configurações", "Sair",
           "Vovodevoru entra na Matrix para enfrentar a Ruzoduzi Vud.", "Ver os créditos",
           "Música", "Efeitos", "Idioma", "Escolha o idioma"]
MENU_EN = ["New game", "Continue", "Credits", "Settings", "Quit",
           "Vovodevoru enters the Matrix to face Ruzoduzi Vud.", "See the credits",
           "Music", "Effects", "Language", "Choose the language"]


def menu():
    base = "MenuCanvas/MainMenu"
    smc = "SceneManagement"
    S = "SceneManagementController"
    labels = [f"{base}/PanelMenuStart/NewGame/Label", f"{base}/PanelMenuStart/Continue/Label",
              f"{base}/PanelMenuStart/Credits/Label", f"{base}/PanelMenuStart/Settings/Label",
              f"{base}/PanelMenuStart/Quit/Label", f"{base}/PanelCredits/About",
              f"{base}/PanelCredits/SeeCredits/Label", f"{base}/PanelConfig/MusicLabel",
              f"{base}/PanelConfig/EffectsLabel", f"{base}/PanelConfig/Language/Label",
              f"{base}/LanguageConfig/Title"]
    texts = [bilingual("texts/menu/menu.json", "Menu", MENU_BR, MENU_EN)]
    back = lambda name, target: button(name, "←", [call(smc, S, "returnByButtonOnMenu")], anchor=(0, 1),
                                       pos=(70, -60), size=(90, 64), font=40)
    main_buttons = [("NewGame", "StartNewGame"), ("Continue", "LoadGame"), ("Credits", "startCredits"),
                    ("Settings", "startConfig"), ("Quit", "quitGame")]
    panel_start = obj("PanelMenuStart", [fill("Panel", color=[0, 0, 0, 0])], [
        button(n, MENU_BR[i], [call(smc, S, op)], pos=(0, 130 - 80 * i)) for i, (n, op) in enumerate(main_buttons)
    ])
    panel_credits = obj("PanelCredits", [fill("Panel", color=[0, 0, 0, 0.55])], [
        back("Back", smc),
        text("About", MENU_BR[5], pos=(0, 60), size=(900, 140), font=32),
        button("SeeCredits", MENU_BR[6], [call(smc, S, "StartCreditsScene")], pos=(0, -80)),
    ], active=False)
    panel_config = obj("PanelConfig", [fill("Panel", color=[0, 0, 0, 0.55]),
                                       comp("VolumeHandler", MusicSlider=f"{base}/PanelConfig/Music",
                                            EffectsSlider=f"{base}/PanelConfig/Effects")], [
        back("Back", smc),
        text("MusicLabel", MENU_BR[7], pos=(-330, 120), size=(240, 50), align="Right"),
        slider("Music", pos=(60, 120), on_change=[call(f"{base}/PanelConfig", "VolumeHandler", "updateMusicVolume")]),
        text("EffectsLabel", MENU_BR[8], pos=(-330, 40), size=(240, 50), align="Right"),
        slider("Effects", pos=(60, 40), on_change=[call(f"{base}/PanelConfig", "VolumeHandler", "updateEffectsVolume")]),
        button("Language", MENU_BR[9], [call(smc, S, "startLanguageConfig")], pos=(0, -80)),
    ], active=False)
    panel_language = obj("LanguageConfig", [
        fill("Panel", color=[0, 0, 0, 0.55]),
        comp("LanguageButtonHandler", BrazilianButton=f"{base}/LanguageConfig/Portuguese",
             EnglishButton=f"{base}/LanguageConfig/English")], [
        back("Back", smc),
        text("Title", MENU_BR[10], pos=(0, 150), size=(800, 60), font=40),
        button("Portuguese", "Português", [call(smc, "LanguageController", "changeLanguageToBR")], pos=(0, 50)),
        button("English", "English", [call(smc, "LanguageController", "changeLanguageToEN")], pos=(0, -30)),
        button("Settings", "⚙", [call(smc, S, "startConfig")], pos=(0, -130), size=(90, 64), font=40),
    ], active=False)
    return {"objects": [
        hub(),
        camera(),
        scene_controller(extra_components=[
            comp("MenuHandler", panelMenuStart=f"{base}/PanelMenuStart", panelCredits=f"{base}/PanelCredits",
                 PanelConfig=f"{base}/PanelConfig", LanguageConfig=f"{base}/LanguageConfig")],
            language=(labels, texts), languageButtonHandler=f"{base}/LanguageConfig"),
        obj("MenuCanvas", [comp("Canvas")], [
            obj("Backdrop", [fill("Image", color="#050807")]),
            obj("Monitor", [widget("Image", size=(980, 560), color="#123524"), comp("Material", floats={"_PosterizeGamma": 10}),
                            comp("MonitorMenuMaterialHandler")], [
                text("Scanline", "RUZODUZI VUD // ACESSO", pos=(0, 240), size=(900, 50), font=26, color="#3fae6a"),
            ]),
            obj("Logo", [widget("Image", size=(620, 220), color=[0, 0, 0, 0], raycastTarget=True),
                         comp("IntroMenuScript", menuPanel=base, monitorHandler="MenuCanvas/Monitor")], [
                text("Name", "VOVODEVORU", size=(620, 140), font=96, color="#8fe3b0", bold=True),
                text("Hint", "toque para começar", pos=(0, -90), size=(620, 40), font=24, color="#cfe8d8"),
            ]),
            obj("MainMenu", [fill("Panel", color=[0, 0, 0, 0])], [panel_start, panel_credits, panel_config,
                                                                  panel_language], active=False),
        ]),
        fade_canvas(start_dark=False),
        pause_canvas(),
    ]}


CREDITS_BR = ["Créditos", "Vovodevoru — um jogo da Ulvane", "Direção: Equipe Ulvane", "Programação: Equipe Ulvane",
              "Motor 2D próprio sobre SDL2 e Box2D", "Roteiro: Equipe Ulvane", "Arte: Equipe Ulvane",
              "Música e efeitos: Equipe Ulvane", "Vizav e Divu: aliados na Matrix", "Ruzoduzi Vud: a corporação",
              "Fonte: DejaVu Sans", "Obrigado por jogar!", "Feito no Brasil", "© Ulvane"]
CREDITS_EN = ["Credits", "Vovodevoru — a game by Ulvane", "Direction: the Ulvane team", "Programming: the Ulvane team",
              "Our own 2D engine over SDL2 and Box2D", "Story: the Ulvane team", "Art: the Ulvane team",
              "Music and effects: the Ulvane team", "Vizav and Divu: allies in the Matrix", "Ruzoduzi Vud: the corporation",
              "Font: DejaVu Sans", "Thank you for playing!", "Made in Brazil", "© Ulvane"]


def credits():
    labels = [f"CreditsCanvas/Roll/Line{i}" for i in range(14)]
    texts = [bilingual("texts/creditos/credits.json", "Créditos", CREDITS_BR, CREDITS_EN)]
    roll = [text(f"Line{i}", CREDITS_BR[i], pos=(0, 300 - 46 * i), size=(1000, 44), font=44 if i == 0 else 30,
                 bold=i == 0) for i in range(14)]
    return {"objects": [
        hub(),
        camera(),
        scene_controller(language=(labels, texts)),
        obj("CreditsCanvas", [comp("Canvas")], [
            obj("Backdrop", [fill("Image", color="#050807")]),
            obj("Roll", [fill("Panel", color=[0, 0, 0, 0])], roll),
            button("Back", "←", [call("SceneManagement", "SceneManagementController", "returnToMenuFromCredits")],
                   anchor=(0, 1), pos=(70, -60), size=(90, 64), font=40),
        ]),
        fade_canvas(),
        pause_canvas(),
    ]}


# Scenes whose play arrives later: the shell of every one, so that each scene-flow path runs.
# (scene name, file, index of the pause texts among the scene's text assets, extra labels)
PLAYING = [
    ("Intro Novo Jogo", "intro_novo_jogo.json", None),
    ("Quarto de Vovodevoru", "quarto.json", 18),
    ("Tutorial", "tutorial.json", 6),
    ("Matrix Fase 2 - Corredor Principal", "corredor_principal.json", 16),
    ("Matrix Fase 2 - Sala do Elevador", "sala_elevador.json", 4),
    ("Matrix Fase 2 - Sala P3", "sala_p3.json", 2),
    ("Matrix Fase 2.1 - Corredor Sala Servidor", "corredor_servidor.json", 3),
    ("Matrix Fase 2.1 - Sala de Máquinas", "sala_maquinas.json", 4),
    ("Matrix Fase 3", "fase3.json", 4),
    ("MatrixFase01-Parte1", "fase1_parte1.json", None),
]


# The rooms whose sign is one of the scene's UI texts (label 3, the asset after the pause texts).
SIGNS = {
    "Matrix Fase 2 - Sala do Elevador": ("Sala do Elevador", "Elevator Room"),
    "Matrix Fase 2.1 - Corredor Sala Servidor": ("Corredor da Sala do Servidor", "Server Room Corridor"),
}


def playing_scene(name, pause_asset):
    folder = os.path.splitext([p[1] for p in PLAYING if p[0] == name][0])[0]
    language = None
    if pause_asset is not None:
        # The slots before the pause texts belong to the scene's dialogues and info texts.
        assets = [""] * pause_asset + [SHARED_PAUSE]
        labels = list(PAUSE_LABELS)
        if name in SIGNS:
            br, en = SIGNS[name]
            assets.append(bilingual(f"texts/{folder}/sign.json", "Placa da sala", [br], [en]))
            labels.append("TitleCanvas/SceneName")
        language = (labels, assets)
    return {"objects": [
        hub(),
        camera(),
        scene_controller(language=language),
        scene_title(SIGNS[name][0] if name in SIGNS else name),
        fade_canvas(),
        pause_canvas(),
    ]}


def animations():
    write_json("animations/splash_logo.json", {
        "states": [{"name": "Logo", "length": 3, "loop": False,
                    "events": [{"time": 2.95, "component": "StartGameAfterLogo", "operation": "goToMenuScene"}]}],
    })
    # The virtual-world player: pictures/player.png holds rows of 64 x 96 frames, four a row:
    # idle (2), walk (4), run (4), stealth (4), hide (1).
    sheet = {"picture": "pictures/player.png", "frameSize": [64, 96]}
    states = [
        dict(sheet, name="Idle", frames=[0, 1], frameRate=2),
        dict(sheet, name="Walk", frames=[4, 5, 6, 7], frameRate=8),
        dict(sheet, name="Run", frames=[8, 9, 10, 11], frameRate=12),
        dict(sheet, name="Stealth", frames=[12, 13, 14, 15], frameRate=6),
        dict(sheet, name="Hide", frames=[16], frameRate=1),
    ]
    # The hack attack lasts as long as the player's attack (1.8 s); the hack area reaches out only
    # for the middle of the swing, so the attack touches nothing at its wind-up or its end.
    hack_area = lambda operation, time: {"time": time, "component": "HackController", "operation": operation}
    states.append(dict(sheet, name="HackAttack", frames=[12, 13, 14, 15], frameRate=4, length=1.8, loop=False,
                       events=[hack_area("openHackArea", 0.45), hack_area("closeHackArea", 1.35)]))
    flag = lambda p, v=True: [{"parameter": p, "value": v}]
    moving = {"Walk": "Walking", "Run": "Running", "Stealth": "Stealth", "Hide": "Hide"}
    transitions = [{"anyState": True, "to": "HackAttack", "conditions": [{"parameter": "HackAttack"}]},
                   {"from": "HackAttack", "to": "Idle"}]
    # Out of any state into the one its flag asks for; hiding first, then running, stealth, walking.
    for target in ("Hide", "Run", "Stealth", "Walk"):
        for source in ("Idle", "Walk", "Run", "Stealth", "Hide"):
            if source != target:
                transitions.append({"from": source, "to": target, "conditions": flag(moving[target])})
    for source, param in moving.items():
        transitions.append({"from": source, "to": "Idle", "conditions": flag(param, False)})
    write_json("animations/player.json", {
        "parameters": [{"name": n, "type": "bool"} for n in ("Walking", "Running", "Stealth", "Hide")] +
                      [{"name": n, "type": "trigger"} for n in ("HackAttack", "Attack", "Interacting", "Slide", "Death")],
        "defaultState": "Idle",
        "states": states,
        "transitions": transitions,
    })


# ---------------------------------------------------------------------------------------------
# the virtual world

FLOOR_TOP = -1.35          # the player's feet rest here
PLAYER_START = (-2.72, -0.55)


def tiled_map(relative, columns, rows, solid):
    """A Tiled JSON map with one "Solid" layer; `solid(col, row)` gives the tile id (0: empty)."""
    data = [solid(c, r) for r in range(rows) for c in range(columns)]
    write_json(relative, {
        "type": "map", "version": "1.10", "orientation": "orthogonal", "renderorder": "right-down",
        "width": columns, "height": rows, "tilewidth": 64, "tileheight": 64, "infinite": False,
        "tilesets": [{"firstgid": 1, "name": "level_tiles", "image": "level_tiles.png", "imagewidth": 256,
                      "imageheight": 64, "tilewidth": 64, "tileheight": 64, "tilecount": 4, "columns": 4,
                      "margin": 0, "spacing": 0}],
        "layers": [{"id": 1, "name": "Solid", "type": "tilelayer", "width": columns, "height": rows, "x": 0, "y": 0,
                    "opacity": 1, "visible": True, "data": data}],
    })
    return relative


PLAYER_SIZE = (0.8, 1.6)
# Layer 2 ("Ignore Raycast"): taps pick through it, and it meets guards only (physics.json).
HACK_AREA_LAYER = 2


def player_template():
    # The hack area is a body of its own, so its contacts stay its own: passages, doors and zones
    # are used by the player's body alone. Its trigger is shut until an attack opens it.
    write_json("templates/Player.json", obj("Player", [
        comp("Rigidbody2D", bodyType="Kinematic", gravityScale=0),
        comp("BoxCollider2D", size=list(PLAYER_SIZE)),
        comp("SpriteRenderer", picture="pictures/player.png", frameSize=[64, 96], pixelsPerUnit=60, sortingOrder=10),
        comp("Animator", controller="animations/player.json"),
        comp("PlayerController", walkSpeed=3.0, runningSpeed=6.0),
        comp("HackController"),
        comp("PlayerHealthController"),
        comp("ForeverRunController"),
    ], [
        obj("HackArea", [comp("Rigidbody2D", bodyType="Kinematic", gravityScale=0),
                         comp("BoxCollider2D", size=[1.2, 1.4], offset=[-0.6, 0], isTrigger=True, enabled=False),
                         comp("HackAttackController")], layer=HACK_AREA_LAYER),
    ], tag="Player", layer=9))


LAYERS = {0: "Default", 1: "TransparentFX", 2: "Ignore Raycast", 4: "Water", 5: "UI", 8: "Enemy", 9: "Player",
          10: "Ground", 11: "Bullet", 13: "DeadPlayer", 14: "Interactable", 15: "HiddenPlayer"}


def physics_layers():
    ignore = [["HiddenPlayer", "Enemy"], ["HiddenPlayer", "Bullet"], ["DeadPlayer", "Enemy"], ["DeadPlayer", "Bullet"],
              ["Bullet", "Bullet"]]
    # What lies on "Ignore Raycast" (the hack area, the camera's confiner shapes) meets guards and
    # nothing else.
    hack = LAYERS[HACK_AREA_LAYER]
    ignore += [[hack, LAYERS.get(n, n)] for n in range(32) if LAYERS.get(n) != "Enemy"]
    write_json("physics.json", {"gravity": [0, -9.81], "layers": {str(n): name for n, name in LAYERS.items()},
                                "ignore": ignore})


PASSAGE_WIDTH = 1.0


def passage(name, x, label):
    return obj(name, [
        comp("BoxCollider2D", size=[PASSAGE_WIDTH, 2.6], offset=[0, 1.3], isTrigger=True),
        comp("TransitionObject", isInAnotherScene=False),
        comp("SpriteRenderer", picture="pictures/passage.png", pixelsPerUnit=64, pivot=[0.5, 0], sortingOrder=2),
    # The sign is a clear shape with the arrow as its label; a label is drawn at under a third of
    # its shape's height, so the shape is tall enough for an arrow that reads from afar.
    ], [obj("Sign", [comp("SpriteRenderer", shape="Rectangle", size=[1.4, 1.6], color=[0, 0, 0, 0],
                          label=label, labelColor="#8fe3b0", sortingOrder=3)], position=[0, 2.9])],
        tag="Transition", position=[x, FLOOR_TOP])


def backdrop_layer(name, picture, ppu, z, y, count, width, order):
    return obj(name, None, [
        obj(f"{name} {i}", [comp("SpriteRenderer", picture=picture, pixelsPerUnit=ppu, pivot=[0, 0], sortingOrder=order)],
            position=[i * width - 20, y]) for i in range(count)
    ], position=[0, 0, z])


TUTORIAL_LEFT = -13.0
TUTORIAL_COLUMNS = 92      # one unit a tile: the map spans x -13 to 79
TUTORIAL_RIGHT = TUTORIAL_LEFT + TUTORIAL_COLUMNS
TUTORIAL_SEPARATOR = (43, 45)


def whole(x):
    """A number as the scene files write it: 33 rather than 33.0."""
    return int(x) if float(x).is_integer() else x


# Where each passage is, and where the player comes out of it: past the passage that leads back,
# so that neither the arrival nor a step to either side takes the player straight back.
TUTORIAL_PASSAGES = [("Passagem A", 27.5, "→", 36.5), ("Passagem B", 34.5, "←", 24.0)]
STEP = 0.5


def check_spawn_points_clear(passages):
    for name, _, _, spawn in passages:
        body = (spawn - PLAYER_SIZE[0] / 2 - STEP, spawn + PLAYER_SIZE[0] / 2 + STEP)
        for other, x, _, _ in passages:
            trigger = (x - PASSAGE_WIDTH / 2, x + PASSAGE_WIDTH / 2)
            assert body[1] < trigger[0] or body[0] > trigger[1], \
                f"the spawn point of {name} at x {spawn} lies within a step of the trigger of {other}"


def tutorial_map():
    # Two stretches of one level, with a wall between them at x 30 to 32.
    columns, rows = TUTORIAL_COLUMNS, 15
    sep0, sep1 = TUTORIAL_SEPARATOR
    def solid(c, r):
        if r >= 10:
            return 1 if r == 10 else 2
        if c in (0, columns - 1) or sep0 <= c < sep1:
            return 3
        return 0
    return tiled_map("tilemaps/tutorial.tmj", columns, rows, solid)


# Taps this close to an end wall leave the walk target where it was, so that the player, whose
# picture is a little over a unit wide, always stops in front of the wall and never inside it.
END_WALL_REACH = 0.6


def end_walls():
    """An "OutOfArea" zone over each end wall and the strip in front of it, floor to ceiling."""
    top, rows = FLOOR_TOP + 10, 15
    def zone(name, x0, x1):
        return obj(name, [comp("BoxCollider2D", size=[round(x1 - x0, 3), rows],
                               offset=[round((x0 + x1) / 2, 3), round(top - rows / 2, 3)], isTrigger=True)], tag="OutOfArea")
    return [zone("OutOfArea Left", TUTORIAL_LEFT, TUTORIAL_LEFT + 1 + END_WALL_REACH),
            zone("OutOfArea Right", TUTORIAL_RIGHT - 1 - END_WALL_REACH, TUTORIAL_RIGHT)]


def tutorial_level():
    # The stretches are joined by passages; the stealth stretch lies in the second.
    tmj = "tilemaps/tutorial.tmj"
    left = TUTORIAL_LEFT
    check_spawn_points_clear(TUTORIAL_PASSAGES)
    top = FLOOR_TOP + 10            # the map's top-left corner: row 10 is the floor's top row
    stretch2 = left + TUTORIAL_SEPARATOR[1]   # the second stretch starts behind the middle wall
    S = "SceneManagementController"
    return {"objects": [
        hub(),
        camera(size=5.0, pos=PLAYER_START),
        obj("CameraTarget", [comp("FollowCameraHandler", defaultSpeed=8.0, temporarySpeed=20.0)],
            position=[PLAYER_START[0], PLAYER_START[1]]),
        # The camera starts fenced by the whole level; the scene flow swaps shapes from there.
        obj("CM vcam1", [comp("FollowCamera", follow="CameraTarget", damping=[0.4, 0.6], orthographicSize=5.0,
                               frequencyGain=1.0, boundingShapeName="Confiners/Confiner"), comp("ShakeCamera")],
            position=[PLAYER_START[0], PLAYER_START[1]]),
        obj("Input", [comp("InputController", timeToVerifyHoldingClick=0.4)]),
        scene_controller(
            extra_components=[
                comp("ConfinerController", List_Of_Confiners=["Confiners/Confiner", "Confiners/Confiner 1"]),
                comp("ParallaxController", backgrounds=["Background/Far", "Background/Mid", "Background/Near"],
                     smoothing=1.0),
            ],
            language=(PAUSE_LABELS, [""] * 6 + [bilingual("texts/tutorial/pause.json", "Janela de pausa", PAUSE_BR,
                                                          PAUSE_EN)]),
            Transitions=[f"Level/{name}" for name, _, _, _ in TUTORIAL_PASSAGES],
            PlacesToRespawn=[[spawn, PLAYER_START[1]] for _, _, _, spawn in TUTORIAL_PASSAGES]),
        obj("Confiners", None, [
            # [0] the whole level (in-scene moves here keep it), [1] the second stretch only; both
            # reach the map's end, so that its end wall is on screen there.
            obj("Confiner", [comp("BoxCollider2D", size=[TUTORIAL_COLUMNS, 13],
                                  offset=[whole((left + TUTORIAL_RIGHT) / 2), 3.15], isTrigger=True)], layer=2),
            obj("Confiner 1", [comp("BoxCollider2D", size=[whole(TUTORIAL_RIGHT - stretch2), 13],
                                    offset=[whole((stretch2 + TUTORIAL_RIGHT) / 2), 3.15], isTrigger=True)], layer=2),
        ]),
        obj("Background", None, [
            backdrop_layer("Far", "pictures/backdrop_far.png", 20, 6, -3.5, 3, 51.2, -30),
            backdrop_layer("Mid", "pictures/backdrop_mid.png", 90, 2.5, FLOOR_TOP, 10, 1024 / 90, -20),
            backdrop_layer("Near", "pictures/cables_near.png", 50, -1.0, 5.2, 6, 20.48, 30),
        ]),
        obj("Level", None, [
            obj("Walls", [comp("Tilemap", map=tmj, sortingOrder=0), comp("TilemapCollider")], tag="Ground", layer=10,
                position=[left, top]),
            # After the walls: where both lie under a tap, the zone is what the tap picks.
            *end_walls(),
            *[passage(name, x, label) for name, x, label, _ in TUTORIAL_PASSAGES],
            obj("StealthSector", [
                comp("BoxCollider2D", size=[14, 3], offset=[0, 1.5], isTrigger=True),
                comp("SpriteRenderer", shape="Rectangle", size=[14, 3], pivot=[0.5, 0], color=[0.05, 0.12, 0.3, 0.35],
                     label="furtividade", labelColor="#8fb8e3", sortingOrder=1),
                comp("TriggerEvents", tagFilter="Player",
                     onEnter=[call("Player", "PlayerController", "setStealthSector", True)],
                     onExit=[call("Player", "PlayerController", "setStealthSector", False)]),
            ], position=[55, FLOOR_TOP]),
        ]),
        obj("Player", template="Player", position=[PLAYER_START[0], PLAYER_START[1]]),
        obj("HudCanvas", [comp("Canvas", sortingOrder=10)], [
            text("Life", "Life: 3", anchor=(0, 1), pos=(150, -40), size=(260, 50), font=30, color="#8fe3b0",
                 align="Left"),
            text("SceneName", "Tutorial", anchor=(1, 1), pos=(-160, -40), size=(300, 50), font=26, color="#4f8a68",
                 align="Right"),
        ]),
        fade_canvas(),
        pause_canvas(),
    ]}


def templates():
    write_json("templates/Game.json", obj("Game", [
        comp("Game", gameLanguage="BrazilianPortuguese", MusicVolume=1.0, EffectsVolume=1.0, refresh=0.5),
        comp("ScenarioData"),
    ]))


def main():
    templates()
    animations()
    tutorial_map()
    physics_layers()
    if VIRTUAL_WORLD_READY:
        player_template()
    catalogue = [("Splash", "splash.json", splash()), ("Intro Game", "intro_game.json", intro_game()),
                 ("Menu", "menu.json", menu())]
    for name, file, pause_asset in PLAYING:
        data = tutorial_level() if name == "Tutorial" and VIRTUAL_WORLD_READY else playing_scene(name, pause_asset)
        catalogue.append((name, file, data))
    catalogue.append(("Creditos", "creditos.json", credits()))
    for name, file, data in catalogue:
        write_json(f"scenes/{file}", data)
    existing = {}
    cat_path = os.path.join(ROOT, "scenes", "catalogue.json")
    if os.path.exists(cat_path):
        with open(cat_path, encoding="utf-8") as f:
            existing = json.load(f)
    ours = [{"name": n, "file": f} for n, f, _ in catalogue]
    names = {s["name"] for s in ours}
    # Keep scenes that other tools add (the showcase), after the game's own.
    others = [s for s in existing.get("scenes", []) if s["name"] not in names]
    write_json("scenes/catalogue.json", {"scenes": ours + others})
    return 0


if __name__ == "__main__":
    sys.exit(main())
