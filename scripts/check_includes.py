#!/usr/bin/env python3
"""Checks that the program's includes run the way the layout says (docs/architecture.md).

Every folder of the program is one part: its portable code at the top, its Windows code in win/
(and config's other platforms in posix/ and pugi/), which belongs to the same part. The check
fails, naming the file and the line, where
- Windows code lies outside a win/ folder or a file in win/ lacks the _win suffix,
- portable code includes Windows code (<windows.h>, a header in a win/ folder or named *_win.h),
- a part includes a part it lies in (app/dialogs/ includes app/),
- anything outside app/ includes app/ (the program's top, which nothing else may use),
- the parts include each other around a circle (the circle is named, with one include per step),
- a library of the build (add_library in the parts' CMakeLists.txt) does not name in its
  target_link_libraries exactly the program's libraries its files include: a header belongs to
  the library of the source file of the same name beside it, else to that of its folder's
  sources (resources/, whose ids header every part reads, is not a library of code).
Tests, benchmarks and scripts may include any part and are not checked.

Usage: check_includes.py [SOURCE_DIR]   (default: the folder above this script)
"""
import os
import re
import sys

# The folders the top CMakeLists.txt adds that are not the program itself.
NOT_PROGRAM = {"bench", "tests", "tests/fuzz"}
# Platform folders: their code belongs to the part of the folder they are in.
PLATFORM_FOLDERS = {"win", "posix", "pugi"}
TOP = "app"
SOURCE_SUFFIXES = (".h", ".cpp", ".rc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def part_of(path):
    """The part a file (path relative to the source folder, with /) belongs to."""
    folders = path.split("/")[:-1]
    while folders and folders[-1] in PLATFORM_FOLDERS:
        folders.pop()
    return "/".join(folders)


def is_windows_code(path):
    name = os.path.basename(path)
    stem = os.path.splitext(name)[0]
    return (stem.endswith("_win") or name.endswith(".rc") or
            "win" in path.split("/")[:-1])


def inside(part, ancestor):
    return part == ancestor or part.startswith(ancestor + "/")


def program_folders(root):
    """The folders of the program: those the top CMakeLists.txt adds, tests and benchmarks
    aside."""
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as text:
        added = re.findall(r"^\s*add_subdirectory\(\s*([^\s)]+)", text.read(), re.M)
    return sorted(set(added) - NOT_PROGRAM)


def program_files(root):
    """The program's source files, as paths relative to the source folder, with /."""
    for folder in program_folders(root):
        for directory, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    full = os.path.join(directory, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/")


def misplaced_files(root):
    """Windows files outside win/, and files in win/ without the _win suffix."""
    faults = []
    for path in program_files(root):
        if path.endswith(".rc"):
            continue  # a resource script: Windows by its kind, wherever it is
        in_win = "win" in path.split("/")[:-1]
        suffixed = os.path.splitext(os.path.basename(path))[0].endswith("_win")
        if in_win and not suffixed:
            faults.append(f"{path}: a file in win/ without the _win suffix")
        if suffixed and not in_win:
            faults.append(f"{path}: Windows code outside a win/ folder")
    return faults


def read_includes(root):
    """(file, line number, included path, quoted) for every include of the program's files."""
    found = []
    for path in program_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if match:
                    found.append((path, number, match.group(2), match.group(1) == '"'))
    return found


def find_circle(edges):
    """One circle of parts as a list [a, b, ..., a], or None."""
    state = {}
    stack = []

    def visit(part):
        state[part] = "open"
        stack.append(part)
        for target in sorted(edges.get(part, {})):
            if state.get(target) == "open":
                return stack[stack.index(target):] + [target]
            if target not in state:
                circle = visit(target)
                if circle:
                    return circle
        stack.pop()
        state[part] = "done"
        return None

    for part in sorted(edges):
        if part not in state:
            circle = visit(part)
            if circle:
                return circle
    return None


def check(root):
    faults = []
    edges = {}  # part -> included part -> the first include that makes the step
    for path, number, included, quoted in read_includes(root):
        where = f"{path}:{number}: #include {included}"
        windows_header = included.lower() == "windows.h" or (quoted and is_windows_code(included))
        if windows_header and not is_windows_code(path):
            faults.append(f"{where}: portable code includes Windows code")
        if not quoted or "/" not in included:
            continue  # a system header, or one beside the file (resources/*.rc)
        if not os.path.exists(os.path.join(root, included)):
            continue  # not the program's own (a test's header, a generated one)
        source, target = part_of(path), part_of(included)
        if source == target:
            continue
        if inside(source, target):
            faults.append(f"{where}: {source}/ includes {target}/, the part it lies in")
        if inside(target, TOP) and not inside(source, TOP):
            faults.append(f"{where}: {source}/ includes {TOP}/, which nothing below it may use")
        edges.setdefault(source, {}).setdefault(target, where)
    circle = find_circle(edges)
    if circle:
        steps = "\n".join(f"  {edges[a][b]}" for a, b in zip(circle, circle[1:]))
        faults.append("the parts include each other around a circle: " + " -> ".join(circle) +
                      "\n" + steps)
    return faults, edges


CMAKE_COMMAND = re.compile(
    r"\b(add_library|add_executable|target_sources|target_link_libraries)\s*\(([^)]*)\)", re.S)
CMAKE_KEYWORDS = {"STATIC", "SHARED", "OBJECT", "INTERFACE", "PUBLIC", "PRIVATE", "WIN32"}


def read_targets(root):
    """The program's libraries and programs: name -> (the CMakeLists.txt, its source files, what
    it links, whether it is a library)."""
    targets = {}
    for folder in program_folders(root):
        for directory, _, names in os.walk(os.path.join(root, folder)):
            if "CMakeLists.txt" not in names:
                continue
            listing = os.path.join(directory, "CMakeLists.txt")
            base = os.path.relpath(directory, root).replace(os.sep, "/")
            with open(listing, encoding="utf-8") as text:
                commands = re.sub(r"#[^\n]*", "", text.read())
            for command, arguments in CMAKE_COMMAND.findall(commands):
                words = [w for w in arguments.split() if w not in CMAKE_KEYWORDS]
                if not words:
                    continue
                name, rest = words[0], words[1:]
                if command.startswith("add_"):
                    targets[name] = (f"{base}/CMakeLists.txt", set(), set(),
                                     command == "add_library")
                if name not in targets:
                    continue
                if command == "target_link_libraries":
                    targets[name][2].update(rest)
                else:
                    targets[name][1].update(f"{base}/{w}" for w in rest if "." in w)
    return targets


def check_libraries(root, includes):
    faults = []
    targets = read_targets(root)
    libraries = {name: target for name, target in targets.items() if target[3]}
    owner = {}  # source file -> its library or program
    folder_owner = {}  # folder -> the library of its sources
    for name, (_, sources, _, library) in targets.items():
        for source in sources:
            owner[source] = name
            if library:
                folder_owner.setdefault(os.path.dirname(source), name)

    def library_of(path):
        if inside(part_of(path), "resources"):
            return None
        stem = os.path.splitext(path)[0]
        for suffix in (".cpp", ".rc"):
            if stem + suffix in owner:
                return owner[stem + suffix]
        return folder_owner.get(os.path.dirname(path))

    used = {name: set() for name in libraries}
    for path, _, included, quoted in includes:
        user, used_library = library_of(path), library_of(included)
        if quoted and user in used and used_library in libraries and used_library != user:
            used[user].add(used_library)
    for name, (listing, _, linked, _) in sorted(libraries.items()):
        program_linked = {w for w in linked if w in libraries}
        for missing in sorted(used[name] - program_linked):
            faults.append(f"{listing}: {name} includes {missing} but does not link it")
        for extra in sorted(program_linked - used[name]):
            faults.append(f"{listing}: {name} links {extra} but includes nothing of it")
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    root = os.path.abspath(root)
    faults, edges = check(root)
    faults += misplaced_files(root) + check_libraries(root, read_includes(root))
    for fault in faults:
        print(fault)
    if faults:
        return 1
    parts = sorted(edges)
    print(f"includes run one way between {len(parts)} parts:")
    for part in parts:
        print(f"  {part}/ -> " + ", ".join(t + "/" for t in sorted(edges[part])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
