"""The content style of tools/format-content: what it writes, what it refuses, and that writing a
file twice changes nothing."""
import importlib.machinery
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "format-content")
_loader = importlib.machinery.SourceFileLoader("format_content", TOOL)
_spec = importlib.util.spec_from_loader("format_content", _loader)
fc = importlib.util.module_from_spec(_spec)
_loader.exec_module(fc)

# A scene written carelessly: keys out of order, everything on its own line, escaped accents.
MESSY_SCENE = """{"objects": [{"components": [{"isTrigger": true, "type": "BoxCollider2D",
  "size": [1.0,
  2.6], "enabled": false}], "position": [27.5, -1.35], "tag": "Transition",
  "name": "Passagem A", "children": [{"position": [0, 2.9], "name": "Sign"}]},
  {"name": "Sala de M\\u00e1quinas", "template": "Game", "layer": 9, "active": false}]}"""


class ContentStyle(unittest.TestCase):
    def test_scene_objects_and_components_take_the_fixed_key_order(self):
        out = fc.format_text(MESSY_SCENE)
        self.assertEqual(out, """{
  "objects": [
    {
      "name": "Passagem A",
      "tag": "Transition",
      "position": [27.5, -1.35],
      "components": [
        {"type": "BoxCollider2D", "enabled": false, "isTrigger": true, "size": [1.0, 2.6]}
      ],
      "children": [
        {"name": "Sign", "position": [0, 2.9]}
      ]
    },
    {"name": "Sala de Máquinas", "template": "Game", "layer": 9, "active": false}
  ]
}
""")

    def test_layout_cases(self):
        long_words = ["word%02d" % i for i in range(20)]
        cases = [
            # (data, expected text)
            ({"v": [1, 2, 3, 4]}, '{"v": [1, 2, 3, 4]}\n'),
            # A long list of numbers is no vector: one per line once the line is too long.
            ({"data": list(range(40))}, None),
            ({"t": long_words}, None),
            ({"nameOfText": "x", "BR_texts": ["Olá"], "EN_texts": ["Hi"]},
             '{"nameOfText": "x", "BR_texts": ["Olá"], "EN_texts": ["Hi"]}\n'),
            # Objects in a list never share a line; an empty list or object stays short.
            ({"a": [{"x": 1}], "b": [], "c": {}}, '{\n  "a": [\n    {"x": 1}\n  ],\n  "b": [],\n  "c": {}\n}\n'),
            # Other files keep the author's key order.
            ({"zeta": 1, "alpha": 2}, '{"zeta": 1, "alpha": 2}\n'),
        ]
        for data, expected in cases:
            with self.subTest(data=str(data)[:40]):
                out = fc.dumps(data)
                if expected is not None:
                    self.assertEqual(out, expected)
                self.assertEqual(fc.parse(out), data)
                for line in out.splitlines():
                    self.assertLessEqual(len(line), fc.WIDTH, line)

    def test_a_vector_stays_on_one_line_however_deep(self):
        data = {"objects": [{"name": "n" * 80, "children": [{"name": "c", "position": [123.456789, -987.654321, 10]}]}]}
        self.assertIn('"position": [123.456789, -987.654321, 10]', fc.dumps(data))

    def test_formatting_twice_changes_nothing(self):
        once = fc.format_text(MESSY_SCENE)
        self.assertEqual(fc.format_text(once), once)
        for path in fc.content_files():
            with self.subTest(path=os.path.relpath(path, fc.ROOT)):
                with open(path, encoding="utf-8") as f:
                    once = fc.format_text(f.read())
                self.assertEqual(fc.format_text(once), once)

    def test_refuses_what_a_rewrite_would_lose(self):
        for text in ['{"a": 1, "a": 2}', '{"a": NaN}']:
            with self.subTest(text=text):
                with self.assertRaises(fc.ContentFormatError):
                    fc.format_text(text)

    def test_check_lists_the_files_that_differ_and_leaves_them(self):
        with tempfile.TemporaryDirectory() as d:
            messy, tidy, broken = (os.path.join(d, n) for n in ("messy.json", "tidy.json", "broken.json"))
            with open(messy, "w", encoding="utf-8") as f:
                f.write(MESSY_SCENE)
            with open(tidy, "w", encoding="utf-8") as f:
                f.write(fc.format_text(MESSY_SCENE))
            with open(broken, "w", encoding="utf-8") as f:
                f.write('{"objects": [')
            run = lambda *a: subprocess.run([sys.executable, TOOL, *a], capture_output=True, text=True, cwd=d)
            r = run("--check", messy, tidy)
            self.assertEqual(r.returncode, 1)
            self.assertEqual(r.stdout.split(), ["messy.json"])
            with open(messy, encoding="utf-8") as f:
                self.assertEqual(f.read(), MESSY_SCENE)
            r = run(broken, messy)
            self.assertEqual(r.returncode, 1)
            self.assertIn("broken.json: not JSON (line 1", r.stderr)
            with open(broken, encoding="utf-8") as f:
                self.assertEqual(f.read(), '{"objects": [')
            self.assertEqual(run("--check", messy, tidy).returncode, 0)


if __name__ == "__main__":
    unittest.main()
