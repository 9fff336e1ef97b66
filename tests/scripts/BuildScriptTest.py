#!/usr/bin/env python3
"""build.sh in a copy of its folder, with cmake, ctest and the helper scripts replaced by recorders."""
import os
import shutil
import stat
import subprocess
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "build.sh")

# Notes every call; a build leaves a program and one fuzz target in the tree's bin folder.
FAKE_CMAKE = """#!/usr/bin/env bash
echo "cmake $*" >>"$CALLS"
while [ $# -gt 0 ]; do
    case "$1" in
    -B) mkdir -p "$2" ;;
    --build)
        mkdir -p "$2/bin"
        printf '#!/usr/bin/env bash\\necho "started $*"\\n' >"$2/bin/SentrovaVault"
        printf '#!/usr/bin/env bash\\nexit 0\\n' >"$2/bin/fuzz_stub"
        chmod +x "$2/bin/SentrovaVault" "$2/bin/fuzz_stub" ;;
    esac
    shift
done
"""
FAKE_CTEST = '#!/usr/bin/env bash\necho "ctest $*" >>"$CALLS"\n'
PASS_THROUGH = '#!/usr/bin/env bash\nexec "$@"\n'
NOTHING = "#!/usr/bin/env bash\nexit 0\n"


def write_program(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


def run_build(*arguments):
    """Runs build.sh with the arguments; returns its exit code, its output and the recorded calls."""
    with tempfile.TemporaryDirectory() as root:
        shutil.copy(SCRIPT, os.path.join(root, "build.sh"))
        write_program(os.path.join(root, "scripts", "install-deps.sh"), NOTHING)
        write_program(os.path.join(root, "scripts", "check-layers.py"), "")
        write_program(os.path.join(root, "scripts", "with-x11.sh"), PASS_THROUGH)
        os.makedirs(os.path.join(root, "fuzz", "corpus", "stub"))
        tools = os.path.join(root, "tools")
        write_program(os.path.join(tools, "cmake"), FAKE_CMAKE)
        write_program(os.path.join(tools, "ctest"), FAKE_CTEST)
        calls = os.path.join(root, "calls.log")
        environment = dict(os.environ, PATH=tools + os.pathsep + os.environ["PATH"], CALLS=calls)
        environment.pop("SV_BUILD_DIR", None)
        result = subprocess.run(["bash", os.path.join(root, "build.sh"), *arguments], capture_output=True,
                                text=True, env=environment, cwd=root)
        recorded = []
        if os.path.exists(calls):
            with open(calls) as f:
                recorded = f.read().splitlines()
        return result.returncode, result.stdout + result.stderr, recorded


def builds(calls):
    return [call for call in calls if call.startswith("cmake --build")]


class BuildScriptTest(unittest.TestCase):
    def test_run_builds_only_the_program_and_starts_it(self):
        code, output, calls = run_build("run", "--minimized")
        self.assertEqual(code, 0, output)
        self.assertEqual(len(builds(calls)), 1, calls)
        self.assertTrue(builds(calls)[0].endswith("--target SentrovaVault"), calls)
        self.assertIn("started --minimized", output)

    def test_test_builds_every_target(self):
        code, output, calls = run_build("test")
        self.assertEqual(code, 0, output)
        self.assertEqual(len(builds(calls)), 2, calls)  # the tree and the sanitizer tree
        for call in builds(calls):
            self.assertNotIn("--target", call)
        self.assertTrue(any(call.startswith("ctest") for call in calls), calls)

    def test_usage_names_each_command_once(self):
        code, output, _ = run_build()
        self.assertEqual(code, 0, output)
        names = [line.split()[0] for line in output.splitlines() if line.startswith("  ") and line[2] != " "]
        self.assertEqual(names, ["run", "test", "bench", "bench-peer", "fuzz", "format"])


if __name__ == "__main__":
    unittest.main()
