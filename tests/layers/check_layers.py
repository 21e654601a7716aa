#!/usr/bin/env python3
"""Fails where a folder of the product includes what its library does not link, as the
linker would refuse it: a header of a folder whose library is not among those it builds on
(its CMakeLists.txt's zuk_folder_library list and theirs, in turn), a header of the tests,
peers, tools or benchmarks, or a header of a Qt module that none of them links. It also
fails when a folder's list names a library of a higher folder, or of the other program, and
when a folder that is Qt Core only links a Qt module above Core.

Usage: check_layers.py <source dir> <Qt include dir>
"""
import os
import re
import sys

# Lower folders first. A folder may build on the folders before it in its chain; the two
# programs' chains share the base and never meet.
BASE = ["platform", "utils", "utils/gui", "utils/ui", "components/display/data",
        "components/display", "components/scada", "components/scada/ui"]
CHAINS = [
    BASE,
    BASE + ["link/engine", "link/serial", "link/logs", "link/touchmemory", "link/ui"],
    BASE + ["workstation/model", "workstation/poll", "workstation/sound", "workstation/ui"],
]
# Folders that build on Qt Core (and Network) alone.
CORE_ONLY = ["platform", "utils", "components/display/data", "link/engine", "link/touchmemory",
             "workstation/model"]
CORE_MODULES = {"QtCore", "QtNetwork"}
# The Qt modules a linked module brings with it.
QT_BRINGS = {"QtGui": {"QtCore"}, "QtWidgets": {"QtGui"}, "QtNetwork": {"QtCore"},
             "QtMultimedia": {"QtGui", "QtNetwork"}, "QtPrintSupport": {"QtWidgets"}}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
LIBRARY = re.compile(r"zuk_folder_library\(([^)]*)\)")


def chain_below(folder):
    """The folders a folder may build on by the layer order, itself included."""
    allowed = set()
    for chain in CHAINS:
        if folder in chain:
            allowed.update(chain[: chain.index(folder) + 1])
    return allowed


def nearest_folder(path, folders):
    """The product folder a source or header path belongs to (link/ui/app is link/ui)."""
    return max((f for f in folders if path == f or path.startswith(f + "/")), key=len,
               default=None)


def read_libraries(source_dir, folders):
    """Each folder's library name and the names its zuk_folder_library call links."""
    libraries = {}
    for folder in folders:
        path = os.path.join(source_dir, folder, "CMakeLists.txt")
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as cmake:
            text = re.sub(r"#[^\n]*", "", cmake.read())
        match = LIBRARY.search(text)
        if match:
            name, *links = match.group(1).split()
            libraries[folder] = (name, links)
    return libraries


def qt_closure(modules):
    result = set()
    pending = list(modules)
    while pending:
        module = pending.pop()
        if module not in result:
            result.add(module)
            pending += QT_BRINGS.get(module, ())
    return result


def link_closures(libraries):
    """For each folder: the folders and the Qt modules it links, directly or through the
    libraries it links; and the faults of its list."""
    folder_of = {name: folder for folder, (name, _) in libraries.items()}
    closures, faults = {}, []
    for folder, (_, links) in libraries.items():
        for link in links:
            target = folder_of.get(link)
            if link.startswith("zuk_") and target is None:
                faults.append(f"{folder}/CMakeLists.txt: links {link}, no folder's library")
            elif target and target not in chain_below(folder):
                faults.append(f"{folder}/CMakeLists.txt: links {link} of the higher folder "
                              f"{target}")
    for folder in libraries:
        reached, qt, pending = {folder}, set(), [folder]
        while pending:
            for link in libraries[pending.pop()][1]:
                if link.startswith("Qt6::"):
                    qt.add("Qt" + link[len("Qt6::"):])
                target = folder_of.get(link)
                if target and target not in reached:
                    reached.add(target)
                    pending.append(target)
        closures[folder] = (reached, qt_closure(qt))
    for folder in CORE_ONLY:
        above = sorted(closures.get(folder, (set(), set()))[1] - CORE_MODULES)
        if above:
            faults.append(f"{folder}/CMakeLists.txt: a Qt Core only folder links {', '.join(above)}")
    return closures, faults


def qt_module_of(name, qt_modules):
    for module, headers in qt_modules.items():
        if name in headers:
            return module
    return None


def include_faults(source_dir, folder, relative_path, folders, closure, qt_modules):
    """The includes of one source that its folder's library does not link."""
    linked_folders, linked_qt = closure
    faults = []
    with open(os.path.join(source_dir, relative_path), encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, header = match.groups()
            where = f"{relative_path}:{number}"
            if kind == '"':
                target = nearest_folder(os.path.dirname(header), folders)
                if target and target not in linked_folders:
                    faults.append(f"{where}: includes {header} of {target}, which "
                                  f"{folder} does not link")
                elif target is None and os.path.exists(os.path.join(source_dir, header)):
                    faults.append(f"{where}: includes {header}, which no product library holds")
            else:
                module = header.split("/")[0] if "/" in header else qt_module_of(header, qt_modules)
                if module and module.startswith("Qt") and module not in linked_qt:
                    faults.append(f"{where}: includes <{header}> of {module}, which {folder} "
                                  "does not link")
    return faults


def product_sources(source_dir, folders):
    """Every source below the product's roots, with the folder it belongs to."""
    sources = []
    for root in sorted({f.split("/")[0] for f in folders}):
        for directory, _, names in os.walk(os.path.join(source_dir, root)):
            relative = os.path.relpath(directory, source_dir)
            owner = nearest_folder(relative, folders)
            sources += [(owner, os.path.join(relative, n)) for n in sorted(names)
                        if n.endswith((".cpp", ".h"))]
    return sources


def check(source_dir, qt_dir):
    folders = {f for chain in CHAINS for f in chain}
    qt_modules = {}
    for module in os.listdir(qt_dir):
        path = os.path.join(qt_dir, module)
        if os.path.isdir(path) and module.startswith("Qt"):
            qt_modules[module] = set(os.listdir(path))
    closures, faults = link_closures(read_libraries(source_dir, folders))
    sources = product_sources(source_dir, folders)
    for folder, relative_path in sources:
        if folder is None:
            faults.append(f"{relative_path}: in no folder of the layer order")
        elif folder not in closures:
            faults.append(f"{relative_path}: {folder} has no zuk_folder_library list")
        else:
            faults += include_faults(source_dir, folder, relative_path, folders,
                                     closures[folder], qt_modules)
    return sources, folders, faults


def main():
    sources, folders, faults = check(sys.argv[1], sys.argv[2])
    for fault in faults:
        print(fault)
    print(f"{len(sources)} files in {len(folders)} folders checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
