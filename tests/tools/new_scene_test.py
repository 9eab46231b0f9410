"""tools/new-scene: a new scene with the shared frame, added to the catalogue, that the game opens
without a complaint; a taken name or file, or a bad file name, writes nothing."""
import importlib.machinery
import importlib.util
import os
import shutil
import subprocess
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")


def load(name, file):
    loader = importlib.machinery.SourceFileLoader(name, os.path.join(TOOLS, file))
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(name, loader))
    loader.exec_module(module)
    return module


new_scene = load("new_scene", "new-scene")
style = load("format_content", "format-content")


class NewScene(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.content = os.path.join(self.dir, "content")
        shutil.copytree(new_scene.CONTENT, self.content)
        self.catalogue = os.path.join(self.content, "scenes", "catalogue.json")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def read(self, path):
        with open(path, encoding="utf-8") as f:
            return f.read()

    def test_writes_the_frame_adds_the_scene_and_the_game_opens_it(self):
        self.assertEqual(new_scene.main(["Sala Nova Ç", "sala_nova.json"], content=self.content), 0)
        scene = self.read(os.path.join(self.content, "scenes", "sala_nova.json"))
        self.assertEqual(style.format_text(scene), scene)
        # The name is the catalogue's: no caption shows it to the player.
        self.assertNotIn("Sala Nova Ç", scene)
        catalogue = style.parse(self.read(self.catalogue))
        self.assertEqual(catalogue["scenes"][-1], {"name": "Sala Nova Ç", "file": "sala_nova.json"})
        exe = os.environ.get("GAME_EXECUTABLE")
        if not exe:
            self.skipTest("GAME_EXECUTABLE not set")
        log = os.path.join(self.dir, "log.txt")
        run = subprocess.run([exe, "--headless", "--content", self.content, "--scene", "Sala Nova Ç", "--frames",
                              "30", "--data-dir", os.path.join(self.dir, "data"), "--log", log],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        lines = self.read(log).splitlines()
        self.assertIn("scene loaded: Sala Nova Ç", lines)
        self.assertEqual([l for l in lines if l.startswith(("warning", "error"))], [])

    def test_refuses_and_writes_nothing(self):
        before = self.read(self.catalogue)
        files = sorted(os.listdir(os.path.join(self.content, "scenes")))
        for argv in (["Tutorial", "outro.json"], ["Outra", "tutorial.json"], ["Outra", "../outra.json"],
                     ["Outra", "outra.txt"], ["", "outra.json"], [" Outra", "outra.json"], ["Outra"]):
            with self.subTest(argv=argv):
                self.assertEqual(new_scene.main(argv, content=self.content), 1)
        self.assertEqual(self.read(self.catalogue), before)
        self.assertEqual(sorted(os.listdir(os.path.join(self.content, "scenes"))), files)


if __name__ == "__main__":
    unittest.main()
