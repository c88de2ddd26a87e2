#!/usr/bin/env python3
"""Holds the folder table of docs/architecture.md to the code's include lines.

usage: check_folder_table.py --root SOURCE_DIR

For every row of the table whose folder is one of the engine's (a single
name such as `scene/`), the folders named in its "includes" column must be
exactly the other engine folders that the folder's own files include
("#include "x/..."). A folder that includes one more, or one the row names
and the code no longer includes, is a fault: the table is what a newcomer
reads to learn what may include what. Every engine folder on disk must have
its row. Prints each fault; exit status 1 when there is one.
"""

import argparse
import os
import re
import sys

ROW = re.compile(r"^\| `([a-z_]+)/` \|(.*)\|(.*)\|\s*$")
NAMED = re.compile(r"`([a-z_]+)/`")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/', re.M)


def included_folders(root, folder, engine):
    found = set()
    for name in os.listdir(os.path.join(root, folder)):
        if not name.endswith((".h", ".cpp")):
            continue
        with open(os.path.join(root, folder, name), encoding="utf-8") as f:
            for other in INCLUDE.findall(f.read()):
                if other != folder and other in engine:
                    found.add(other)
    return found


def engine_folders(root):
    # The folders the engine library is built from, as the top CMakeLists
    # globs them ("app/*.cpp io/*.cpp ...").
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
        return set(re.findall(r"\b([a-z_]+)/\*\.cpp", f.read()))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True)
    args = parser.parse_args()
    engine = engine_folders(args.root) | {"web"}
    page = os.path.join(args.root, "docs", "architecture.md")
    rows = {}
    with open(page, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = ROW.match(line)
            if m and m.group(1) in engine:
                rows[m.group(1)] = (number, set(NAMED.findall(m.group(3))))
    faults = []
    for folder in sorted(engine):
        if folder not in rows:
            faults.append(f"{page}: no row for `{folder}/`")
            continue
        number, named = rows[folder]
        actual = included_folders(args.root, folder, engine)
        for extra in sorted(actual - named):
            faults.append(f"{page}:{number}: `{folder}/` includes `{extra}/`, the row does not say so")
        for gone in sorted(named - actual):
            faults.append(f"{page}:{number}: `{folder}/` names `{gone}/`, which it does not include")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
