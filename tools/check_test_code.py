#!/usr/bin/env python3
"""The products hold no test code, read from their symbols with nm.

Usage: check_test_code.py --products PROGRAM... --test-libraries ARCHIVE...

Fails when a product defines a symbol that a library only tests and
benchmarks link defines too (test code linked in), or names a symbol of a
link-time seam (__wrap_*, __real_*), and names each one. Weak symbols, the
template code that every library may hold, are not counted.
"""

import subprocess
import sys

STRONG_TYPES = set("TDBRG")  # external code, data, zeroed data, read-only data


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


def main(arguments):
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
    for product in products:
        defined, seams = symbols(product)
        found = (defined & test_symbols) | seams
        for name in demangled(found):
            print("%s holds test code: %s" % (product, name))
        problems += len(found)
    print("%d products, %d test symbols from %d libraries, %d found in the products"
          % (len(products), len(test_symbols), len(libraries), problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
