#!/usr/bin/env python3
"""Refuse every include and every link that goes against the library graph of scripts/layers.txt.

Every include of the product, the tests, the benchmarks and the fuzz targets must be spelled from the
project root, in quotes, and name an existing file; a project header included with angle brackets is
refused. An include of the product must stay in its library folder or go to a folder that the table lets
it reach, and the subfolders of one library must not include each other in a loop. Every top-level folder
that holds a source file is a folder of the table or one of the folders checked for spelling only.

The CMakeLists.txt files of the product are read too: a target (add_library, add_executable) belongs to the
folder of the table that holds its CMakeLists.txt, and target_link_libraries may name only libraries of
that folder or of the folders its row reaches.

The block of the layers in docs/ARCHITECTURE.md is written from the table and the library names of CMake
(--write-doc); the check fails when the block differs, and when the document's folder table does not
mention a folder of the table.

Each fault is printed as "file:line: ..."; the exit code is 1 when there is one.

usage: check-layers.py [--root DIR] [--table FILE] [--write-doc]
"""
import argparse
import os
import re
import sys

SOURCE_EXTENSIONS = (".cpp", ".h", ".hpp", ".inc")
# Folders whose includes are checked for their spelling only.
OTHER_FOLDERS = ("tests", "bench", "fuzz")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
ANGLE_INCLUDE = re.compile(r"^\s*#\s*include\s*<([^>]+)>")
# Written by the build (moc, uic) beside the sources that include them.
GENERATED = re.compile(r"^(moc_.*\.cpp|.*\.moc|ui_.*\.h)$")
# The root's include target: every target links it for the one include folder, whatever its layer.
LINK_EXEMPTIONS = ("sv_source_root",)
TARGET_COMMANDS = ("add_library", "add_executable", "qt_add_library", "qt_add_executable")
LINK_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE", "LINK_INTERFACE_LIBRARIES",
                 "debug", "optimized", "general"}
DOCUMENT = os.path.join("docs", "ARCHITECTURE.md")
DOC_BEGIN = "<!-- The block below is written by scripts/check-layers.py --write-doc from scripts/layers.txt. -->"
DOC_END = "<!-- End of the block of layers. -->"
FOLDER_TABLE_HEADER = "| folder | holds |"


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


def build_tree(path):
    return os.path.isfile(os.path.join(path, "CMakeCache.txt"))


def walk(root):
    """The files of the tree, relative to the root, without hidden folders and build trees (build*, or any
    folder of the root that holds a CMakeCache.txt)."""
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        dirnames[:] = sorted(d for d in dirnames if not d.startswith(".") and not (
            rel == "." and (d.startswith("build") or build_tree(os.path.join(dirpath, d)))))
        for name in sorted(filenames):
            yield os.path.normpath(os.path.join(rel, name))


def source_files(root):
    return (path for path in walk(root) if path.endswith(SOURCE_EXTENSIONS))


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


def check_includes(root, table_name, allowed, reach, faults):
    """The includes of every source file; returns the number of files and of includes checked."""
    folders = list(allowed)
    product = {folder.split("/")[0] for folder in folders}
    # library -> (subfolder -> {subfolder: first "file:line"})
    folder_edges = {}
    unknown_tops = set()
    files = includes = 0
    for path in source_files(root):
        top = path.split("/")[0] if "/" in path else None
        known = top in product or top in OTHER_FOLDERS
        if not known and top not in unknown_tops:
            unknown_tops.add(top)
            if top is None:
                faults.append(f"{path}:1: a source file at the project root is in no folder of {table_name}")
            else:
                faults.append(f"{path}:1: {top}/ is a top-level folder that {table_name} does not list "
                              f"and not one checked for spelling only ({', '.join(OTHER_FOLDERS)})")
        files += 1
        library = library_of(path, folders) if top in product else None
        if top in product and library is None:
            faults.append(f"{path}:1: not in any folder of {table_name}")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            where = f"{path}:{number}"
            angled = ANGLE_INCLUDE.match(line)
            if angled:
                spelled = angled.group(1)
                if os.path.isfile(os.path.join(root, spelled)):
                    includes += 1
                    faults.append(f"{where}: <{spelled}>: project headers are included with quotes")
                continue
            m = INCLUDE.match(line)
            if not m:
                continue
            spelled = m.group(1)
            if GENERATED.match(os.path.basename(spelled)) and "/" not in spelled:
                continue
            includes += 1
            if os.path.normpath(spelled) != spelled or spelled.startswith("../") or \
                    not os.path.isfile(os.path.join(root, spelled)):
                faults.append(f'{where}: "{spelled}" is not a file spelled from the project root')
                continue
            target = library_of(spelled, folders)
            if not known:
                if target is not None:
                    faults.append(f'{where}: {top or "the root"} has no row in {table_name}, so it may not include '
                                  f'{target} ("{spelled}")')
                continue
            if library is None:
                continue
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
    return files, includes


def cmake_commands(text):
    """The commands of a CMake file: (name, [(argument, offset)], offset), comments and quotes respected."""
    commands = []
    i, n = 0, len(text)
    name = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
    while i < n:
        c = text[i]
        if c == "#":
            i = text.find("\n", i)
            i = n if i < 0 else i
            continue
        m = name.match(text, i)
        if not m or (i > 0 and (text[i - 1].isalnum() or text[i - 1] in "_$")):
            i += 1
            continue
        j = m.end()
        while j < n and text[j] in " \t":
            j += 1
        if j >= n or text[j] != "(":
            i = m.end()
            continue
        start, depth, j = i, 1, j + 1
        arguments, current, current_at = [], "", None
        while j < n and depth:
            c = text[j]
            if c == '"':
                end = j + 1
                while end < n and text[end] != '"':
                    end += 2 if text[end] == "\\" else 1
                if current_at is None:
                    current_at = j
                current += text[j + 1:end]
                j = end + 1
                continue
            if c == "#":
                j = text.find("\n", j)
                j = n if j < 0 else j
                continue
            if c == "(":
                depth += 1
            elif c == ")":
                depth -= 1
                if not depth:
                    break
            if c.isspace() or c in "()":
                if current_at is not None:
                    arguments.append((current, current_at))
                current, current_at = "", None
            else:
                if current_at is None:
                    current_at = j
                current += c
            j += 1
        if current_at is not None:
            arguments.append((current, current_at))
        commands.append((m.group(0), arguments, start))
        i = j + 1
    return commands


def read_cmake(root, allowed):
    """Every target of the CMakeLists.txt files with its folder, and every link.

    Returns (targets, links, faults): targets maps a name to its folder of the table, or None for a target
    of the root, of a folder checked for spelling only or of a folder without a row; links lists every
    (target, library, "file:line"), of which only those of the product's targets are checked."""
    folders = list(allowed)
    targets, aliases, links, faults = {}, {}, [], []
    for path in walk(root):
        if os.path.basename(path) != "CMakeLists.txt":
            continue
        top = path.split("/")[0] if "/" in path else None
        # Every folder but the root and those checked for spelling only is held to the table.
        in_product = top is not None and top not in OTHER_FOLDERS
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        folder = library_of(path, folders) if in_product else None

        def where(offset):
            return f"{path}:{text.count(chr(10), 0, offset) + 1}"

        for command, arguments, offset in cmake_commands(text):
            command = command.lower()
            if command in TARGET_COMMANDS and arguments:
                name = arguments[0][0]
                if in_product and "${" in name:
                    faults.append(f"{where(offset)}: {command} of {name}: the check cannot tell which target "
                                  f"that is")
                    continue
                words = [a for a, _ in arguments[1:]]
                if "IMPORTED" in words:
                    continue
                if "ALIAS" in words and words.index("ALIAS") + 1 < len(words):
                    aliases[name] = words[words.index("ALIAS") + 1]
                    continue
                if in_product and folder is None:
                    faults.append(f"{where(offset)}: {name} is made outside every folder of the table")
                targets[name] = folder
            elif command == "target_link_libraries" and arguments:
                name, name_at = arguments[0]
                if "${" in name:
                    if in_product:
                        faults.append(f"{where(name_at)}: target_link_libraries of {name}: the check cannot "
                                      f"tell which target that is")
                    continue
                for item, item_at in arguments[1:]:
                    if item in LINK_KEYWORDS:
                        continue
                    if "${" in item:
                        if in_product:
                            faults.append(f"{where(item_at)}: {name} links {item}: the check cannot tell which "
                                          f"library that is")
                        continue
                    for library in re.findall(r"[A-Za-z_][A-Za-z0-9_.+-]*(?:::[A-Za-z0-9_.+-]+)*", item):
                        links.append((name, library, where(item_at)))
    for alias, aliased in aliases.items():
        if aliased in targets:
            targets[alias] = targets[aliased]
    return targets, links, faults


def check_links(root, allowed, reach, faults):
    """Every link of a product target to a library of the project; returns the number of links checked."""
    targets, links, cmake_faults = read_cmake(root, allowed)
    faults.extend(cmake_faults)
    checked = 0
    for target, library, where in links:
        source = targets.get(target)
        if source is None or library not in targets or library in LINK_EXEMPTIONS:
            continue
        checked += 1
        destination = targets[library]
        if destination is None:
            faults.append(f"{where}: {target} may not link {library}, which belongs to no folder of the table")
        elif destination != source and destination not in reach[source]:
            faults.append(f"{where}: {target} ({source}) may not link {library} ({destination})")
    return checked


def layers_block(root, allowed):
    """The block of the layers for the document: from the top down, each folder with its libraries."""
    targets, _, _ = read_cmake(root, allowed)
    libraries = {}
    for name, folder in targets.items():
        if folder is not None:
            libraries.setdefault(folder, []).append(name)
    rows = []
    for folder in reversed(list(allowed)):
        rows.append((folder + "/", ", ".join(libraries.get(folder, [])) or "(no target)",
                     ", ".join(allowed[folder]) or "(nothing)"))
    first = max(len(r[0]) for r in rows) + 1
    second = max(len(r[1]) for r in rows) + 1
    lines = [f"{a:<{first}}{b:<{second}}→ {c}" for a, b, c in rows]
    return "```\n" + "\n".join(lines) + "\n```\n"


def split_document(text):
    """(before, block, after) around the markers of the block of layers; None without both markers."""
    begin = text.find(DOC_BEGIN + "\n")
    end = text.find(DOC_END, begin + 1) if begin >= 0 else -1
    if begin < 0 or end < 0:
        return None
    start = begin + len(DOC_BEGIN) + 1
    return text[:start], text[start:end], text[end:]


def mentioned_folders(text):
    """The folders the document's folder table names: each row's folders and the subfolders (`name/`) its
    text names; None without the table."""
    lines = text.split("\n")
    if FOLDER_TABLE_HEADER not in lines:
        return None
    names = set()
    for line in lines[lines.index(FOLDER_TABLE_HEADER) + 1:]:
        if not line.startswith("|"):
            break
        cells = line.strip("|").split("|", 1)
        if len(cells) < 2:
            continue
        rows = [n.strip("/") for n in re.findall(r"`([^`\s]+)`", cells[0])]
        names.update(rows)
        for sub in re.findall(r"`([A-Za-z0-9_]+)/`", cells[1]):
            names.update(f"{row}/{sub}" for row in rows)
    return names


def check_document(root, allowed, faults):
    path = os.path.join(root, DOCUMENT)
    if not os.path.isfile(path):
        faults.append(f"{DOCUMENT}:1: missing; it holds the map of the layers")
        return
    with open(path, encoding="utf-8") as f:
        text = f.read()
    parts = split_document(text)
    if parts is None:
        faults.append(f'{DOCUMENT}:1: no block of layers between "{DOC_BEGIN}" and "{DOC_END}"')
    elif parts[1] != layers_block(root, allowed):
        line = parts[0].count("\n") + 1
        faults.append(f"{DOCUMENT}:{line}: the block of layers differs from the table and the libraries of "
                      f"CMake; write it with scripts/check-layers.py --write-doc")
    named = mentioned_folders(text)
    if named is None:
        faults.append(f'{DOCUMENT}:1: no folder table (a table headed "{FOLDER_TABLE_HEADER}")')
        return
    for folder in allowed:
        if folder not in named and not any(n.startswith(folder + "/") for n in named):
            faults.append(f"{DOCUMENT}: the folder table does not mention {folder}/")


def write_document(root, allowed):
    path = os.path.join(root, DOCUMENT)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    parts = split_document(text)
    if parts is None:
        print(f'{DOCUMENT}: no block of layers between "{DOC_BEGIN}" and "{DOC_END}"', file=sys.stderr)
        return 1
    with open(path, "w", encoding="utf-8") as f:
        f.write(parts[0] + layers_block(root, allowed) + parts[2])
    print(f"wrote the block of layers of {DOCUMENT}")
    return 0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--table", default=None)
    parser.add_argument("--write-doc", action="store_true",
                        help=f"write the block of layers of {DOCUMENT} from the table and CMake")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    table = args.table or os.path.join(root, "scripts", "layers.txt")
    table_name = os.path.relpath(table, root)

    allowed = read_table(table)
    reach = reachable(allowed)
    if args.write_doc:
        return write_document(root, allowed)

    faults = []
    files, includes = check_includes(root, table_name, allowed, reach, faults)
    links = check_links(root, allowed, reach, faults)
    check_document(root, allowed, faults)

    for fault in faults:
        print(fault)
    sys.stdout.flush()
    if faults:
        print(f"layer check: {len([f for f in faults if not f.startswith(' ')])} fault(s); "
              f"the allowed includes and links are in {table_name}", file=sys.stderr)
        return 1
    print(f"layer check: {includes} includes of {files} files and {links} links follow {table_name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
