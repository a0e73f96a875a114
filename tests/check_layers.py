#!/usr/bin/env python3
"""Holds every `#include "..."` under src/ against the architecture below.

Each module may include itself and the modules listed for it, nothing else.
A module is a folder of src/ (the longest one that holds the file); the files
directly in src/ are the command line's records and front end, which sit
with the commands.
"""
import re
import sys
from pathlib import Path

CORE = {"platform", "status", "scaffold"}

# module -> the modules it may include besides itself
ALLOWED = {
    "platform": set(),
    "status": {"platform"},
    "scaffold": {"platform", "status"},
    "tui/terminal": {"platform"},
    "tui": CORE | {"tui/terminal"},
    "contracts": CORE,
    "github": CORE,
    "hooks": {"platform"},
    "commands": CORE | {"tui", "tui/terminal", "contracts", "github", "hooks", ""},
    "": CORE | {"commands", "tui", "tui/terminal", "contracts", "github", "hooks"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def module_of(relative: str) -> str:
    """The module that a path relative to src/ belongs to."""
    folder = relative.rpartition("/")[0]
    while folder and folder not in ALLOWED:
        folder = folder.rpartition("/")[0]
    return folder


def main() -> int:
    src = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "src"
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in {".h", ".cpp"}:
            continue
        relative = path.relative_to(src).as_posix()
        source = module_of(relative)
        if relative.rpartition("/")[0] and source == "":
            faults.append(f"{relative}: its folder is not a module of the architecture")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = module_of(match.group(1))
            if target != source and target not in ALLOWED[source]:
                faults.append(f"{relative}:{number}: {source or 'src'} may not include {match.group(1)}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
