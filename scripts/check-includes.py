#!/usr/bin/env python3
"""Fails when a source folder includes from a folder above it in the layer order, when the core
reaches into the GUI, or when a class with meta-object code does not have it compiled with its own
source.

Each folder of src/ is a layer; a file may include from its own folder and from the folders before
it in LAYERS, never from one after it. src/main.cpp sits above every folder. The folders of
CORE_LAYERS make the widget-free library tarvelo_core, every later folder the library tarvelo_gui:
a core folder's CMakeLists.txt adds files to tarvelo_core only, a GUI folder's to tarvelo_gui only,
and a core file includes no header of a GUI folder and none of Qt's widget, GUI or printing modules.
Run with the source root as the only argument (the current folder by default); prints file:line of
every problem and exits 1 when there is one.

A header that declares a Q_OBJECT or Q_GADGET class has its source include "moc_<name>.cpp". Without
it, CMake compiles that meta-object code into one object with every other class's of the library,
and a program that uses one class of the library links all of them and the libraries they need: the
tarvelo command would load the serial port and MQTT libraries for every render.
"""
import pathlib
import re
import sys

# Lowest first. CONTRIBUTING.md explains the order; src/CMakeLists.txt adds the folders in it.
CORE_LAYERS = ["common", "platform", "i18n", "link", "files", "measure", "net", "session"]
GUI_LAYERS = ["widgets", "chart", "views", "dialogs", "instrument", "app"]
LAYERS = CORE_LAYERS + GUI_LAYERS
TOP = len(LAYERS)  # rank of files directly under src/, such as main.cpp

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s*<([^>]+)>')
META_OBJECT = re.compile(r'^\s*Q_(OBJECT|GADGET)\b', re.MULTILINE)
TARGET_SOURCES = re.compile(r'\btarget_sources\(\s*(\w+)')
# Qt's modules a widget-free library must not see, by the folder their headers are installed in.
GUI_MODULES = ("QtGui", "QtWidgets", "QtPrintSupport", "QtSvg", "QtSvgWidgets", "QtOpenGL")
QT_INCLUDE_ROOTS = [pathlib.Path(p) for p in ("/usr/include/x86_64-linux-gnu/qt6", "/usr/include/aarch64-linux-gnu/qt6",
                                             "/usr/include/qt6")]


def qt_gui_headers():
    """The bare header names (<QWidget>, <QPainter>) of Qt's GUI modules installed on this machine."""
    names = set()
    for root in QT_INCLUDE_ROOTS:
        for module in GUI_MODULES:
            folder = root / module
            if folder.is_dir():
                names.update(p.name for p in folder.iterdir() if p.is_file())
    return names


def is_gui_system_header(header: str, gui_headers) -> bool:
    module = header.split("/")[0]
    return module in GUI_MODULES or header in gui_headers or header.startswith("qcustomplot")


def meta_object_problems(src: pathlib.Path):
    """Headers with meta-object code whose source does not include the moc file of that header."""
    for header in sorted(src.rglob("*.h")):
        if not META_OBJECT.search(header.read_text(encoding="utf-8")):
            continue
        source = header.with_suffix(".cpp")
        moc = f'#include "moc_{header.stem}.cpp"'
        if not source.is_file() or moc not in source.read_text(encoding="utf-8"):
            yield f"src/{source.relative_to(src)}: {moc} is missing"


def library_problems(src: pathlib.Path):
    """Folder lists that add files to the other library than their folder belongs to."""
    for folder in LAYERS:
        lists = src / folder / "CMakeLists.txt"
        if not lists.is_file():
            continue
        expected = "tarvelo_core" if folder in CORE_LAYERS else "tarvelo_gui"
        for number, line in enumerate(lists.read_text(encoding="utf-8").splitlines(), start=1):
            match = TARGET_SOURCES.search(line)
            if match and match.group(1) != expected:
                yield (f"src/{folder}/CMakeLists.txt:{number}: the folder {folder} belongs to {expected}, "
                       f"not {match.group(1)}")


def rank_of_source(relative: pathlib.PurePath):
    """The layer rank of a file under src/, or None for a folder that is not a layer."""
    if len(relative.parts) == 1:
        return TOP
    folder = relative.parts[0]
    return LAYERS.index(folder) if folder in LAYERS else None


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    src = root / "src"
    gui_headers = qt_gui_headers()
    problems = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(src)
        rank = rank_of_source(relative)
        if rank is None:
            problems.append(f"src/{relative}: folder {relative.parts[0]} is not in the layer order")
            continue
        in_core = rank < len(CORE_LAYERS)
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
            system = SYSTEM_INCLUDE.match(line)
            if system and in_core and is_gui_system_header(system.group(1), gui_headers):
                problems.append(f"src/{relative}:{number}: the core folder {relative.parts[0]} includes "
                                f"<{system.group(1)}> of Qt's GUI")
                continue
            match = INCLUDE.match(line)
            if not match or "/" not in match.group(1):
                continue
            target = match.group(1).split("/")[0]
            if target not in LAYERS:
                continue
            if LAYERS.index(target) > rank:
                kind = "GUI" if in_core and target in GUI_LAYERS else "higher"
                problems.append(f"src/{relative}:{number}: {relative.parts[0]} includes "
                                f"{match.group(1)} from the {kind} folder {target}")
    problems.extend(library_problems(src))
    problems.extend(meta_object_problems(src))
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"check-includes: {len(problems)} problem(s); the layer order is "
              f"{' < '.join(CORE_LAYERS)} (core) < {' < '.join(GUI_LAYERS)} (GUI)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
