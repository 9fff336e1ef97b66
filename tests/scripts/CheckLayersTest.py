#!/usr/bin/env python3
"""The layer check on small trees of its own: a clean one passes, each kind of wrong include fails."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")

TABLE = """\
# bottom up
core ->
services -> core
ui -> services
mainwindow -> ui
"""

# A tree that follows the table: downward includes, a library's subfolders without a loop, a test.
CLEAN = {
    "core/model/Item.h": "#pragma once\n",
    "core/model/Item.cpp": '#include "core/model/Item.h"\n#include "core/common/Text.h"\n',
    "core/common/Text.h": "#pragma once\n#include <string>\n",
    "services/texts/Texts.cpp": '#include "core/model/Item.h"\n',
    "ui/Window.h": '#pragma once\n#include "services/texts/Texts.cpp"\n',
    "mainwindow/MainWindow.h": '#pragma once\n#include "ui/Window.h"\n#include "core/common/Text.h"\n',
    "mainwindow/MainWindow.cpp": '#include "mainwindow/MainWindow.h"\n#include "MainWindow.moc"\n',
    "tests/core/ItemTest.cpp": '#include "core/model/Item.h"\n#include "mainwindow/MainWindow.h"\n',
}


def run_check(files, table=TABLE):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "scripts"))
        with open(os.path.join(root, "scripts", "layers.txt"), "w") as f:
            f.write(table)
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        result = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True)
        return result.returncode, result.stdout + result.stderr


class CheckLayersTest(unittest.TestCase):
    def test_clean_tree_passes(self):
        code, output = run_check(CLEAN)
        self.assertEqual(code, 0, output)

    def test_upward_include_fails_with_file_and_line(self):
        tree = dict(CLEAN)
        tree["core/model/Item.cpp"] = '#include "core/model/Item.h"\n\n#include "mainwindow/MainWindow.h"\n'
        code, output = run_check(tree)
        self.assertEqual(code, 1, output)
        self.assertIn('core/model/Item.cpp:3: core may not include mainwindow ("mainwindow/MainWindow.h")', output)

    def test_include_across_the_graph_fails(self):
        # services and ui are both above core, but services does not reach ui.
        tree = dict(CLEAN)
        tree["services/texts/Texts.cpp"] = '#include "ui/Window.h"\n'
        code, output = run_check(tree)
        self.assertEqual(code, 1, output)
        self.assertIn("services/texts/Texts.cpp:1: services may not include ui", output)

    def test_loop_between_subfolders_of_a_library_fails(self):
        tree = dict(CLEAN)
        tree["core/common/Text.cpp"] = '#include "core/common/Text.h"\n#include "core/model/Item.h"\n'
        code, output = run_check(tree)
        self.assertEqual(code, 1, output)
        self.assertIn("core/common, core/model include each other in a loop", output)
        self.assertIn("core/common/Text.cpp:2: core/common -> core/model", output)
        self.assertIn("core/model/Item.cpp:2: core/model -> core/common", output)

    def test_include_not_spelled_from_the_root_fails(self):
        cases = {
            "relative to the file": '#include "Item.h"\n',
            "through a parent folder": '#include "../model/Item.h"\n',
            "a file that does not exist": '#include "core/model/Gone.h"\n',
        }
        for name, text in cases.items():
            with self.subTest(name):
                tree = dict(CLEAN)
                tree["core/model/Other.cpp"] = text
                code, output = run_check(tree)
                self.assertEqual(code, 1, output)
                self.assertIn("core/model/Other.cpp:1: ", output)
                self.assertIn("is not a file spelled from the project root", output)

    def test_test_file_with_an_old_spelling_fails(self):
        tree = dict(CLEAN)
        tree["tests/core/ItemTest.cpp"] = '#include "model/Item.h"\n'
        code, output = run_check(tree)
        self.assertEqual(code, 1, output)
        self.assertIn('tests/core/ItemTest.cpp:1: "model/Item.h" is not a file spelled from the project root', output)

    def test_product_including_a_test_file_fails(self):
        tree = dict(CLEAN)
        tree["core/model/Other.cpp"] = '#include "tests/core/ItemTest.cpp"\n'
        code, output = run_check(tree)
        self.assertEqual(code, 1, output)
        self.assertIn("core/model/Other.cpp:1: \"tests/core/ItemTest.cpp\" is outside the product's folders", output)

    def test_file_in_a_folder_not_in_the_table_fails(self):
        # A new folder beside the declared libraries of ui/ must be declared before it is used.
        table = TABLE.replace("ui -> services", "ui/widgets -> services\nui/base -> ui/widgets").replace(
            "mainwindow -> ui", "mainwindow -> ui/base")
        tree = {path: text for path, text in CLEAN.items() if not path.startswith(("ui/", "mainwindow/", "tests/"))}
        tree["ui/widgets/Widget.h"] = '#include "services/texts/Texts.cpp"\n'
        tree["ui/base/Base.h"] = '#include "ui/widgets/Widget.h"\n'
        code, output = run_check(tree, table)
        self.assertEqual(code, 0, output)
        tree["ui/dialogs/Dialog.cpp"] = '#include "ui/base/Base.h"\n'
        code, output = run_check(tree, table)
        self.assertEqual(code, 1, output)
        self.assertIn("ui/dialogs/Dialog.cpp:1: not in any folder of scripts/layers.txt", output)

    def test_loop_in_the_table_fails(self):
        code, output = run_check(CLEAN, TABLE + "core -> mainwindow\n")
        self.assertNotEqual(code, 0)
        self.assertIn("layers.txt has a loop", output)


if __name__ == "__main__":
    unittest.main()
