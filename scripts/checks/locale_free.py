#!/usr/bin/python3
"""Fails when a conversion between numbers and text that follows the
process's locale is in the sources (see locale_free.query).

usage: locale_free.py BUILD_DIR SOURCE_DIR [FILE...]

Runs clang-query over every translation unit of the project in
BUILD_DIR/compile_commands.json (or only over the FILEs given), so that it
sees the calls the compiler sees: std::to_string of a double, not of an int.
"""
import concurrent.futures
import json
import os
import re
import subprocess
import sys

QUERY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "locale_free.query")
FOLDERS = ("src", "tests", "fuzz", "bench", "include")


def units(build_dir, source_dir):
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
        commands = json.load(f)
    roots = tuple(os.path.join(source_dir, d) + os.sep for d in FOLDERS)
    return sorted({c["file"] for c in commands if os.path.abspath(c["file"]).startswith(roots)})


def matches(build_dir, source_prefix, unit):
    run = subprocess.run([os.environ.get("CLANG_QUERY", "clang-query"), "-p", build_dir, "-f", QUERY, unit],
                         capture_output=True, text=True, errors="replace")
    found = set()
    for line in run.stdout.splitlines() + run.stderr.splitlines():
        m = re.match(r'(.*?:\d+:\d+): note: "root" binds here', line)
        # Inside a system header (GoogleTest's messages) the stream is the
        # library's own, with the classic locale.
        if m and os.path.abspath(m.group(1)).startswith(source_prefix):
            found.add(m.group(1))
    if run.returncode != 0 and not found:
        found.add(f"{unit}:0:0 clang-query falhou: {run.stderr.strip()[:300]}")
    return found


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    build_dir, source_dir = (os.path.abspath(a) for a in sys.argv[1:3])
    todo = sys.argv[3:] or units(build_dir, source_dir)
    found = set()
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for result in pool.map(lambda u: matches(build_dir, source_dir + os.sep, u), todo):
            found |= result
    # Headers are seen once per unit that includes them; a line once.
    lines = sorted({tuple(place.rsplit(":", 2)[:2]) for place in found}, key=lambda p: (p[0], int(p[1])))
    reported = 0
    for path, line in lines:
        line_text = ""
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                line_text = f.readlines()[int(line) - 1].strip()
        except (OSError, IndexError):
            pass
        # A test that shows what the C library does under the locale says so.
        if "locale-dependent on purpose" in line_text:
            continue
        reported += 1
        print(f"{os.path.relpath(path, source_dir)}:{line}: conversão que segue o locale do processo: {line_text}")
    print(f"{len(todo)} unidades verificadas, {reported} conversões dependentes do locale")
    return 1 if reported else 0


if __name__ == "__main__":
    sys.exit(main())
