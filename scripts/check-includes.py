#!/usr/bin/env python3
"""Fails when a source folder includes from a folder above it in the layer order.

Each folder of src/ is a layer; a file may include from its own folder and from the folders before
it in LAYERS, never from one after it. src/main.cpp sits above every folder. Run with the source
root as the only argument (the current folder by default); prints file:line of every offending
include and exits 1 when there is one.
"""
import pathlib
import re
import sys

# Lowest first. CONTRIBUTING.md explains the order; src/CMakeLists.txt adds the folders in it.
LAYERS = ["common", "platform", "i18n", "link", "files", "measure", "net", "dialogs", "instrument", "app"]
TOP = len(LAYERS)  # rank of files directly under src/, such as main.cpp

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def rank_of_source(relative: pathlib.PurePath):
    """The layer rank of a file under src/, or None for a folder that is not a layer."""
    if len(relative.parts) == 1:
        return TOP
    folder = relative.parts[0]
    return LAYERS.index(folder) if folder in LAYERS else None


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    src = root / "src"
    problems = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(src)
        rank = rank_of_source(relative)
        if rank is None:
            problems.append(f"src/{relative}: folder {relative.parts[0]} is not in the layer order")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
            match = INCLUDE.match(line)
            if not match or "/" not in match.group(1):
                continue
            target = match.group(1).split("/")[0]
            if target not in LAYERS:
                continue
            if LAYERS.index(target) > rank:
                problems.append(f"src/{relative}:{number}: {relative.parts[0]} includes "
                                f"{match.group(1)} from the higher folder {target}")
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"check-includes: {len(problems)} include(s) against the layer order "
              f"{' < '.join(LAYERS)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
