#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Holds every #include of src/ to the libraries that its folder's target declares.

Each folder of src/ is one library, declared in CMakeLists.txt by pennaroc_area(<name> DIR
<folder> DEPS ...). A file may include headers of its own folder and of the libraries its
target names, and a target must name only libraries that its files include: so the link
lines say exactly what the code uses, and a new include across layers fails here first.
src/gui/main.cpp is the composition and is held to the pennaroc executable's libraries.
A library's own platform forms (src/<folder>/posix, src/<folder>/win32, built for that platform
alone) may also include that platform's implementations (src/platform/posix, .../win32).
The port interfaces (src/platform itself) include nothing outside the C++ standard library.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "src"
PREFIX = "pennaroc_"
STD_ONLY = {"platform"}
PLATFORM_FORMS = {"posix", "win32"}
STANDARD_HEADERS = set("""
    algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv
    chrono cinttypes climits clocale cmath codecvt compare complex concepts condition_variable
    coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar
    cwctype deque exception execution filesystem format forward_list fstream functional future
    initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map
    memory memory_resource mutex new numbers numeric optional ostream queue random ranges ratio
    regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
    stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
    type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
    version
""".split())


def cmake_calls(text, command):
    """The argument lists of every call of command, comments dropped."""
    text = re.sub(r"#[^\n]*", "", text)
    for match in re.finditer(re.escape(command) + r"\s*\(([^)]*)\)", text):
        yield match.group(1).split()


def libraries():
    """folder -> (target, the pennaroc targets it declares)"""
    cmake = (ROOT / "CMakeLists.txt").read_text()
    folders = {}
    for args in cmake_calls(cmake, "pennaroc_area"):
        name, rest = args[0], args[1:]
        folder = rest[rest.index("DIR") + 1]
        deps = rest[rest.index("DEPS") + 1:] if "DEPS" in rest else []
        folders[folder] = (name, {d[len(PREFIX):] for d in deps if d.startswith(PREFIX)})
    declared = {}
    for args in cmake_calls(cmake, "target_link_libraries"):
        target, deps = args[0], [a for a in args[1:] if a.startswith(PREFIX)]
        declared.setdefault(target, set()).update(d[len(PREFIX):] for d in deps)
    gui = declared.get(PREFIX + "gui", set())
    folders["gui"] = ("gui", gui)
    return folders, declared.get("pennaroc", set())


def folder_of(path, folders):
    """The deepest declared folder that holds path."""
    best = None
    for folder in folders:
        parent = SRC / folder
        if parent in path.parents and (best is None or len(folder) > len(best)):
            best = folder
    return best


def main():
    folders, composition = libraries()
    failures = []
    used = {name: set() for name, _ in folders.values()}
    for path in sorted(SRC.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        folder = folder_of(path, folders)
        if folder is None:
            failures.append(f"{path.relative_to(ROOT)}: in no library's folder")
            continue
        name, deps = folders[folder]
        is_composition = path == SRC / "gui" / "main.cpp"
        allowed = deps | {name} | ({"gui"} | composition if is_composition else set())
        form = path.relative_to(SRC / folder).parts[0]
        if form in PLATFORM_FORMS and f"platform/{form}" in folders:
            allowed = allowed | {folders[f"platform/{form}"][0]}
        for number, line in enumerate(path.read_text().splitlines(), 1):
            system = re.match(r"\s*#\s*include\s*<([^>]+)>", line)
            if system and folder in STD_ONLY and system.group(1) not in STANDARD_HEADERS:
                failures.append(f"{path.relative_to(ROOT)}:{number}: {name} may include only the "
                                f"C++ standard library, not <{system.group(1)}>")
            match = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
            if not match:
                continue
            header = SRC / match.group(1)
            owner = folder_of(header, folders) if header.exists() else None
            if owner is None:
                failures.append(f"{path.relative_to(ROOT)}:{number}: {match.group(1)} is not a "
                                "header of src/")
                continue
            target = folders[owner][0]
            if target not in allowed:
                failures.append(f"{path.relative_to(ROOT)}:{number}: {name} includes "
                                f"{match.group(1)} of {target}, which it does not declare")
            elif not is_composition:
                used[name].add(target)
    for folder, (name, deps) in sorted(folders.items()):
        for dep in sorted(deps - used[name]):
            failures.append(f"CMakeLists.txt: {name} declares {dep} but includes nothing of it")
    for failure in failures:
        print(failure, file=sys.stderr)
    if failures:
        return 1
    print(f"includes agree with the libraries of {len(folders)} folders")
    return 0


if __name__ == "__main__":
    sys.exit(main())
