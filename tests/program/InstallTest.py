#!/usr/bin/env python3
"""cmake --install into a prefix of the test's own: the program with the files it reads beside itself,
a command on the PATH, the icon and a desktop entry that starts the installed program."""
import os
import shlex
import subprocess
import sys
import tempfile
import unittest

BUILD = sys.argv.pop(1)


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        # A space in the prefix shows that the desktop entry quotes the program.
        cls.prefix = os.path.join(cls.tmp.name, "opt with space")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix], check=True,
                       stdout=subprocess.DEVNULL)
        cls.program_dir = os.path.join(cls.prefix, "lib", "sentrova-vault")
        cls.program = os.path.join(cls.program_dir, "SentrovaVault")
        cls.desktop = os.path.join(cls.prefix, "share", "applications", "sentrova-vault.desktop")

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_the_program_lies_with_the_files_it_reads(self):
        self.assertTrue(os.access(self.program, os.X_OK))
        for name in ("deployment.ini", "passwords.dic", "words_en.txt", "words_de.txt"):
            self.assertTrue(os.path.isfile(os.path.join(self.program_dir, name)), name)

    def test_the_command_on_the_path_is_the_program(self):
        command = os.path.join(self.prefix, "bin", "sentrova-vault")
        self.assertEqual(os.path.realpath(command), os.path.realpath(self.program))

    def test_the_icon_is_in_the_icon_theme(self):
        icon = os.path.join(self.prefix, "share", "icons", "hicolor", "scalable", "apps", "sentrova-vault.svg")
        with open(icon, encoding="utf-8") as file:
            self.assertIn("<svg", file.read())

    def test_the_desktop_entry_is_valid_and_starts_the_installed_program(self):
        check = subprocess.run(["desktop-file-validate", self.desktop], capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        self.assertEqual(check.stdout + check.stderr, "")
        with open(self.desktop, encoding="utf-8") as file:
            keys = dict(line.rstrip("\n").split("=", 1) for line in file if "=" in line)
        executable = shlex.split(keys["Exec"])[0]
        self.assertTrue(os.path.isabs(executable), executable)
        self.assertEqual(executable, self.program)
        self.assertEqual(keys["Icon"], "sentrova-vault")
        self.assertEqual(keys["Terminal"], "false")


if __name__ == "__main__":
    unittest.main()
