#!/usr/bin/env python3
"""The layering checker run over small source trees: it passes the includes
the arrows allow and names each one they do not."""
import importlib.util
import re
import tempfile
import unittest
from pathlib import Path

CHECKER = Path(__file__).resolve().parent / "check_layers.py"
CMAKE_LISTS = CHECKER.parent.parent / "CMakeLists.txt"

# Loaded once and called in this process: an interpreter per case would cost
# more than every check together.
_spec = importlib.util.spec_from_file_location("check_layers", CHECKER)
checker = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(checker)


def check(files: dict) -> list:
    """The checker's fault lines over a src/ tree holding `files` (path -> text)."""
    with tempfile.TemporaryDirectory() as directory:
        src = Path(directory)
        for relative, text in files.items():
            (src / relative).parent.mkdir(parents=True, exist_ok=True)
            (src / relative).write_text(text, encoding="utf-8")
        return checker.faults_in(src)


class CheckLayersTest(unittest.TestCase):
    def test_allowed_includes_pass(self):
        cases = {
            "a layer's own library": {"platform/yaml_read.cpp": "#include <yaml.h>\n"},
            "a folder of library headers": {"platform/text.cpp": "#include <unicode/uchar.h>\n"},
            "the cli's parser library": {"cli/cli_parse.cpp": '#include <CLI/CLI.hpp>\n#include "status/tracked.h"\n'},
            "a header shared by two layers": {
                "platform/process.cpp": "#include <poll.h>\n",
                "tui/terminal/backend.cpp": "#include <poll.h>\n#include <termios.h>\n",
            },
            "the standard library anywhere": {"status/names.cpp": "#include <string>\n#include <cstdio>\n"},
            "an arrow followed through": {"commands/ui.cpp": '#include "tui/terminal/buffer.h"\n#include "platform/files.h"\n'},
            "the root over the commands": {"run_ui_shortcut.cpp": '#include "commands/execute.h"\n#include "cli/cli.h"\n'},
        }
        for name, files in cases.items():
            with self.subTest(name):
                self.assertEqual(check(files), [])

    def test_each_fault_is_named(self):
        cases = {
            "a library outside its layer": (
                {"status/status_file.cpp": "#include <yaml.h>\n"},
                "status/status_file.cpp:1: status may not include <yaml.h>, which belongs to platform",
            ),
            "a library folder outside its layer": (
                {"github/client.cpp": "#include <string>\n  #  include <nlohmann/json.hpp>\n"},
                "github/client.cpp:2: github may not include <nlohmann/json.hpp>, which belongs to platform",
            ),
            "the terminal's headers above it": (
                {"tui/render.cpp": "#include <termios.h>\n"},
                "tui/render.cpp:1: tui may not include <termios.h>, which belongs to tui/terminal",
            ),
            "the parser library outside the cli": (
                {"commands/execute.cpp": "#include <CLI/CLI.hpp>\n"},
                "commands/execute.cpp:1: commands may not include <CLI/CLI.hpp>, which belongs to cli",
            ),
            "a shared header outside both layers": (
                {"hooks/install.cpp": "#include <unistd.h>\n"},
                "hooks/install.cpp:1: hooks may not include <unistd.h>, which belongs to platform, tui/terminal",
            ),
            "an arrow pointing back": (
                {"cli/cli.h": '#include "commands/result.h"\n'},
                "cli/cli.h:1: cli may not include commands/result.h",
            ),
            "the commands over the root": (
                {"commands/ui.cpp": '#include "run_ui_shortcut.h"\n'},
                "commands/ui.cpp:1: commands may not include run_ui_shortcut.h",
            ),
            "a sibling layer": (
                {"contracts/scaffold.cpp": '#include "scaffold/scaffold.h"\n'},
                "contracts/scaffold.cpp:1: contracts may not include scaffold/scaffold.h",
            ),
            "a folder that is no module": (
                {"misc/thing.cpp": "#include <string>\n"},
                "misc/thing.cpp: its folder is not a module of the architecture",
            ),
        }
        for name, (files, fault) in cases.items():
            with self.subTest(name):
                self.assertEqual(check(files), [fault])


    def test_the_arrows_are_the_links_of_the_build(self):
        layers = {}
        for call in re.findall(r"^tavrin_layer\(([^)]*)\)", CMAKE_LISTS.read_text(encoding="utf-8"), re.MULTILINE):
            name, *words = call.split()
            groups = {"DIRS": [], "FILES": [], "LINKS": []}
            for word in words:
                if word in groups:
                    group = groups[word]
                else:
                    group.append(word)
            # A layer without folders is the library's root, src/ itself.
            layers[name] = (groups["DIRS"][0] if groups["DIRS"] else "", groups["LINKS"])
        arrows = {module: {layers[link][0] for link in links} for module, links in layers.values()}
        self.assertEqual(arrows, checker.ARROWS)

if __name__ == "__main__":
    unittest.main()
