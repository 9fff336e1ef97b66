#!/usr/bin/env python3
"""Refuse every #include "..." that goes against the library graph of scripts/layers.txt.

Every include of the product, the tests, the benchmarks and the fuzz targets must be spelled from the
project root and name an existing file. An include of the product must stay in its library folder or go
to a folder that the table lets it reach, and the subfolders of one library must not include each other
in a loop. Each fault is printed as "file:line: ..."; the exit code is 1 when there is one.

usage: check-layers.py [--root DIR] [--table FILE]
"""
import argparse
import os
import re
import sys

SOURCE_EXTENSIONS = (".cpp", ".h", ".hpp", ".inc")
# Folders whose includes are checked for their spelling only.
OTHER_FOLDERS = ("tests", "bench", "fuzz")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# Written by the build (moc, uic) beside the sources that include them.
GENERATED = re.compile(r"^(moc_.*\.cpp|.*\.moc|ui_.*\.h)$")


def read_table(path):
    allowed = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if "->" not in line:
                raise SystemExit(f"{path}:{number}: expected 'folder -> folders'")
            source, targets = line.split("->", 1)
            allowed[source.strip()] = targets.split()
    for source, targets in allowed.items():
        for target in targets:
            if target not in allowed:
                raise SystemExit(f"{path}: {source} -> {target}: {target} is not a folder of the table")
    return allowed


def reachable(allowed):
    """The folders each folder reaches through the table; fails on a loop in the table itself."""
    done = {}

    def visit(folder, path):
        if folder in path:
            raise SystemExit("layers.txt has a loop: " + " -> ".join(path[path.index(folder):] + [folder]))
        if folder not in done:
            result = set()
            for target in allowed[folder]:
                result.add(target)
                result |= visit(target, path + [folder])
            done[folder] = result
        return done[folder]

    for folder in allowed:
        visit(folder, [])
    return done


def library_of(path, folders):
    best = None
    for folder in folders:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def source_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        dirnames[:] = sorted(d for d in dirnames
                             if not d.startswith(".") and not (rel == "." and d.startswith("build")))
        for name in sorted(filenames):
            if name.endswith(SOURCE_EXTENSIONS):
                yield os.path.normpath(os.path.join(rel, name))


def subfolder(path, library):
    """The first folder below the library that holds path; None for the library's own files."""
    rest = path[len(library) + 1:].split("/")
    return rest[0] if len(rest) > 1 else None


def loops(edges):
    """The strongly connected groups of more than one folder (Tarjan)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    nodes = sorted(set(edges) | {b for targets in edges.values() for b in targets})

    def connect(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                connect(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for v in nodes:
        if v not in index:
            connect(v)
    return groups


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--table", default=None)
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    table = args.table or os.path.join(root, "scripts", "layers.txt")

    allowed = read_table(table)
    reach = reachable(allowed)
    folders = list(allowed)
    product = {folder.split("/")[0] for folder in folders}

    faults = []
    # library -> (subfolder -> {subfolder: first "file:line"})
    folder_edges = {}
    files = includes = 0
    for path in source_files(root):
        top = path.split("/")[0]
        if top not in product and top not in OTHER_FOLDERS:
            continue
        files += 1
        library = library_of(path, folders) if top in product else None
        if top in product and library is None:
            faults.append(f"{path}:1: not in any folder of {os.path.relpath(table, root)}")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            spelled = m.group(1)
            if GENERATED.match(os.path.basename(spelled)) and "/" not in spelled:
                continue
            includes += 1
            where = f"{path}:{number}"
            if os.path.normpath(spelled) != spelled or spelled.startswith("../") or \
                    not os.path.isfile(os.path.join(root, spelled)):
                faults.append(f'{where}: "{spelled}" is not a file spelled from the project root')
                continue
            if library is None:
                continue
            target = library_of(spelled, folders)
            if target is None:
                faults.append(f'{where}: "{spelled}" is outside the product\'s folders')
                continue
            if target != library and target not in reach[library]:
                faults.append(f'{where}: {library} may not include {target} ("{spelled}")')
                continue
            if target == library:
                a, b = subfolder(path, library), subfolder(spelled, library)
                if a and b and a != b:
                    folder_edges.setdefault(library, {}).setdefault(a, {}).setdefault(b, where)

    for library, edges in sorted(folder_edges.items()):
        for group in loops({a: set(targets) for a, targets in edges.items()}):
            names = ", ".join(f"{library}/{g}" for g in group)
            faults.append(f"{library}: the folders {names} include each other in a loop:")
            for a in group:
                for b, where in sorted(edges.get(a, {}).items()):
                    if b in group:
                        faults.append(f"  {where}: {library}/{a} -> {library}/{b}")

    for fault in faults:
        print(fault)
    if faults:
        print(f"layer check: {len([f for f in faults if not f.startswith(' ')])} fault(s); "
              f"the allowed includes are in {os.path.relpath(table, root)}", file=sys.stderr)
        return 1
    print(f"layer check: {includes} includes of {files} files follow {os.path.relpath(table, root)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
