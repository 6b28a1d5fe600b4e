#!/usr/bin/env python3
"""The products hold no test code, read from their symbols with nm and from
the linker's maps.

Usage: check_test_code.py [--unused-functions] --products PROGRAM... --test-libraries ARCHIVE...
       check_test_code.py --self-test

Fails when a product defines a symbol that a library only tests and
benchmarks link defines too (test code linked in), or names a symbol of a
link-time seam (__wrap_*, __real_*), and names each one.

With --unused-functions, given every product of the project, fails too on a
function of the project that no product calls. Each product is
linked with --gc-sections from code compiled with -ffunction-sections, and
writes its map beside it (PROGRAM.map): the map's discarded input sections
name the functions that nothing in that product reaches. A function of one of
the project's libraries (libtessellor_*.a) or of a product's own objects is
unused when its section is discarded from every product that links its
object and kept by none: a core function that the editor calls but the
converter does not is used. Only the functions the project defines count
(nm's T and t), not the inline and template code (W) that every object may
hold a copy of. A build without the editor cannot tell: the editor's core
functions are ones the converter leaves out.

Weak symbols, the template code that every library may hold, are not counted.
"""

import os
import re
import subprocess
import sys

STRONG_TYPES = set("TDBRG")  # external code, data, zeroed data, read-only data
FUNCTION_TYPES = set("Tt")  # code the project defines, external or local

# Sections of a function's code: .text.NAME, and its cold part
# .text.unlikely.NAME. Start-up and exit code is not a function anyone calls.
SECTION = re.compile(r"^\.text\.(?:unlikely\.|hot\.)?(?!startup\.|exit\.)(\S+)$")
# An input of the link that is the project's: a member of one of its
# libraries, "DIR/libtessellor_x.a(file.cpp.o)", or an object of a program,
# "CMakeFiles/tessellor.dir/main.cpp.o".
PROJECT_INPUT = re.compile(r"(?:^|/)(libtessellor_[A-Za-z0-9_]+\.a)\(([^()]+)\)$|(?:^|/)CMakeFiles/[^/]+\.dir/.+\.o$")


def symbols(path):
    """The strong external symbols that `path` defines, and every symbol it
    names, defined or not, that belongs to a link-time seam."""
    output = subprocess.run(["nm", path], check=True, capture_output=True, text=True).stdout
    defined = set()
    seams = set()
    for line in output.splitlines():
        fields = line.split()
        if not fields:
            continue
        if len(fields) == 3 and fields[1] in STRONG_TYPES:
            defined.add(fields[2])
        if fields[-1].startswith(("__wrap_", "__real_")):
            seams.add(fields[-1])
    return defined, seams


def demangled(symbols):
    if not symbols:
        return []
    output = subprocess.run(["c++filt"], input="\n".join(sorted(symbols)), check=True,
                            capture_output=True, text=True).stdout
    return output.splitlines()


def map_sections(text):
    """The function sections of a linker map, as (input, symbol, kept)
    triples: `input` as the map names it, `kept` False for a discarded one."""
    found = []
    kept = None
    pending = None  # a section name whose input follows on the next line
    for line in text.splitlines():
        if line.startswith("Discarded input sections"):
            kept = False
            continue
        if line.startswith("Linker script and memory map"):
            kept = True
            continue
        if kept is None or not line.startswith(" "):
            pending = None
            continue
        fields = line.split()
        if pending is not None:
            # "  ADDRESS SIZE INPUT" under a long section name.
            if len(fields) >= 3 and fields[0].startswith("0x"):
                found.append((" ".join(fields[2:]), pending, kept))
            pending = None
            continue
        if not fields or not line.startswith(" .text."):
            continue
        match = SECTION.match(fields[0])
        if match is None:
            continue
        if len(fields) == 1:
            pending = match.group(1)
        elif len(fields) >= 4:
            found.append((" ".join(fields[3:]), match.group(1), kept))
    return found


def located(path, base):
    """`path` as the linker was given it, relative to the folder it ran in:
    the folder of the map or one above it (the build's top folder)."""
    if os.path.isabs(path):
        return os.path.normpath(path)
    folder = base
    while True:
        candidate = os.path.normpath(os.path.join(folder, path))
        parent = os.path.dirname(folder)
        if os.path.exists(candidate) or parent == folder:
            return candidate
        folder = parent


def project_object(input_name, base, locate=located):
    """The file to read with nm for an input of the link, and the member of
    an archive it names (None for an object file); None when the input is not
    the project's."""
    match = PROJECT_INPUT.search(input_name)
    if match is None:
        return None
    if match.group(1):
        return locate(input_name[:input_name.rindex("(")], base), match.group(2)
    return locate(input_name, base), None


def defined_functions(path, member, cache):
    """The functions (nm T and t) that one object of the project defines."""
    if path not in cache:
        output = subprocess.run(["nm", "-A", path], check=True, capture_output=True, text=True).stdout
        members = {}
        for line in output.splitlines():
            # "ARCHIVE:MEMBER:ADDRESS TYPE NAME", or "OBJECT:ADDRESS TYPE NAME".
            place, _, rest = line.rpartition(":")
            fields = rest.split()
            if len(fields) != 3 or fields[1] not in FUNCTION_TYPES:
                continue
            name = place.split(":")[-1] if place.count(":") else None
            members.setdefault(name if path.endswith(".a") else None, set()).add(fields[2])
        cache[path] = members
    return cache[path].get(member, set())


DIE = re.compile(r"^ <(\d+)><([0-9a-f]+)>: Abbrev Number: \d+ \((DW_TAG_\w+)\)")
ATTRIBUTE = re.compile(r"^ +<[0-9a-f]+> +(DW_AT_\w+) *: (.*)$")
REFERENCE = re.compile(r"<0x([0-9a-f]+)>")


def inline_calls(text):
    """The calls that the compiler inlined in one object, read from its debug
    information (readelf --debug-dump=info) as (caller, callee) pairs of
    linkage names: a function inlined where it is called leaves no section
    of its own behind, only its out-of-line copy, which the link discards."""
    dies = {}  # offset: [tag, linkage name, reference to follow, name]
    calls = []  # (offset of the caller's entry, offset of the callee's origin)
    stack = []  # (depth, offset) of the open subprograms and inlined calls
    current = None
    for line in text.splitlines():
        match = DIE.match(line)
        if match:
            depth, offset, tag = int(match.group(1)), int(match.group(2), 16), match.group(3)
            current = [tag, None, None, None]
            dies[offset] = current
            while stack and stack[-1][0] >= depth:
                stack.pop()
            if tag in ("DW_TAG_subprogram", "DW_TAG_inlined_subroutine"):
                if tag == "DW_TAG_inlined_subroutine" and stack:
                    calls.append((stack[-1][1], offset))
                stack.append((depth, offset))
            continue
        match = ATTRIBUTE.match(line)
        if match is None or current is None:
            continue
        name, value = match.groups()
        if name == "DW_AT_linkage_name":
            current[1] = value.split(": ")[-1].strip()
        elif name == "DW_AT_name":
            current[3] = value.split(": ")[-1].strip()
        elif name in ("DW_AT_abstract_origin", "DW_AT_specification") and current[2] is None:
            reference = REFERENCE.search(value)
            if reference:
                current[2] = int(reference.group(1), 16)

    # A function is known by its linkage name; one of an unnamed namespace,
    # which has none here, by "name:" and its plain name.
    def linkage_name(offset):
        plain = None
        for _ in range(8):
            entry = dies.get(offset)
            if entry is None:
                break
            if entry[1]:
                return entry[1]
            plain = plain or entry[3]
            offset = entry[2]
        return "name:" + plain if plain else None

    pairs = set()
    for caller, callee in calls:
        caller_name = linkage_name(caller)
        callee_name = linkage_name(dies[callee][2]) if dies[callee][2] is not None else None
        if caller_name and callee_name:
            pairs.add((caller_name, callee_name))
    return pairs


def plain_name(demangled_name):
    """"f" of "a::(anonymous namespace)::f(int) const"."""
    return demangled_name.replace("(anonymous namespace)::", "").split("(")[0].split("::")[-1]


def debug_information(path, member):
    """readelf's reading of the debug information of one object."""
    output = subprocess.run(["readelf", "--debug-dump=info", path], check=True, capture_output=True,
                            text=True, errors="replace").stdout
    if member is None:
        return output
    # An archive: the part of its member, after "File: ARCHIVE(MEMBER)".
    for part in output.split("\nFile: "):
        if part.split("\n", 1)[0].endswith("(%s)" % member):
            return part
    return ""


def unused_functions(maps):
    """The project's functions that every product discards, from the maps
    (path and text) of all the products. A discarded function whose calls
    were all inlined is used when a function that the products keep inlined
    it, or a function inlined in one of those."""
    kept = set()
    discarded = set()
    nm_cache = {}
    for path, text in maps:
        base = os.path.dirname(os.path.abspath(path))
        for input_name, symbol, is_kept in map_sections(text):
            place = project_object(input_name, base)
            if place is None:
                continue
            (kept if is_kept else discarded).add((place, symbol))
    candidates = {}
    for place, symbol in discarded - kept:
        if symbol in defined_functions(place[0], place[1], nm_cache):
            candidates.setdefault(place, set()).add(symbol)
    unused = set()
    for place, symbols in candidates.items():
        callers = {}
        for caller, callee in inline_calls(debug_information(*place)):
            callers.setdefault(callee, set()).add(caller)
        kept_here = {symbol for kept_place, symbol in kept if kept_place == place}
        # The plain names of the functions kept, for those known by no other.
        kept_here |= {"name:" + plain_name(name) for name in demangled(kept_here)}
        for symbol in symbols:
            # Up the chain of the functions that inlined it, to one that stays.
            seen = set()
            waiting = [symbol]
            used = False
            while waiting and not used:
                name = waiting.pop()
                for caller in callers.get(name, ()):
                    if caller in kept_here:
                        used = True
                    elif caller not in seen:
                        seen.add(caller)
                        waiting.append(caller)
            if not used:
                unused.add(symbol)
    return unused


def self_test():
    """The map reader on a made-up map, as GNU ld writes one."""
    text = "\n".join([
        "Archive member included to satisfy reference by file (symbol)",
        "",
        "Discarded input sections",
        "",
        " .text          0x0000000000000000        0x0 /usr/lib/x86_64-linux-gnu/Scrt1.o",
        " .text._Z7unusedv",
        "                0x0000000000000000       0x1a ../platform/libtessellor_platform.a(image.cpp.o)",
        " .text.unlikely._Z4coldv",
        "                0x0000000000000000        0x8 ../platform/libtessellor_platform.a(image.cpp.o)",
        " .text.startup._GLOBAL__sub_I_x",
        "                0x0000000000000000        0x8 ../platform/libtessellor_platform.a(image.cpp.o)",
        " .text._Z1fv   0x0000000000000000        0x4 CMakeFiles/tessellor.dir/main.cpp.o",
        "",
        "Memory Configuration",
        "",
        "Linker script and memory map",
        "",
        " .text._Z4usedv",
        "                0x0000000000001000       0x10 ../platform/libtessellor_platform.a(image.cpp.o)",
        "                0x0000000000001000                used()",
        " .text._ZN5QFoo3barEv",
        "                0x0000000000001010       0x10 /usr/lib/libQt6Widgets.so",
    ])
    expected = [
        ("../platform/libtessellor_platform.a(image.cpp.o)", "_Z7unusedv", False),
        ("../platform/libtessellor_platform.a(image.cpp.o)", "_Z4coldv", False),
        ("CMakeFiles/tessellor.dir/main.cpp.o", "_Z1fv", False),
        ("../platform/libtessellor_platform.a(image.cpp.o)", "_Z4usedv", True),
        ("/usr/lib/libQt6Widgets.so", "_ZN5QFoo3barEv", True),
    ]
    failures = 0
    got = map_sections(text)
    if got != expected:
        print("map sections: expected %s, got %s" % (expected, got))
        failures += 1
    places = [
        ("../platform/libtessellor_platform.a(image.cpp.o)", ("/b/platform/libtessellor_platform.a", "image.cpp.o")),
        ("CMakeFiles/tessellor.dir/main.cpp.o", ("/b/app/CMakeFiles/tessellor.dir/main.cpp.o", None)),
        ("/usr/lib/libQt6Widgets.so", None),
        ("/usr/lib/x86_64-linux-gnu/libpng16.a(png.o)", None),
    ]
    for input_name, place in places:
        got = project_object(input_name, "/b/app", lambda path, base: os.path.normpath(os.path.join(base, path)))
        if got != place:
            print("input %s: expected %s, got %s" % (input_name, place, got))
            failures += 1
    # An inlined call of f in g, and one of h inlined within it.
    info = "\n".join([
        " <1><100>: Abbrev Number: 5 (DW_TAG_subprogram)",
        "    <101>   DW_AT_name        : (indirect string, offset: 0x1): f",
        "    <105>   DW_AT_linkage_name: (indirect string, offset: 0x2): _Z1fv",
        "    <109>   DW_AT_inline      : 1\t(inlined)",
        " <1><110>: Abbrev Number: 6 (DW_TAG_subprogram)",
        "    <111>   DW_AT_specification: <0x120>",
        " <1><120>: Abbrev Number: 7 (DW_TAG_subprogram)",
        "    <121>   DW_AT_linkage_name: (indirect string, offset: 0x3): _Z1hv",
        " <1><130>: Abbrev Number: 8 (DW_TAG_subprogram)",
        "    <131>   DW_AT_linkage_name: (indirect string, offset: 0x4): _Z1gv",
        " <2><140>: Abbrev Number: 9 (DW_TAG_inlined_subroutine)",
        "    <141>   DW_AT_abstract_origin: <0x100>",
        " <3><150>: Abbrev Number: 9 (DW_TAG_inlined_subroutine)",
        "    <151>   DW_AT_abstract_origin: <0x110>",
        " <2><160>: Abbrev Number: 0",
        " <1><170>: Abbrev Number: 10 (DW_TAG_subprogram)",
        "    <171>   DW_AT_name        : (indirect string, offset: 0x5): helper",
        " <1><180>: Abbrev Number: 11 (DW_TAG_subprogram)",
        "    <181>   DW_AT_specification: <0x170>",
        " <2><190>: Abbrev Number: 9 (DW_TAG_inlined_subroutine)",
        "    <191>   DW_AT_abstract_origin: <0x100>",
    ])
    got = inline_calls(info)
    expected_calls = {("_Z1gv", "_Z1fv"), ("_Z1fv", "_Z1hv"), ("name:helper", "_Z1fv")}
    if got != expected_calls:
        print("inline calls: expected %s, got %s" % (expected_calls, got))
        failures += 1
    for name, plain in [("a::(anonymous namespace)::helper(int) const", "helper"), ("f()", "f")]:
        if plain_name(name) != plain:
            print("plain name of %s: expected %s, got %s" % (name, plain, plain_name(name)))
            failures += 1
    print("%d failures" % failures)
    return 1 if failures else 0


def main(arguments):
    if arguments == ["--self-test"]:
        return self_test()
    find_unused = "--unused-functions" in arguments
    if find_unused:
        arguments = [argument for argument in arguments if argument != "--unused-functions"]
    if "--products" not in arguments or "--test-libraries" not in arguments:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    split = arguments.index("--test-libraries")
    products = arguments[arguments.index("--products") + 1:split]
    libraries = arguments[split + 1:]
    test_symbols = set()
    for library in libraries:
        test_symbols |= symbols(library)[0]
    problems = 0
    maps = []
    for product in products:
        defined, seams = symbols(product)
        found = (defined & test_symbols) | seams
        for name in demangled(found):
            print("%s holds test code: %s" % (product, name))
        problems += len(found)
        if find_unused:
            with open(product + ".map", encoding="utf-8", errors="replace") as map_file:
                maps.append((product + ".map", map_file.read()))
    unused = unused_functions(maps)
    for name in demangled(unused):
        print("no product calls %s" % name)
    print("%d products, %d test symbols from %d libraries, %d found in the products, %d functions no product calls"
          % (len(products), len(test_symbols), len(libraries), problems, len(unused)))
    return 1 if problems or unused else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
