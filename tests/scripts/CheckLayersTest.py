#!/usr/bin/env python3
"""The layer check on small trees of its own: a clean one passes, each kind of wrong include, link, folder
and document fails."""
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")
_spec = importlib.util.spec_from_file_location("check_layers", SCRIPT)
check_layers = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_layers)

TABLE = """\
# bottom up
core ->
services -> core
ui -> services
mainwindow -> ui
"""

# A tree that follows the table: downward includes and links, a library's subfolders without a loop, a
# test that includes and links what it likes, and top-level folders without sources that have no row.
CLEAN = {
    "core/model/Item.h": "#pragma once\n",
    "core/model/Item.cpp": '#include "core/model/Item.h"\n#include "core/common/Text.h"\n',
    "core/common/Text.h": "#pragma once\n#include <string>\n",
    "services/texts/Texts.cpp": '#include "core/model/Item.h"\n',
    "ui/Window.h": '#pragma once\n#include "services/texts/Texts.cpp"\n',
    "mainwindow/MainWindow.h": '#pragma once\n#include "ui/Window.h"\n#include "core/common/Text.h"\n',
    "mainwindow/MainWindow.cpp": '#include "mainwindow/MainWindow.h"\n#include "MainWindow.moc"\n',
    "tests/core/ItemTest.cpp": '#include "core/model/Item.h"\n#include "mainwindow/MainWindow.h"\n'
                               "#include <gtest/gtest.h>\n",
    "resources/icons.qrc": "<RCC/>\n",
    "CMakeLists.txt": "add_library(sv_source_root INTERFACE)\nadd_subdirectory(core)\n",
    "core/CMakeLists.txt": "# Links nothing of the layers above, not sv_mainwindow.\n"
                           "add_library(sv_core STATIC model/Item.cpp)\n"
                           "target_link_libraries(sv_core PUBLIC sv_source_root Qt6::Core)\n",
    "services/CMakeLists.txt": "add_library(sv_services STATIC texts/Texts.cpp)\n"
                               "target_link_libraries(sv_services PUBLIC sv_core)\n",
    "ui/CMakeLists.txt": "add_library(sv_ui STATIC Window.h)\ntarget_link_libraries(sv_ui PUBLIC sv_services)\n",
    "mainwindow/CMakeLists.txt": "add_library(sv_mainwindow STATIC\n    MainWindow.cpp\n)\n"
                                 "target_link_libraries(sv_mainwindow\n"
                                 '    PUBLIC sv_ui "sv_core"\n'
                                 "    PRIVATE $<$<BOOL:ON>:sv_services> Qt6::Widgets)\n",
    "tests/CMakeLists.txt": "add_library(sv_test_support STATIC core/ItemTest.cpp)\n"
                            "add_executable(test_core core/ItemTest.cpp)\n"
                            "target_link_libraries(test_core PRIVATE sv_mainwindow sv_core sv_test_support)\n",
}

DOCUMENT = "docs/ARCHITECTURE.md"


def folders_of(table):
    return [line.split("->")[0].strip() for line in table.splitlines()
            if "->" in line.split("#", 1)[0]]


def document(table):
    """A document with an empty block of layers and a folder table that names every folder of the table."""
    rows = [f"| `{folder}/` | the {folder} library |" for folder in folders_of(table)]
    return (f"# Architecture\n\n{check_layers.DOC_BEGIN}\n{check_layers.DOC_END}\n\n"
            f"{check_layers.FOLDER_TABLE_HEADER}\n|---|---|\n" + "\n".join(rows) + "\n")


def write_file(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(text)


def write_tree(root, files, table):
    write_file(root, "scripts/layers.txt", table)
    for path, text in files.items():
        write_file(root, path, text)


def run(root, *arguments):
    result = subprocess.run([sys.executable, SCRIPT, "--root", root, *arguments], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def run_check(files, table=TABLE):
    """The check on the tree; without a document of its own the tree gets one whose block --write-doc
    wrote."""
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files, table)
        if DOCUMENT not in files:
            write_file(root, DOCUMENT, document(table))
            run(root, "--write-doc")
        return run(root)


def written_document(files, table=TABLE):
    """The document of the tree as --write-doc writes it."""
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files, table)
        write_file(root, DOCUMENT, document(table))
        code, output = run(root, "--write-doc")
        assert code == 0, output
        with open(os.path.join(root, DOCUMENT)) as f:
            return f.read()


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

    def test_project_header_in_angle_brackets_fails_in_every_tree(self):
        cases = {
            "product": ("core/model/Item.cpp", '#include "core/model/Item.h"\n#include <core/common/Text.h>\n', 2,
                        "core/common/Text.h"),
            "test": ("tests/core/ItemTest.cpp", "#include <gtest/gtest.h>\n#include <core/model/Item.h>\n", 2,
                     "core/model/Item.h"),
            "benchmark": ("bench/ItemBench.cpp", "#include <mainwindow/MainWindow.h>\n", 1, "mainwindow/MainWindow.h"),
            "fuzz target": ("fuzz/ItemFuzz.cpp", "#include <string>\n#include <core/model/Item.h>\n", 2,
                            "core/model/Item.h"),
        }
        for name, (path, text, line, header) in cases.items():
            with self.subTest(name):
                tree = dict(CLEAN)
                tree[path] = text
                code, output = run_check(tree)
                self.assertEqual(code, 1, output)
                self.assertIn(f"{path}:{line}: <{header}>: project headers are included with quotes", output)

    def test_source_outside_the_tables_top_level_folders_fails(self):
        # storage/ has no row: it is named once with a file, and it may include nothing of the product.
        tree = dict(CLEAN)
        tree["storage/Probe.cpp"] = '#include <string>\n#include "mainwindow/MainWindow.h"\n'
        tree["storage/Probe.h"] = "#pragma once\n"
        code, output = run_check(tree)
        self.assertEqual(code, 1, output)
        self.assertIn("storage/Probe.cpp:1: storage/ is a top-level folder that scripts/layers.txt does not list",
                      output)
        self.assertEqual(output.count("storage/ is a top-level folder"), 1, output)
        self.assertIn('storage/Probe.cpp:2: storage has no row in scripts/layers.txt, so it may not include '
                      'mainwindow ("mainwindow/MainWindow.h")', output)

        # A build tree in the project is no source, whatever its name.
        tree = dict(CLEAN)
        tree["out/CMakeCache.txt"] = "CMAKE_BUILD_TYPE:STRING=Debug\n"
        tree["out/mainwindow/moc_MainWindow.cpp"] = '#include "../../mainwindow/MainWindow.h"\n'
        code, output = run_check(tree)
        self.assertEqual(code, 0, output)

        tree = dict(CLEAN)
        tree["Probe.cpp"] = "int main() {}\n"
        code, output = run_check(tree)
        self.assertEqual(code, 1, output)
        self.assertIn("Probe.cpp:1: a source file at the project root is in no folder of scripts/layers.txt", output)

    def test_link_the_table_does_not_allow_fails(self):
        # Each case adds its lines to a CMakeLists.txt of the clean tree.
        cases = {
            "upward": ("core/CMakeLists.txt", "target_link_libraries(sv_core PRIVATE sv_mainwindow)\n",
                       "core/CMakeLists.txt:4: sv_core (core) may not link sv_mainwindow (mainwindow)"),
            "across the graph": ("services/CMakeLists.txt", "target_link_libraries(sv_services PUBLIC sv_ui)\n",
                                 "services/CMakeLists.txt:3: sv_services (services) may not link sv_ui (ui)"),
            "in a generator expression of a longer list": (
                "services/CMakeLists.txt",
                "target_link_libraries(sv_services\n    PUBLIC sv_core\n    PRIVATE $<$<BOOL:ON>:sv_ui>)\n",
                "services/CMakeLists.txt:5: sv_services (services) may not link sv_ui (ui)"),
            "in another folder's file": ("mainwindow/CMakeLists.txt", "target_link_libraries(sv_core PRIVATE sv_ui)\n",
                                         "mainwindow/CMakeLists.txt:7: sv_core (core) may not link sv_ui (ui)"),
            "a library of the root other than the include target": (
                "CMakeLists.txt", "add_library(sv_extra INTERFACE)\ntarget_link_libraries(sv_core PUBLIC sv_extra)\n",
                "CMakeLists.txt:4: sv_core may not link sv_extra, which belongs to no folder of the table"),
            "a library of the tests": (
                "ui/CMakeLists.txt", "target_link_libraries(sv_ui PRIVATE sv_test_support)\n",
                "ui/CMakeLists.txt:3: sv_ui may not link sv_test_support, which belongs to no folder of the table"),
            "a variable": ("core/CMakeLists.txt", "target_link_libraries(sv_core PUBLIC ${libraries})\n",
                           "core/CMakeLists.txt:4: sv_core links ${libraries}: the check cannot tell which library"),
        }
        for name, (path, lines, fault) in cases.items():
            with self.subTest(name):
                tree = dict(CLEAN)
                tree[path] += lines
                code, output = run_check(tree)
                self.assertEqual(code, 1, output)
                self.assertIn(fault, output)

    def test_library_of_a_folder_without_a_row_fails_where_it_is_made_and_linked(self):
        tree = dict(CLEAN)
        tree["extras/CMakeLists.txt"] = "add_library(sv_extras INTERFACE)\n"
        tree["ui/CMakeLists.txt"] = CLEAN["ui/CMakeLists.txt"] + "target_link_libraries(sv_ui PUBLIC sv_extras)\n"
        code, output = run_check(tree)
        self.assertEqual(code, 1, output)
        self.assertIn("extras/CMakeLists.txt:1: sv_extras is made outside every folder of the table", output)
        self.assertIn("ui/CMakeLists.txt:3: sv_ui may not link sv_extras, which belongs to no folder of the table",
                      output)

    def test_written_block_lists_each_folder_from_the_top_with_its_library(self):
        text = written_document(CLEAN)
        block = text[text.index(check_layers.DOC_BEGIN):text.index(check_layers.DOC_END)]
        rows = [line.split() for line in block.splitlines()[2:-1]]
        self.assertEqual(rows, [["mainwindow/", "sv_mainwindow", "→", "ui"], ["ui/", "sv_ui", "→", "services"],
                                ["services/", "sv_services", "→", "core"], ["core/", "sv_core", "→", "(nothing)"]])

    def test_block_that_differs_from_the_table_or_the_libraries_fails(self):
        stale = written_document(CLEAN)
        renamed = dict(CLEAN)
        renamed["ui/CMakeLists.txt"] = "add_library(sv_window STATIC Window.h)\n"
        renamed["mainwindow/CMakeLists.txt"] = "add_library(sv_mainwindow STATIC MainWindow.cpp)\n"
        cases = {
            "a row of the table changed": (CLEAN, TABLE.replace("mainwindow -> ui", "mainwindow -> ui core")),
            "a library renamed": (renamed, TABLE),
            "the block edited by hand": (CLEAN, TABLE),
        }
        for name, (files, table) in cases.items():
            with self.subTest(name):
                doc = stale if name != "the block edited by hand" else stale.replace("→ services", "→ core")
                code, output = run_check(dict(files, **{DOCUMENT: doc}), table)
                self.assertEqual(code, 1, output)
                self.assertRegex(output, r"docs/ARCHITECTURE.md:\d+: the block of layers differs from the table")
        code, output = run_check(dict(CLEAN, **{DOCUMENT: stale}))
        self.assertEqual(code, 0, output)

    def test_document_without_its_block_fails_and_cannot_be_written(self):
        without = "# Architecture\n\n" + document(TABLE).split(check_layers.DOC_END + "\n", 1)[1]
        code, output = run_check(dict(CLEAN, **{DOCUMENT: without}))
        self.assertEqual(code, 1, output)
        self.assertIn("docs/ARCHITECTURE.md:1: no block of layers", output)
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, dict(CLEAN, **{DOCUMENT: without}), TABLE)
            code, output = run(root, "--write-doc")
        self.assertEqual(code, 1, output)

    def test_folder_table_must_mention_every_folder_of_the_table(self):
        table = TABLE + "ui/dialogs -> ui\n"
        # core is named through its subfolders, mainwindow with a slash.
        core = ["| `core/model`, `core/common` | the items and texts |", "| `mainwindow/` | the window |"]
        services = ["| `services` | services |"]
        cases = {
            "a row for each": (core + services + ["| `ui/` | windows |", "| `ui/dialogs/` | dialogs |"], None),
            "a subfolder in its parent's text": (core + services + ["| `ui/` | windows, dialogs in `dialogs/` |"],
                                                 None),
            "a subfolder left out": (core + services + ["| `ui/` | windows and dialogs |"], "ui/dialogs/"),
            "a folder left out": (core + ["| `ui/` | windows |", "| `ui/dialogs/` | dialogs |"], "services/"),
        }
        for name, (rows, missing) in cases.items():
            with self.subTest(name):
                doc = written_document(CLEAN, table).split(check_layers.FOLDER_TABLE_HEADER)[0]
                doc += check_layers.FOLDER_TABLE_HEADER + "\n|---|---|\n" + "\n".join(rows) + "\n"
                code, output = run_check(dict(CLEAN, **{DOCUMENT: doc}), table)
                if missing is None:
                    self.assertEqual(code, 0, output)
                else:
                    self.assertEqual(code, 1, output)
                    self.assertIn(f"docs/ARCHITECTURE.md: the folder table does not mention {missing}\n", output)

    def test_loop_in_the_table_fails(self):
        code, output = run_check(CLEAN, TABLE + "core -> mainwindow\n")
        self.assertNotEqual(code, 0)
        self.assertIn("layers.txt has a loop", output)


if __name__ == "__main__":
    unittest.main()
