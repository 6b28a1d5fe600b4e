#!/usr/bin/env python3
"""The include rules of the source tree, checked on every #include.

Usage: check_includes.py ROOT      checks the tree at ROOT
       check_includes.py --self-test

The layers, lowest first (a file may include its own layer and lower ones):

  core      platform/*, document/* and render/*: images, image files, files,
            text, the map document and its codecs, the pixels of the map,
            view and palette
  shell     shell/*: the UI seam, the event queue, Qt and SDL
  flows     flows/*: the commands that ask, tell and play the sound
  edit      edit/*, resources/*
  app       app/*
  tools     bench/*, fuzz/*

Within the core, platform/ never includes document/ or render/, and document/
never includes render/. The converter (cli/) includes only the core. Qt
headers appear only in shell/qt_* and in the benchmark probes that
measure the running editor's widgets (bench/*_probe.cpp), SDL headers only in
shell/sound.cpp. Tests are not checked: they drive every layer.
"""

import os
import re
import sys
import tempfile

SOURCE_SUFFIXES = (".h", ".cpp")
CHECKED_FOLDERS = ("platform", "document", "render", "shell", "flows", "edit", "resources", "app", "cli", "bench", "fuzz")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^(Q[A-Za-z]+|Qt[A-Za-z]*/.*)$")
SDL_HEADER = re.compile(r"^SDL2?(/|\.h$|_)")

LAYER_RANK = {"core": 0, "shell": 1, "flows": 2, "edit": 3, "app": 4, "tools": 5}
# Inside the core, the folders are ranked too.
CORE_FOLDER_RANK = {"platform": 0, "document": 1, "render": 2}


def layer_of(path):
    """The layer of a project file given relative to the root, or None."""
    folder = path.split("/")[0]
    if folder in ("platform", "document", "render"):
        return "core"
    if folder in ("shell", "flows", "app", "cli"):
        return folder
    if folder in ("edit", "resources"):
        return "edit"
    if folder in ("bench", "fuzz"):
        return "tools"
    return None


def rule_breaks(path, header, quoted):
    """What is wrong with `path` including `header`, or None."""
    name = path.split("/")[-1]
    if not quoted:
        in_qt_half = path.startswith("shell/") and name.startswith("qt_")
        is_probe = path.startswith("bench/") and name.endswith("_probe.cpp")
        if QT_HEADER.match(header) and not (in_qt_half or is_probe):
            return "Qt header outside the Qt half of the shell"
        if SDL_HEADER.match(header) and path != "shell/sound.cpp":
            return "SDL header outside the sound of the shell"
        return None
    if "/" not in header:
        return None  # a header beside the file (fuzz_check.h, icon_data.h)
    source = layer_of(path)
    target = layer_of(header)
    if source is None or target is None:
        return None
    if source == "cli":
        return None if target in ("core", "cli") else "the converter includes more than the core"
    if target == "cli":
        return "includes the converter"
    if LAYER_RANK[target] > LAYER_RANK[source]:
        return "%s includes the higher layer %s" % (source, target)
    if source == "core" and target == "core":
        return core_folder_break(path, header)
    return None


def core_folder_break(path, header):
    if CORE_FOLDER_RANK[header.split("/")[0]] > CORE_FOLDER_RANK[path.split("/")[0]]:
        return "core %s includes the higher core folder %s" % (path.split("/")[0], header.split("/")[0])
    return None


def check_tree(root):
    problems = []
    for folder in CHECKED_FOLDERS:
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for file_name in sorted(files):
                if not file_name.endswith(SOURCE_SUFFIXES):
                    continue
                full = os.path.join(directory, file_name)
                path = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        header = match.group(2)
                        problem = rule_breaks(path, header, match.group(1) == '"')
                        if problem:
                            problems.append("%s:%d: #include %s: %s" % (path, number, header, problem))
    return problems


# (file, included header as written, whether the include must be refused)
SELF_TEST_CASES = [
    ("platform/image.cpp", '"platform/image.h"', False),
    ("platform/image.cpp", '"shell/ui.h"', True),
    ("platform/files.cpp", '"document/map_document.h"', True),
    ("platform/png.cpp", "<png.h>", False),
    ("platform/png.cpp", "<QImage>", True),
    ("document/map_file.cpp", '"platform/files.h"', False),
    ("document/map_file.cpp", '"shell/ui.h"', True),
    ("document/map_file.cpp", '"render/map_image.h"', True),
    ("document/map_file.cpp", '"flows/map_file_flow.h"', True),
    ("flows/map_file_flow.cpp", '"shell/ui.h"', False),
    ("flows/map_file_flow.cpp", '"app/commands.h"', True),
    ("flows/target_file.cpp", '"shell/ui.h"', False),
    ("render/map_view.cpp", '"document/editor_state.h"', False),
    ("render/map_view.cpp", '"shell/gui.h"', True),
    ("render/map_view.cpp", '"edit/pen_square.h"', True),
    ("flows/screenshot_flow.cpp", '"flows/target_file.h"', False),
    ("shell/ui.cpp", '"platform/display.h"', False),
    ("shell/ui.cpp", '"flows/map_file_flow.h"', True),
    ("shell/ui.cpp", "<QMessageBox>", True),
    ("shell/qt_gui.cpp", "<QMessageBox>", False),
    ("shell/qt_gui.cpp", "<QtWidgets/QWidget>", False),
    ("shell/qt_gui.cpp", "<SDL.h>", True),
    ("shell/sound.cpp", "<SDL.h>", False),
    ("shell/gui.h", '"app/command_table.h"', True),
    ("edit/canvas_input.cpp", '"shell/ui.h"', False),
    ("edit/canvas_input.cpp", '"app/event_loop.h"', True),
    ("edit/canvas_input.cpp", "<QWidget>", True),
    ("app/main_window.cpp", '"shell/gui.h"', False),
    ("app/main_window.cpp", "<QMainWindow>", True),
    ("app/event_loop.cpp", '"bench/bench_setup.h"', True),
    ("cli/cli.cpp", '"render/map_image.h"', False),
    ("cli/cli.cpp", '"flows/map_file_flow.h"', True),
    ("cli/cli.cpp", '"shell/ui.h"', True),
    ("cli/cli.cpp", "<SDL.h>", True),
    ("app/main.cpp", '"cli/cli.h"', True),
    ("bench/bench_main.cpp", '"shell/ui_script.h"', False),
    ("fuzz/fuzz_bmp.cpp", '"fuzz_check.h"', False),
    ("bench/repaint_probe.cpp", "<QWidget>", False),
    ("bench/file_bench.cpp", "<QWidget>", True),
]


def self_test():
    """Each case alone in a scratch tree must pass or fail as the table says."""
    failures = []
    for path, header, refused in SELF_TEST_CASES:
        with tempfile.TemporaryDirectory() as root:
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full))
            with open(full, "w", encoding="utf-8") as out:
                out.write("// scratch\n#include %s\n" % header)
            problems = check_tree(root)
        if bool(problems) != refused:
            failures.append("%s including %s: expected %s, got %s"
                            % (path, header, "a refusal" if refused else "no problem", problems or "none"))
    for failure in failures:
        print(failure)
    print("%d of %d cases as expected" % (len(SELF_TEST_CASES) - len(failures), len(SELF_TEST_CASES)))
    return 1 if failures else 0


def main(arguments):
    if arguments == ["--self-test"]:
        return self_test()
    if len(arguments) != 1:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    problems = check_tree(arguments[0])
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
