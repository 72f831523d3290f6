#!/usr/bin/env python3
"""The include check on small planted trees: each fault it exists for is named with its file and
line, and a tree that keeps the rules passes."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-includes.py"


def run_check(files):
    """Writes files ({path under src: text}) into a fresh tree and runs the check on it."""
    with tempfile.TemporaryDirectory() as root:
        for relative, text in files.items():
            path = pathlib.Path(root) / "src" / relative
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        done = subprocess.run([sys.executable, str(SCRIPT), root], capture_output=True, text=True)
        return done.returncode, done.stderr


class CheckIncludesTest(unittest.TestCase):
    def test_a_tree_that_keeps_the_rules_passes(self):
        code, errors = run_check({
            "measure/Exposure.cpp": '#include "common/NumberText.h"\n#include <QString>\n',
            "chart/Chart.cpp": '#include "measure/Exposure.h"\n#include <QWidget>\n',
            "measure/CMakeLists.txt": "target_sources(tarvelo_core PRIVATE Exposure.cpp)\n",
            "chart/CMakeLists.txt": "target_sources(tarvelo_gui PRIVATE Chart.cpp)\n",
        })
        self.assertEqual((code, errors), (0, ""))

    def test_each_planted_break_is_named_with_its_place(self):
        cases = [
            ("a core file includes a GUI folder's header",
             {"measure/Exposure.cpp": '#include "chart/Chart.h"\n'},
             "src/measure/Exposure.cpp:1: measure includes chart/Chart.h from the GUI folder chart"),
            ("a core file includes a widget header of Qt",
             {"link/RS232C.h": '#pragma once\n#include <QWidget>\n'},
             "src/link/RS232C.h:2: the core folder link includes <QWidget> of Qt's GUI"),
            ("a core file includes a Qt GUI module by its folder",
             {"files/Page.cpp": '#include <QtGui/QPainter>\n'},
             "src/files/Page.cpp:1: the core folder files includes <QtGui/QPainter> of Qt's GUI"),
            ("a lower GUI folder includes a higher one",
             {"chart/Chart.cpp": '#include "app/FrmMenu.h"\n'},
             "src/chart/Chart.cpp:1: chart includes app/FrmMenu.h from the higher folder app"),
            ("a core folder adds a file to the GUI library",
             {"net/CMakeLists.txt": "target_sources(tarvelo_core PRIVATE A.cpp)\ntarget_sources(tarvelo_gui PRIVATE B.cpp)\n"},
             "src/net/CMakeLists.txt:2: the folder net belongs to tarvelo_core, not tarvelo_gui"),
            ("a GUI folder adds a file to the core library",
             {"views/CMakeLists.txt": "target_sources(tarvelo_core PRIVATE LiveView.cpp)\n"},
             "src/views/CMakeLists.txt:1: the folder views belongs to tarvelo_gui, not tarvelo_core"),
            ("a folder outside the order",
             {"extra/Thing.cpp": "\n"},
             "src/extra/Thing.cpp: folder extra is not in the layer order"),
            ("a class with meta-object code without its moc include",
             {"measure/Live.h": "class Live : public QObject {\n    Q_OBJECT\n};\n", "measure/Live.cpp": "\n"},
             'src/measure/Live.cpp: #include "moc_Live.cpp" is missing'),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                code, errors = run_check(files)
                self.assertEqual(code, 1)
                self.assertIn(expected, errors.splitlines())


if __name__ == "__main__":
    unittest.main()
