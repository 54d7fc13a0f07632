"""The generators are the source of the files they write: each one is run into a temporary folder
and what it writes must be, byte for byte, what the repository holds, and the folders they fill
must hold nothing they do not write. A hand edit of a generated file, or a generator changed
without running it, fails here with the file's name and the command that regenerates it."""
import concurrent.futures
import filecmp
import os
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REPOSITORY = os.path.dirname(TOOLS)

# Each generator (a command run from the repository's root, given `--out DIR`) and the folders
# whose every file it writes. The loading screen's knob and ring are drawn by a script that lives
# beside them and writes relative to the folder it runs in.
GENERATORS = [
    ("tools/make_scenes.py", ["assets/scenes", "assets/anim", "assets/ui/take.png", "assets/ui/vignette.png",
                              "assets/ui/mist.png"]),
    ("tools/make_icons.py", ["assets/ui/items", "assets/ui/door.png", "assets/ui/door_locked.png",
                             "assets/ui/door_unlock.png", "assets/ui/chest.png", "assets/ui/frame"]),
    ("tools/make_loading_sprites.py", ["assets/ui/gear.png", "assets/ui/arc.png"]),
    ("tools/make_map.py", ["assets/ui/map"]),
    ("tools/make_textures.py", ["assets/textures"]),
    ("tools/gruth_textures.py", ["assets/textures/gruth.png", "assets/textures/gruth_n.png"]),
    ("tools/make_icon.py", ["packaging/icons"]),
    ("assets/render/ui/make_sprites.py", ["assets/render/ui/knob.png", "assets/render/ui/ring.png"]),
]
# Folders that hold only generated files, each file written by one of the generators above
# (besides the generator that lives there).
GENERATED_FOLDERS = ["assets/scenes", "assets/anim", "assets/ui", "assets/textures", "packaging/icons",
                     "assets/render/ui"]
NOT_GENERATED = {"assets/render/ui/make_sprites.py"}


def files_under(root, paths):
    """The files at or under each of `paths` (relative to `root`), as paths relative to `root`."""
    found = set()
    for p in paths:
        full = os.path.join(root, p)
        if os.path.isfile(full):
            found.add(p)
        for folder, _, names in os.walk(full):
            found.update(os.path.relpath(os.path.join(folder, n), root) for n in names)
    return found


def run(script, out):
    if script.startswith("tools/"):
        command, cwd = [sys.executable, os.path.join(REPOSITORY, script), "--out", out], REPOSITORY
    else:
        os.makedirs(os.path.join(out, os.path.dirname(script)), exist_ok=True)
        command, cwd = [sys.executable, os.path.join(REPOSITORY, script)], out
    return subprocess.run(command, cwd=cwd, capture_output=True, text=True)


def regenerate_command(script):
    return f"python3 {script}" if script.startswith("tools/") else f"(cd {REPOSITORY} && python3 {script})"


class GeneratedFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="gruth-generated-")
        cls.outs = {script: os.path.join(cls.scratch.name, str(i)) for i, (script, _) in enumerate(GENERATORS)}
        # The generators are pure Python and independent: run side by side, the slowest sets the time.
        with concurrent.futures.ThreadPoolExecutor(len(GENERATORS)) as pool:
            runs = {script: pool.submit(run, script, cls.outs[script]) for script, _ in GENERATORS}
            cls.results = {script: r.result() for script, r in runs.items()}

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def written(self, script):
        out = self.outs[script]
        return {os.path.relpath(os.path.join(folder, n), out) for folder, _, names in os.walk(out) for n in names}

    def test_each_generator_writes_what_the_repository_holds(self):
        for script, owned in GENERATORS:
            with self.subTest(generator=script):
                result = self.results[script]
                self.assertEqual(result.returncode, 0, f"{script} failed:\n{result.stderr}")
                # A generator may own files inside another's folder (Gruth's texture among the house's).
                elsewhere = set().union(*(files_under(REPOSITORY, o) for other, o in GENERATORS if other != script))
                written, expected = self.written(script), files_under(REPOSITORY, owned) - NOT_GENERATED - elsewhere
                problems = []
                for path in sorted(written | expected):
                    if path not in written:
                        problems.append(f"{path}: in the repository, but {script} no longer writes it "
                                        "(delete it, or make the generator write it again)")
                    elif not os.path.exists(os.path.join(REPOSITORY, path)):
                        problems.append(f"{path}: written by {script}, but not in the repository")
                    elif not filecmp.cmp(os.path.join(self.outs[script], path), os.path.join(REPOSITORY, path),
                                         shallow=False):
                        problems.append(f"{path}: differs from what {script} writes")
                if problems:
                    self.fail("\n".join(problems) + f"\nRegenerate with: {regenerate_command(script)} and commit"
                              " the result (or, if the file was edited on purpose, change the generator to match)")

    def test_every_file_of_the_generated_folders_has_a_generator(self):
        for script, _ in GENERATORS:
            self.assertEqual(self.results[script].returncode, 0, f"{script} failed")
        written = set().union(*(self.written(script) for script, _ in GENERATORS))
        stray = files_under(REPOSITORY, GENERATED_FOLDERS) - written - NOT_GENERATED
        self.assertFalse(stray, "no generator writes these files, in folders that hold only generated files: "
                         + ", ".join(sorted(stray)) + "\n(make a generator in tools/ write them, or keep them elsewhere)")


if __name__ == "__main__":
    unittest.main()
