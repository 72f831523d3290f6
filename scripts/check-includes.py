#!/usr/bin/env python3
"""Fails when a source folder includes from a folder above it in the layer order, or when a class
with meta-object code does not have it compiled with its own source.

Each folder of src/ is a layer; a file may include from its own folder and from the folders before
it in LAYERS, never from one after it. src/main.cpp sits above every folder. Run with the source
root as the only argument (the current folder by default); prints file:line of every offending
include and exits 1 when there is one.

A header that declares a Q_OBJECT or Q_GADGET class has its source include "moc_<name>.cpp". Without
it, CMake compiles that meta-object code into one object with every other class's of the library,
and a program that uses one class of the library links all of them and the libraries they need: the
tarvelo command would load the serial port and MQTT libraries for every render.
"""
import pathlib
import re
import sys

# Lowest first. CONTRIBUTING.md explains the order; src/CMakeLists.txt adds the folders in it.
LAYERS = ["common", "platform", "i18n", "link", "files", "measure", "net", "dialogs", "instrument", "app"]
TOP = len(LAYERS)  # rank of files directly under src/, such as main.cpp

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
META_OBJECT = re.compile(r'^\s*Q_(OBJECT|GADGET)\b', re.MULTILINE)


def meta_object_problems(src: pathlib.Path):
    """Headers with meta-object code whose source does not include the moc file of that header."""
    for header in sorted(src.rglob("*.h")):
        if not META_OBJECT.search(header.read_text(encoding="utf-8")):
            continue
        source = header.with_suffix(".cpp")
        moc = f'#include "moc_{header.stem}.cpp"'
        if not source.is_file() or moc not in source.read_text(encoding="utf-8"):
            yield f"src/{source.relative_to(src)}: {moc} is missing"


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
    problems.extend(meta_object_problems(src))
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"check-includes: {len(problems)} problem(s); the layer order is "
              f"{' < '.join(LAYERS)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
