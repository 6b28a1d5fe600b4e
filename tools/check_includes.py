#!/usr/bin/env python3
"""The layer rules of the source tree, checked on every #include and on every
link line of the CMake files.

Usage: check_includes.py ROOT      checks the tree at ROOT
       check_includes.py --self-test

A folder is a layer. The layers, lowest first (a file may include, and a
library may link, its own layer and lower ones):

  core      platform/, document/ and render/: images, image files, files,
            text, the map document and its codecs, the pixels of the map,
            view and palette
  shell     shell/: the UI seam, the event queue, Qt and SDL
  flows     flows/: the commands that ask, tell and play the sound
  edit      edit/, resources/
  app       app/
  tools     bench/, fuzz/

Within the core, platform/ never includes or links document/ or render/, and
document/ never render/. The converter (cli/) uses only the core, and nothing
uses it. Tests are not checked: they drive every layer. The benchmarks and
fuzzers may also use the tests' shared helpers (tests/support/), such as the
reference view they check against.

A quoted include is resolved as the compiler resolves it, beside the
including file first, then from the root; one that resolves to no file of the
tree, or to a file outside the layers, is refused. A project header in angle
brackets is refused. Every other header in angle brackets is the standard
library's, the system's (POSIX) or a third-party library's, and a
third-party library's header belongs to the files listed as its home below.
"""

import fnmatch
import os
import re
import sys
import tempfile

SOURCE_SUFFIXES = (".h", ".cpp")
CMAKE_FILE = re.compile(r"^(CMakeLists\.txt|.*\.cmake)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

LAYER_RANK = {"core": 0, "shell": 1, "flows": 2, "edit": 3, "app": 4, "tools": 5}
# Inside the core, the folders are ranked too.
CORE_FOLDER_RANK = {"platform": 0, "document": 1, "render": 2}
# Folders never read: the tests drive every layer; build trees are made by CMake.
UNCHECKED_FOLDERS = {"tests", ".git"}

# Each third-party library: its headers and the files where they may appear.
THIRD_PARTY = [
    ("Qt", re.compile(r"^(Q[A-Za-z]+|Qt[A-Za-z]*/.*)$"), ["shell/qt_*", "bench/*_probe.cpp"]),
    ("xcb", re.compile(r"^xcb/"), ["shell/qt_*"]),
    ("SDL", re.compile(r"^SDL2?(/|\.h$|_)"), ["shell/sound.cpp"]),
    ("libpng", re.compile(r"^png(conf)?\.h$"), ["platform/png.cpp"]),
    ("zlib", re.compile(r"^zlib\.h$"),
     ["platform/png.cpp", "platform/parallel_deflate.cpp", "document/tmx_layer_data.cpp", "bench/*"]),
    ("pugixml", re.compile(r"^pugixml\.hpp$"), ["document/tmx_*"]),
    ("zstd", re.compile(r"^zstd\.h$"), ["document/tmx_*"]),
    ("Google Benchmark", re.compile(r"^benchmark/"), ["bench/*"]),
]

STANDARD_HEADERS = set("""
    algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono cinttypes
    climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp csignal
    cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution
    filesystem format forward_list fstream functional future initializer_list iomanip ios iosfwd iostream
    istream iterator latch limits list locale map memory memory_resource mutex new numbers numeric optional
    ostream queue random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span
    sstream stack stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
    type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector version
""".split())
# The POSIX interfaces of the system.
SYSTEM_HEADER = re.compile(r"^(unistd|fcntl|signal|poll|dirent|pwd|spawn|termios|sched|pthread|"
                           r"sys/[a-z_]+|arpa/inet|netinet/in)\.h$")

CMAKE_TARGET = re.compile(r"\badd_(?:library|executable)\(\s*([^\s)]+)")
CMAKE_LINK = re.compile(r"\btarget_link_libraries\(\s*([^\s)]+)([^)]*)\)", re.S)
CMAKE_WORD = re.compile(r"[A-Za-z0-9_.+${}-]+")


def layer_of(path):
    """The layer of a project file given relative to the root, or None."""
    folder = path.split("/")[0]
    if folder in CORE_FOLDER_RANK:
        return "core"
    if folder in ("shell", "flows", "app", "cli"):
        return folder
    if folder in ("edit", "resources"):
        return "edit"
    if folder in ("bench", "fuzz"):
        return "tools"
    return None


def layer_break(source, target):
    """What is wrong with project file (or folder) `source` using `target`, or None."""
    source_layer = layer_of(source)
    target_layer = layer_of(target)
    if source_layer == "tools" and target.startswith("tests/support/"):
        return None
    if target_layer is None:
        return "%s lies outside the layers" % target
    if source_layer == "cli":
        return None if target_layer in ("core", "cli") else "the converter uses more than the core"
    if target_layer == "cli":
        return "uses the converter"
    if LAYER_RANK[target_layer] > LAYER_RANK[source_layer]:
        return "%s uses the higher layer %s" % (source_layer, target_layer)
    if source_layer == "core" and target_layer == "core":
        source_folder = source.split("/")[0]
        target_folder = target.split("/")[0]
        if CORE_FOLDER_RANK[target_folder] > CORE_FOLDER_RANK[source_folder]:
            return "core %s uses the higher core folder %s" % (source_folder, target_folder)
    return None


def resolve(root, path, header, quoted):
    """The tree file that `header` names, relative to the root, or None.

    Quoted: beside the including file first, then from the root; angle
    brackets: from the root alone, the project's one include folder."""
    candidates = [os.path.join(os.path.dirname(path), header)] if quoted else []
    candidates.append(header)
    for candidate in candidates:
        relative = os.path.normpath(candidate).replace(os.sep, "/")
        if not relative.startswith("../") and os.path.isfile(os.path.join(root, relative)):
            return relative
    return None


def system_header_break(path, header):
    """What is wrong with `path` including the non-project header `header`, or None."""
    for library, pattern, homes in THIRD_PARTY:
        if pattern.match(header):
            if any(fnmatch.fnmatchcase(path, home) for home in homes):
                return None
            return "%s header outside its home (%s)" % (library, ", ".join(homes))
    if header in STANDARD_HEADERS or SYSTEM_HEADER.match(header):
        return None
    return "a header of no known library: give it a home in check_includes.py"


def include_break(root, path, header, quoted):
    """What is wrong with `path` including `header`, or None."""
    resolved = resolve(root, path, header, quoted)
    if not quoted:
        if resolved is not None:
            return "a project header in angle brackets"
        return system_header_break(path, header)
    if resolved is None:
        return "names no file of the tree, beside the file or from the root"
    return layer_break(path, resolved)


def tree_files(root, wanted, with_tests=False):
    """Files under `root` whose name `wanted` accepts, relative to the root,
    outside the build trees and, unless `with_tests`, the tests."""
    skipped = {".git"} if with_tests else UNCHECKED_FOLDERS
    for directory, folders, files in os.walk(root):
        folders[:] = sorted(folder for folder in folders
                            if folder not in skipped
                            and not os.path.isfile(os.path.join(directory, folder, "CMakeCache.txt")))
        for file_name in sorted(files):
            if wanted(file_name):
                yield os.path.relpath(os.path.join(directory, file_name), root).replace(os.sep, "/")


def check_sources(root):
    problems = []
    for path in tree_files(root, lambda name: name.endswith(SOURCE_SUFFIXES)):
        if layer_of(path) is None:
            problems.append("%s: a source file outside the layers" % path)
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                header = match.group(2)
                problem = include_break(root, path, header, match.group(1) == '"')
                if problem:
                    problems.append("%s:%d: #include %s: %s" % (path, number, header, problem))
    return problems


def check_links(root):
    """Every link line of a layer's target to another project target, by the
    folders that define them; the tests' targets are known but not checked."""
    texts = {}
    for path in tree_files(root, lambda name: CMAKE_FILE.match(name) is not None, with_tests=True):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as cmake:
            # Comments go, so that a target named in one is not read as linked.
            texts[path] = re.sub(r"#[^\n]*", "", cmake.read())
    folder_of_target = {}
    for path, text in texts.items():
        for target in CMAKE_TARGET.findall(text):
            folder_of_target[target] = os.path.dirname(path)
    problems = []
    for path, text in texts.items():
        for target, arguments in CMAKE_LINK.findall(text):
            if target not in folder_of_target or layer_of(folder_of_target[target] + "/") is None:
                continue
            source = folder_of_target[target] + "/"
            for linked in CMAKE_WORD.findall(arguments):
                if linked in folder_of_target and linked != target:
                    problem = layer_break(source, folder_of_target[linked] + "/")
                    if problem:
                        problems.append("%s: %s links %s: %s" % (path, target, linked, problem))
    return problems


def check_tree(root):
    return check_sources(root) + check_links(root)


# The tree every self-test case starts from: a few files of each layer and
# the CMake files that define the layers' targets.
SCRATCH_TREE = {
    "platform/image.h": "", "platform/files.h": "", "platform/png.cpp": "",
    "document/map_document.h": "", "document/tmx_layer_data.cpp": "",
    "render/map_image.h": "", "shell/ui.h": "", "shell/gui.h": "", "flows/map_file_flow.h": "",
    "flows/target_file.h": "", "edit/pen_square.h": "", "resources/icon_data.h": "",
    "app/commands.h": "", "cli/cli.h": "", "bench/bench_setup.h": "", "fuzz/fuzz_check.h": "",
    "tests/support/write_faults.h": "", "tests/support/reference_view.h": "",
    "platform/CMakeLists.txt": "add_library(tessellor_platform STATIC image.cpp)\n",
    "document/CMakeLists.txt": "add_library(tessellor_document STATIC map_file.cpp)\n"
                               "add_library(tessellor_tmx STATIC tmx_file.cpp)\n",
    "render/CMakeLists.txt": "add_library(tessellor_render STATIC map_view.cpp)\n",
    "shell/CMakeLists.txt": "add_library(tessellor_ui STATIC ui.cpp)\nadd_library(tessellor_gui STATIC qt_gui.cpp)\n",
    "flows/CMakeLists.txt": "add_library(tessellor_flows STATIC export_flow.cpp)\n",
    "edit/CMakeLists.txt": "add_library(tessellor_edit STATIC pen_square.cpp)\n",
    "app/CMakeLists.txt": "add_library(tessellor_app STATIC commands.cpp)\nadd_executable(tessellor main.cpp)\n",
    "cli/CMakeLists.txt": "add_executable(tessellor-cli main.cpp)\n",
    "bench/CMakeLists.txt": "add_executable(tessellor-bench bench_main.cpp)\n",
    "tests/CMakeLists.txt": "add_library(tessellor_test_support STATIC x.cpp)\n",
    "tests/support/CMakeLists.txt": "add_library(tessellor_reference_view STATIC reference_view.cpp)\n",
}

# (file, text added to it, whether the tree must then be refused). A source
# file gets the #include written; a CMake file gets the line as it stands.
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
    ("render/map_view.cpp", '"document/map_document.h"', False),
    ("render/map_view.cpp", '"shell/gui.h"', True),
    ("render/map_view.cpp", '"edit/pen_square.h"', True),
    ("flows/screenshot_flow.cpp", '"flows/target_file.h"', False),
    ("shell/ui.cpp", '"platform/image.h"', False),
    ("shell/ui.cpp", '"flows/map_file_flow.h"', True),
    ("shell/ui.cpp", "<QMessageBox>", True),
    ("shell/qt_gui.cpp", "<QMessageBox>", False),
    ("shell/qt_gui.cpp", "<QtWidgets/QWidget>", False),
    ("shell/qt_gui.cpp", "<SDL.h>", True),
    ("shell/sound.cpp", "<SDL.h>", False),
    ("shell/gui.h", '"app/commands.h"', True),
    ("edit/canvas_input.cpp", '"shell/ui.h"', False),
    ("edit/canvas_input.cpp", '"app/commands.h"', True),
    ("edit/canvas_input.cpp", "<QWidget>", True),
    ("app/main_window.cpp", '"shell/gui.h"', False),
    ("app/main_window.cpp", "<QMainWindow>", True),
    ("app/event_loop.cpp", '"bench/bench_setup.h"', True),
    ("cli/cli.cpp", '"render/map_image.h"', False),
    ("cli/cli.cpp", '"flows/map_file_flow.h"', True),
    ("cli/cli.cpp", '"shell/ui.h"', True),
    ("cli/cli.cpp", "<SDL.h>", True),
    ("app/main.cpp", '"cli/cli.h"', True),
    ("bench/bench_main.cpp", '"shell/ui.h"', False),
    ("bench/repaint_probe.cpp", "<QWidget>", False),
    ("bench/file_bench.cpp", "<QWidget>", True),
    ("resources/icons.cpp", '"icon_data.h"', False),
    ("fuzz/fuzz_bmp.cpp", '"fuzz_check.h"', False),
    ("fuzz/fuzz_map_reader.cpp", '"tests/support/reference_view.h"', False),
    ("render/map_view.cpp", '"tests/support/reference_view.h"', True),
    # A header named without its folder resolves beside the file or from the
    # root, not through some other folder.
    ("document/map_file.cpp", '"map_file_flow.h"', True),
    ("render/map_view.cpp", '"image.h"', True),
    # A path that leaves the layers: upward, into a folder that is no layer,
    # or out of the tree.
    ("platform/image.cpp", '"../app/commands.h"', True),
    ("document/map_file.cpp", '"../platform/files.h"', False),
    ("app/main.cpp", '"tests/support/write_faults.h"', True),
    ("app/main.cpp", '"../../outside.h"', True),
    ("app/main.cpp", '"QWidget"', True),
    # A project header in angle brackets.
    ("platform/files.cpp", "<document/map_document.h>", True),
    ("app/main.cpp", "<platform/image.h>", True),
    # Third-party headers in their homes and nowhere else.
    ("render/map_view.cpp", "<png.h>", True),
    ("flows/export_flow.cpp", "<zlib.h>", True),
    ("document/tmx_layer_data.cpp", "<zlib.h>", False),
    ("document/tmx_layer_data.cpp", "<zstd.h>", False),
    ("document/tmx_file.cpp", "<pugixml.hpp>", False),
    ("app/main.cpp", "<pugixml.hpp>", True),
    ("edit/pen_square.cpp", "<xcb/xcb.h>", True),
    ("shell/qt_dialog.cpp", "<xcb/xcb.h>", False),
    ("platform/files.cpp", "<curl/curl.h>", True),
    ("platform/files.cpp", "<sys/stat.h>", False),
    ("platform/files.cpp", "<string_view>", False),
    # A source file in a folder that is no layer.
    ("misc/helper.cpp", "<vector>", True),
    # Link lines, one or several lines long.
    ("render/CMakeLists.txt", "target_link_libraries(tessellor_render PUBLIC tessellor_document tessellor_platform)",
     False),
    ("platform/CMakeLists.txt", "target_link_libraries(tessellor_platform PUBLIC tessellor_ui)", True),
    ("document/CMakeLists.txt", "target_link_libraries(tessellor_document PUBLIC tessellor_render)", True),
    ("document/CMakeLists.txt", "target_link_libraries(tessellor_tmx PRIVATE PNG::PNG tessellor_document)", False),
    ("shell/CMakeLists.txt", "target_link_libraries(tessellor_gui PUBLIC tessellor_ui\n  tessellor_flows)", True),
    ("flows/CMakeLists.txt", "target_link_libraries(tessellor_flows PUBLIC tessellor_render tessellor_ui)", False),
    ("edit/CMakeLists.txt", "target_link_libraries(tessellor_edit PUBLIC $<BUILD_INTERFACE:tessellor_app>)", True),
    ("app/CMakeLists.txt", "target_link_libraries(tessellor PRIVATE tessellor_app tessellor_gui)", False),
    ("cli/CMakeLists.txt", "target_link_libraries(tessellor-cli PRIVATE tessellor_render tessellor_tmx)", False),
    ("cli/CMakeLists.txt", "target_link_libraries(tessellor-cli PRIVATE tessellor_ui)", True),
    ("app/CMakeLists.txt", "target_link_libraries(tessellor_app PUBLIC tessellor-cli)", True),
    ("app/CMakeLists.txt", "target_link_libraries(tessellor_app PUBLIC tessellor_test_support)", True),
    ("bench/CMakeLists.txt", "target_link_libraries(tessellor-bench PRIVATE tessellor_app)", False),
    ("bench/CMakeLists.txt", "target_link_libraries(tessellor-bench PRIVATE tessellor_reference_view)", False),
    ("bench/CMakeLists.txt", "target_link_libraries(tessellor-bench PRIVATE tessellor_test_support)", True),
    ("app/CMakeLists.txt", "target_link_libraries(tessellor_app PUBLIC tessellor_reference_view)", True),
    ("app/CMakeLists.txt", "# target_link_libraries(tessellor_app PUBLIC tessellor-bench)", False),
]


def self_test():
    """Each case alone in a scratch tree must pass or fail as the table says."""
    failures = []
    for path, text, refused in SELF_TEST_CASES:
        with tempfile.TemporaryDirectory() as root:
            files = dict(SCRATCH_TREE)
            added = text + "\n" if CMAKE_FILE.match(os.path.basename(path)) else "#include %s\n" % text
            files[path] = files.get(path, "") + added
            for name, content in files.items():
                full = os.path.join(root, name)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as out:
                    out.write(content)
            problems = check_tree(root)
        if bool(problems) != refused:
            failures.append("%s with %s: expected %s, got %s"
                            % (path, text, "a refusal" if refused else "no problem", problems or "none"))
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
