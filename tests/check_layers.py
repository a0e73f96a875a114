#!/usr/bin/env python3
"""Holds every `#include` under src/ against the architecture below.

Each module may include itself and the modules it reaches through the
arrows, nothing else: the same arrows as the layers' links in
CMakeLists.txt. A module is a folder of src/ (the longest one that holds the
file); the files directly in src/ are the library's root.

A C library's or the operating system's header (`#include <...>`) that one
layer wraps may be included only in that layer, so that a library the build
links privately to one target is not used from another.
"""
import re
import sys
from pathlib import Path

# module -> the modules it links directly, as in CMakeLists.txt ("" is the root)
ARROWS = {
    "platform": set(),
    "status": {"platform"},
    "scaffold": {"status"},
    "tui/terminal": {"platform"},
    "tui": {"status", "tui/terminal"},
    "contracts": {"status"},
    "github": {"status"},
    "hooks": {"platform"},
    "cli": {"status"},
    "commands": {"scaffold", "tui", "contracts", "github", "hooks", "cli"},
    "": {"commands"},
}

# header, or folder of headers ending in "/" -> the modules that may include it
SYSTEM_HEADERS = {
    "yaml.h": {"platform"},
    "libfyaml.h": {"platform"},
    "unicode/": {"platform"},
    "utf8proc.h": {"platform"},
    "nlohmann/": {"platform"},
    "spawn.h": {"platform"},
    "sys/wait.h": {"platform"},
    "dirent.h": {"platform"},
    "fcntl.h": {"platform"},
    "sys/file.h": {"platform"},
    "sys/stat.h": {"platform"},
    "locale.h": {"platform"},
    "cmark.h": {"tui"},
    "termios.h": {"tui/terminal"},
    "sys/ioctl.h": {"tui/terminal"},
    "poll.h": {"platform", "tui/terminal"},
    "unistd.h": {"platform", "tui/terminal"},
    "CLI/": {"cli"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"([^"]+)"|<([^>]+)>)')


def reachable(module: str) -> set:
    """The modules that `module` reaches through one or more arrows."""
    seen = set()
    pending = list(ARROWS[module])
    while pending:
        target = pending.pop()
        if target not in seen:
            seen.add(target)
            pending.extend(ARROWS[target])
    return seen


ALLOWED = {module: reachable(module) for module in ARROWS}


def module_of(relative: str) -> str:
    """The module that a path relative to src/ belongs to."""
    folder = relative.rpartition("/")[0]
    while folder and folder not in ARROWS:
        folder = folder.rpartition("/")[0]
    return folder


def owners_of(header: str):
    """The modules that may include a system header, or None for any module."""
    for name, owners in SYSTEM_HEADERS.items():
        if header == name or (name.endswith("/") and header.startswith(name)):
            return owners
    return None


def include_fault(source: str, line: str):
    """What is wrong with one line of a file of `source`, or None."""
    match = INCLUDE.match(line)
    if not match:
        return None
    quoted, angled = match.groups()
    if quoted is not None:
        target = module_of(quoted)
        if target != source and target not in ALLOWED[source]:
            return f"{source or 'src'} may not include {quoted}"
        return None
    owners = owners_of(angled)
    if owners is not None and source not in owners:
        return f"{source or 'src'} may not include <{angled}>, which belongs to {', '.join(sorted(owners))}"
    return None


def faults_in(src: Path) -> list:
    """Each include under `src` that the arrows do not allow, as a line."""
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
            fault = include_fault(source, line)
            if fault:
                faults.append(f"{relative}:{number}: {fault}")
    return faults


def main() -> int:
    src = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "src"
    faults = faults_in(src)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
